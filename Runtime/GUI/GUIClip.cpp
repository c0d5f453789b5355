/*
 * Keeps the stack of nested GUI areas and turns the event's mouse into the top area's local
 * coordinates when that area changes. Begin stores the absolute mouse and lays the root area, Push
 * cuts a child at its parent's edges, Pop goes back to the parent and End takes the root off.
 * Begin, Push, Pop and SetMatrix finish in Apply, which reads the shared record and, in a repaint,
 * also loads the projection that puts local coordinates on screen pixels. Begin must come first,
 * as Push refuses an empty stack.
 */
#include "Runtime/GUI/GUIClip.h"

#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/GUI/InputEvent.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>

namespace
{
GUIClipGlobals* gGlobals = nullptr;

const int kScrollWheelEvent = 6;
// The root area spans -10000 to 30000 on both axes. Begin gives it a scroll of 10000 plus the
// GUI's own scroll, so corner and scroll cancel and local point 0 falls on the GUI's scroll.
const float kRootOrigin = -10000.0F;
const float kRootSize = 40000.0F;

// The record, made here should a call come before engine start-up made it.
GUIClipGlobals& Globals()
{
    if (gGlobals == nullptr)
        gGlobals = new GUIClipGlobals();
    return *gGlobals;
}

Vector2f Corner(const Rectf& rect)
{
    return Vector2f(rect.x, rect.y);
}

Vector2f ProjectPoint(const Matrix4x4f& m, const Vector2f& point)
{
    Vector3f out;
    m.PerspectiveMultiplyPoint3(Vector3f(point.x, point.y, 0.0F), out);
    return Vector2f(out.x, out.y);
}

// Truncation toward zero held within int, a value of no number giving 0: script rectangles may
// carry any float.
int TruncateToInt(float value)
{
    if (!(value == value))
        return 0;
    // The largest float below 2^31. Converting a float outside int's range is undefined behaviour,
    // so the clamp comes before the cast.
    const float limit = 2147483520.0F;
    return static_cast<int>(std::clamp(value, -limit, limit));
}

// floor(value + 0.5) as the device state wants it: a negative sum is pulled down by just under 1
// before truncation.
int RoundToPixel(float value)
{
    float sum = value + 0.5F;
    // For -2.3 the sum is -1.8, which becomes about -2.8 and truncates to -2; plain truncation
    // would give -1.
    if (sum < 0.0F)
        sum -= 0.99999994F;
    return TruncateToInt(sum);
}

// The pixel count of a non-negative size, rounded; 0 for no number.
float RoundedPixelCount(float size)
{
    const float sum = size + 0.5F;
    if (!(sum >= 1.0F))
        return 0.0F;
    return std::floor(std::min(sum, 4294967040.0F));
}

// A screen of no pixels counts as one, so that the ratio stays finite.
float ScreenPixels(int size)
{
    return static_cast<float>(std::max(size, 1));
}

void ReportUnbalancedEnd(const char* what, int type)
{
    // Appended, not added (+): see GetPPtrTypeString.
    std::string message("GUI Error: You are ");
    message.append(what)
        .append(" more GUIClips than you are popping. Make sure they are balanced (type:")
        .append(GUIClip::EventTypeToString(type))
        .append(")");
    ErrorString(message);
}
} // namespace

void InitGUIClipGlobals()
{
    if (gGlobals == nullptr)
        gGlobals = new GUIClipGlobals();
}

void ReleaseGUIClipGlobals()
{
    delete gGlobals;
    gGlobals = nullptr;
}

GUIClipGlobals* GetGUIClipGlobals()
{
    return gGlobals;
}

void GUIClip::Begin(InputEvent& evt, int type)
{
    GUIClipGlobals& g = Globals();
    g.absoluteMousePosition = evt.mousePosition;
    // Kept so that CalculateMouseValues can work out the delta again in each area's coordinates.
    // With the mouse at 50, a delta of 5 and a GUI matrix scaling by 2, the points 50 and 45
    // become 25 and 22.5, a local delta of 2.5.
    g.lastAbsoluteMousePosition = evt.mousePosition - evt.delta;
    g.clips.clear();
    g.matrix = Matrix4x4f::identity;
    g.inverseMatrix = Matrix4x4f::identity;
    const Vector2f rootScroll = g.absoluteGUIScroll + Vector2f(-kRootOrigin, -kRootOrigin);
    g.clips.push_back(GUIClip(Rectf(kRootOrigin, kRootOrigin, kRootSize, kRootSize), rootScroll,
                              Vector2f(0.0F, 0.0F), g.absoluteGUIScroll));
    g.clips.back().Apply(evt, type);
}

void GUIClip::Push(InputEvent& evt, int type, const Rectf& rect, Vector2f scroll,
                   const Vector2f& renderOffset, bool resetOffset)
{
    GUIClipGlobals& g = Globals();
    if (g.clips.empty())
    {
        ErrorString("GUIClip pushing empty stack not allowed.");
        return;
    }
    const GUIClip& parent = g.clips.back();
    const Rectf& p = parent.physicalRect;
    float x = rect.x + p.x + parent.scrollOffset.x;
    float y = rect.y + p.y + parent.scrollOffset.y;
    const float right = parent.scrollOffset.x + p.x + rect.x + rect.width;
    const float bottom = parent.scrollOffset.y + p.y + rect.y + rect.height;
    // The part cut off at the near edge moves into the scroll, so the content stays in place. With
    // the parent's corner at 100, no parent scroll and a child at -20 of width 50, x is 80 and
    // right is 130: the scroll changes by -20, x becomes 100 and the width 30.
    if (x < p.x)
    {
        scroll.x += x - p.x;
        x = p.x;
    }
    if (y < p.y)
    {
        scroll.y += y - p.y;
        y = p.y;
    }
    // The far edge is held at or beyond the near one, so a child wholly outside its parent gets
    // size 0, not a negative size.
    const float width = std::max(x, std::min(right, p.x + p.width)) - x;
    const float height = std::max(y, std::min(bottom, p.y + p.height)) - y;
    const Vector2f render =
        resetOffset ? Vector2f(x + scroll.x + renderOffset.x, y + scroll.y + renderOffset.y)
                    : parent.renderOffset;
    // Built before push_back, which may move the vector's storage and leave parent and p dangling.
    const GUIClip entry(Rectf(x, y, width, height), scroll, render,
                        parent.globalScrollOffset + scroll);
    g.clips.push_back(entry);
    // Runs after the push because CalculateMouseValues reads the top of the stack, not this
    // object.
    entry.Apply(evt, type);
}

void GUIClip::Pop(InputEvent& evt, int type)
{
    GUIClipGlobals& g = Globals();
    if (g.clips.size() <= 1)
    {
        ErrorString("Invalid GUIClip stack popping");
        return;
    }
    g.clips.pop_back();
    g.clips.back().Apply(evt, type);
}

void GUIClip::End(int type)
{
    GUIClipGlobals& g = Globals();
    const size_t count = g.clips.size();
    if (count == 1 || type == InputEvent::kIgnore || type == InputEvent::kUsed)
    {
        if (count > 0)
            g.clips.pop_back();
        return;
    }
    if (count > 1)
    {
        ReportUnbalancedEnd("pushing", type);
        // One area goes even when more are left; the next Begin clears the rest.
        g.clips.pop_back();
        return;
    }
    ErrorString("GUI Error: You are popping more GUIClips than you are pushing. Make sure they are "
                "balanced (type:" +
                EventTypeToString(type) + ")");
}

// Drops the whole stack, root included, without a report. Until the next Begin, Push and Pop log
// an error and the coordinate conversions give zero.
void GUIClip::EndThroughException()
{
    Globals().clips.clear();
}

void GUIClip::Reapply(InputEvent& evt, int type)
{
    GUIClipGlobals& g = Globals();
    if (!g.clips.empty())
        g.clips.back().Apply(evt, type);
}

void GUIClip::SetMatrix(InputEvent& evt, int type, const Matrix4x4f& m)
{
    Matrix4x4f inverse;
    // The inverse goes into a local first, so a singular matrix leaves the stored matrix and its
    // inverse as they were.
    if (!InvertMatrix4x4_Full(m.GetPtr(), inverse.GetPtr()))
    {
        ErrorString("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be "
                    "invertible. Did you scale by 0 on Z-axis?");
        return;
    }
    GUIClipGlobals& g = Globals();
    g.matrix = m;
    g.inverseMatrix = inverse;
    Reapply(evt, type);
}

const Matrix4x4f& GUIClip::GetMatrix()
{
    return Globals().matrix;
}

Vector2f GUIClip::Clip(const Vector2f& absolute)
{
    const GUIClipGlobals& g = Globals();
    if (g.clips.empty())
        return Vector2f(0.0F, 0.0F);
    const GUIClip& top = g.clips.back();
    // The matrix is undone first, then scroll and corner. With a scale of 2, a point at 300, a
    // scroll of -20 and a corner at 100 give 150 + 20 - 100 = 70.
    return ProjectPoint(g.inverseMatrix, absolute) - top.scrollOffset - Corner(top.physicalRect);
}

Vector2f GUIClip::Unclip(const Vector2f& local)
{
    const GUIClipGlobals& g = Globals();
    if (g.clips.empty())
        return Vector2f(0.0F, 0.0F);
    const GUIClip& top = g.clips.back();
    return ProjectPoint(g.matrix, local) + top.scrollOffset + Corner(top.physicalRect);
}

Rectf GUIClip::Clip(const Rectf& absolute)
{
    const GUIClipGlobals& g = Globals();
    if (g.clips.empty())
        return Rectf();
    const GUIClip& top = g.clips.back();
    const Vector2f corner = Corner(absolute) - top.globalScrollOffset - Corner(top.physicalRect);
    return Rectf(corner.x, corner.y, absolute.width, absolute.height);
}

Rectf GUIClip::Unclip(const Rectf& local)
{
    const GUIClipGlobals& g = Globals();
    if (g.clips.empty())
        return Rectf();
    const GUIClip& top = g.clips.back();
    const Vector2f corner = Corner(local) + top.scrollOffset + Corner(top.physicalRect);
    return Rectf(corner.x, corner.y, local.width, local.height);
}

bool GUIClip::GetEnabled()
{
    return Globals().enabled;
}

// Holds until the next Apply, where CalculateMouseValues sets the flag from the mouse position.
void GUIClip::SetEnabled(bool enabled)
{
    Globals().enabled = enabled;
}

Rectf GUIClip::GetTopMostPhysicalRect()
{
    const GUIClipGlobals& g = Globals();
    return g.clips.empty() ? Rectf() : g.clips.back().physicalRect;
}

Rectf GUIClip::GetVisibleRect()
{
    return Globals().visibleRect;
}

Vector2f GUIClip::GetAbsoluteMousePosition()
{
    return Globals().absoluteMousePosition;
}

void GUIClip::SetAbsoluteMousePosition(const Vector2f& position)
{
    Globals().absoluteMousePosition = position;
}

// Begin alone reads this value, so a change shows from the next Begin on.
void GUIClip::SetAbsoluteGUIScroll(const Vector2f& scroll)
{
    Globals().absoluteGUIScroll = scroll;
}

void GUIClip::CalculateMouseValues(InputEvent& evt, int type)
{
    GUIClipGlobals& g = Globals();
    if (g.clips.empty())
        return;
    evt.mousePosition = Clip(g.absoluteMousePosition);
    const Vector2f mouse = ProjectPoint(g.inverseMatrix, g.absoluteMousePosition);
    g.enabled = g.clips.back().physicalRect.Contains(mouse.x, mouse.y);
    // A wheel event keeps the delta it came with instead of one worked out from two mouse
    // positions.
    if (type != kScrollWheelEvent)
        evt.delta = evt.mousePosition - Clip(g.lastAbsoluteMousePosition);
}

void GUIClip::Apply(InputEvent& evt, int type) const
{
    CalculateMouseValues(evt, type);
    GUIClipGlobals& g = Globals();
    g.visibleRect =
        Rectf(-scrollOffset.x, -scrollOffset.y, physicalRect.width, physicalRect.height);
    // A process without a device or a screen draws nothing: only the mouse values change.
    if (type != InputEvent::kRepaint || GetGfxDevicePtr() == nullptr ||
        GetScreenManagerPtr() == nullptr)
        return;
    const float w = std::max(physicalRect.width, 0.0F);
    const float h = std::max(physicalRect.height, 0.0F);
    const int ix = RoundToPixel(physicalRect.x - renderOffset.x);
    const int iy = RoundToPixel(physicalRect.y - renderOffset.y);
    const ScreenManager& screen = GetScreenManager();
    // LoadPixelMatrix spans the area's own size, which cancels against this scale, so one unit
    // stays one pixel. With an identity matrix, no render offset, a corner at 100 and a scroll of
    // -20, local x 20 gives 20 + 100 - 20, pixel 100.
    const Vector3f scale(RoundedPixelCount(w) / ScreenPixels(screen.GetWidth()),
                         RoundedPixelCount(h) / ScreenPixels(screen.GetHeight()), 1.0F);
    const Vector3f t =
        g.matrix.MultiplyPoint3(Vector3f(static_cast<float>(ix), static_cast<float>(iy), 0.0F));
    Matrix4x4f s;
    s.SetTRS(Vector3f(t.x * scale.x, t.y * scale.y, 0.0F), Quaternionf::identity, scale);
    // The viewport stays the whole screen; cutting at the area's edges is left to the clip
    // rectangle set next.
    SetGLViewport(Rectf(0.0F, 0.0F, static_cast<float>(screen.GetWidth()),
                        static_cast<float>(screen.GetHeight())));
    GUIStyle::SetGUIClipRect(g.visibleRect);
    Vector3f origin = g.matrix.MultiplyPoint3(Vector3f(-scrollOffset.x, -scrollOffset.y, 0.0F));
    origin.x *= scale.x;
    origin.y *= scale.y;
    Matrix4x4f r = s;
    r *= g.matrix;
    LoadPixelMatrix(origin.x, origin.x + std::floor(physicalRect.width + 0.5F),
                    std::floor(physicalRect.height + 0.5F) + origin.y, origin.y, r);
}

void GUIClip::LoadPixelMatrix(float left, float right, float bottom, float top, const Matrix4x4f& m)
{
    Matrix4x4f pixel;
    CalcPixelMatrix(Rectf(left, bottom, right - left, top - bottom), pixel);
    Matrix4x4f projection = pixel;
    projection *= m;
    ApplyTexelOffsetsToPixelMatrix(true, projection);
    GfxDevice& device = GetGfxDevice();
    device.SetProjectionMatrix(projection, true);
    // The GUI's transform is already in the projection; a view matrix left by a camera would move
    // everything drawn.
    device.SetViewMatrix(Matrix4x4f::identity.GetPtr());
}

std::string GUIClip::EventTypeToString(int type)
{
    return std::to_string(type);
}
