#pragma once

#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"

#include <string>
#include <vector>

struct InputEvent;

// One area of the GUI's clip stack, and the stack's operations. Every group, scroll view and
// window pushes an area given in its parent's local coordinates; the topmost area says where the
// GUI code's local origin lies, what it may draw into and how far its content is scrolled. Each
// change of the stack rewrites the event's mouse position and delta into the topmost area's local
// coordinates and, in the repaint pass only, loads the projection and the texture-clip rectangle
// on the device. Failures (an unbalanced stack, a singular matrix) are logged and change nothing.
// Main thread only, between Begin and End of one OnGUI call.
struct GUIClip
{
    // The visible area in absolute GUI coordinates, already cut at the parent's edges.
    Rectf physicalRect;
    // Local point p lies at the area's corner + scrollOffset + p.
    Vector2f scrollOffset;
    // This area's and every lower area's scroll, from the whole GUI's scroll on.
    Vector2f globalScrollOffset;
    // The absolute position of the current render target's corner.
    Vector2f renderOffset;

    GUIClip() = default;
    GUIClip(const Rectf& rect, const Vector2f& scroll, const Vector2f& render,
            const Vector2f& globalScroll)
        : physicalRect(rect)
        , scrollOffset(scroll)
        , globalScrollOffset(globalScroll)
        , renderOffset(render)
    {
    }

    // A fresh stack of the root area, identity matrices, the event's mouse taken as absolute.
    static void Begin(InputEvent& evt, int type);
    static void Push(InputEvent& evt, int type, const Rectf& rect, Vector2f scrollOffset,
                     const Vector2f& renderOffset, bool resetOffset);
    static void Pop(InputEvent& evt, int type);
    static void End(int type);
    static void EndThroughException();
    static void Reapply(InputEvent& evt, int type);
    static void SetMatrix(InputEvent& evt, int type, const Matrix4x4f& m);
    static const Matrix4x4f& GetMatrix();

    // Absolute to the topmost area's local coordinates and back; zero with an empty stack.
    // Points go through the GUI matrix, rectangles do not.
    static Vector2f Clip(const Vector2f& absolute);
    static Vector2f Unclip(const Vector2f& local);
    static Rectf Clip(const Rectf& absolute);
    static Rectf Unclip(const Rectf& local);

    static bool GetEnabled();
    static void SetEnabled(bool enabled);
    static Rectf GetTopMostPhysicalRect();
    static Rectf GetVisibleRect();
    static Vector2f GetAbsoluteMousePosition();
    static void SetAbsoluteMousePosition(const Vector2f& position);
    static void SetAbsoluteGUIScroll(const Vector2f& scroll);

    // The event's mouse in this area's coordinates, the visible rectangle, and in a repaint the
    // device's projection and clip rectangle.
    void Apply(InputEvent& evt, int type) const;
    static void CalculateMouseValues(InputEvent& evt, int type);
    static void LoadPixelMatrix(float left, float right, float bottom, float top,
                                const Matrix4x4f& m);
    static std::string EventTypeToString(int type);
};

// The process-wide state of the clip stack.
struct GUIClipGlobals
{
    std::vector<GUIClip> clips;
    Matrix4x4f matrix = Matrix4x4f::identity;
    Matrix4x4f inverseMatrix = Matrix4x4f::identity;
    Vector2f absoluteMousePosition;
    Vector2f lastAbsoluteMousePosition;
    Vector2f absoluteGUIScroll;
    Rectf visibleRect;
    bool enabled = false;
};

// Made at engine start-up, released at shutdown; the stack starts empty.
void InitGUIClipGlobals();
void ReleaseGUIClipGlobals();
// The record; null outside the engine's lifetime.
GUIClipGlobals* GetGUIClipGlobals();
