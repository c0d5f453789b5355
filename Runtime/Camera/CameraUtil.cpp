/*
 * Converts between camera rectangles, pixels, clip space and world space, and loads the matching
 * viewports and matrices into the device. Rectangles are rounded to whole pixels first and then
 * flipped for the screen if the device needs it. Several functions ask the device which render
 * texture is active, so the target has to be bound before they are called. The projection helpers
 * work purely on the matrices and viewport they are given, while the loaders change device state
 * and leave it changed. DeviceMVPMatricesState is there to put the matrices back.
 */
#include "Runtime/Camera/CameraUtil.h"

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ScreenManager.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
const float kMinimumUnprojectDepth = 0.000001F;
// The clip depth unprojected points are taken at before they are moved to the asked distance.
const float kUnprojectClipDepth = 0.95F;

// The value + 0.5 truncated to an unsigned number; sizes below 0 give 0 and sizes past the int
// range the largest int, where a plain conversion would be undefined.
int RoundSizeToViewport(float value)
{
    // Adding 0.5 before truncating rounds to the nearest pixel, so 99.4 gives 99 and 99.5 gives
    // 100. The negated comparison below also sends NaN to 0.
    const float rounded = value + 0.5F;
    if (!(rounded > 0.0F))
        return 0;
    if (rounded >= static_cast<float>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(rounded);
}

int RoundPositionToViewport(float value)
{
    return static_cast<int>(std::floor(value + 0.5F));
}

void ZeroPoint(Vector3f& out)
{
    out = Vector3f(0.0F, 0.0F, 0.0F);
}

// The plane (a + sign * b), normalised.
Plane PlaneOfRowSum(const Vector4f& a, const Vector4f& b, float sign)
{
    Plane plane(Vector3f(a.x + sign * b.x, a.y + sign * b.y, a.z + sign * b.z), a.w + sign * b.w);
    plane.NormalizeUnsafe();
    return plane;
}

// A bottom row of exactly (0, 0, 0, 1) means no perspective divide, which is how CameraUnProject
// recognises an orthographic camera.
bool IsAffine(const Matrix4x4f& m)
{
    return m.Get(3, 0) == 0.0F && m.Get(3, 1) == 0.0F && m.Get(3, 2) == 0.0F && m.Get(3, 3) == 1.0F;
}
} // namespace

// The vertical offset changes sign between a render texture and the screen, so the result holds
// only for the target bound now.
void GetHalfTexelOffsets(float& x, float& y)
{
    const GfxDevice& device = GetGfxDevice();
    if (!device.UsesHalfTexelOffset())
    {
        x = 0.0F;
        y = 0.0F;
        return;
    }
    x = 0.5F;
    y = device.GetActiveRenderTexture() != nullptr ? 0.5F : -0.5F;
}

void CalcPixelMatrix(const Rectf& r, Matrix4x4f& m)
{
    m.SetOrtho(r.x, r.x + r.width, r.y, r.y + r.height, -1.0F, 100.0F);
}

void ApplyTexelOffsetsToPixelMatrix(bool flip, Matrix4x4f& m)
{
    float x, y;
    GetHalfTexelOffsets(x, y);
    if (flip)
        y = -y;
    // The offset is in pixels and the matrix scale turns it into clip units. For a width of 800
    // the scale is 2 / 800, so half a pixel moves the result by 0.00125.
    m[12] -= m[0] * x;
    m[13] -= m[5] * y;
}

void LoadPixelMatrix(const Rectf& r, GfxDevice& device, bool setViewIdentity, bool flip)
{
    Matrix4x4f matrix;
    CalcPixelMatrix(r, matrix);
    ApplyTexelOffsetsToPixelMatrix(flip, matrix);
    device.SetProjectionMatrix(matrix, true);
    if (setViewIdentity)
        device.SetViewMatrix(Matrix4x4f::identity.GetPtr());
}

void LoadFullScreenOrthoMatrix(float zNear, float zFar, bool noTexelOffset)
{
    GfxDevice& device = GetGfxDevice();
    float offsetX = 0.0F;
    float offsetY = 0.0F;
    if (device.UsesHalfTexelOffset() && !noTexelOffset)
    {
        int viewport[4];
        device.GetViewport(viewport);
        // This matrix spans 0 to 1 instead of pixels, so half a pixel is 0.5 divided by the
        // viewport size, or 0.000625 for 800. An empty viewport gets no offset rather than a
        // division by zero.
        offsetX = viewport[2] != 0 ? 0.5F / viewport[2] : 0.0F;
        offsetY = viewport[3] != 0 ? 0.5F / viewport[3] : 0.0F;
        if (device.GetActiveRenderTexture() == nullptr)
            offsetY = -offsetY;
    }
    Matrix4x4f matrix;
    matrix.SetOrtho(offsetX, offsetX + 1.0F, offsetY, offsetY + 1.0F, zNear, zFar);
    device.SetProjectionMatrix(matrix, true);
    device.SetViewMatrix(Matrix4x4f::identity.GetPtr());
}

void RectfToViewport(const Rectf& r, int out[4])
{
    out[0] = RoundPositionToViewport(r.x);
    out[1] = RoundPositionToViewport(r.y);
    out[2] = RoundSizeToViewport(r.width);
    out[3] = RoundSizeToViewport(r.height);
}

void FlipScreenRect(int rect[4], int screenHeight)
{
    // On a screen 600 high, y = 100 with height 200 gives edges 500 and 300, so the result starts
    // at 300 and is 200 high. With y = 500 the lower edge is -100 and is cut to 0, leaving a
    // height of 100.
    const int top = screenHeight - rect[1];
    const int bottom = screenHeight - rect[1] - rect[3];
    const int y = std::max(std::min(top, bottom), 0);
    rect[1] = y;
    // A rectangle wholly above the screen has no height left; GL refuses negative ones.
    rect[3] = std::max(std::max(top, bottom) - y, 0);
}

void FlipScreenRectIfNeeded(const GfxDevice& device, int rect[4])
{
    if (device.GetActiveRenderTexture() != nullptr)
        return;
    if (device.ScreenRectsNeedNoFlip() && !device.GetInvertProjectionMatrix())
        return;
    FlipScreenRect(rect, GetScreenManager().GetHeight());
}

void SetGLViewport(const Rectf& rect)
{
    GfxDevice& device = GetGfxDevice();
    int viewport[4];
    RectfToViewport(rect, viewport);
    FlipScreenRectIfNeeded(device, viewport);
    device.SetViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

void SetupPixelCorrectCoordinates()
{
    const Rectf window = GetRenderManager().GetWindowRect();
    SetGLViewport(window);
    LoadPixelMatrix(window, GetGfxDevice(), true, false);
}

void ExtractProjectionPlanes(const Matrix4x4f& m, Plane out[6])
{
    const Vector4f last = m.GetRow(3);
    for (int axis = 0; axis < 3; ++axis)
    {
        const Vector4f row = m.GetRow(axis);
        // A point is inside when -w <= x <= w, which is the same as w + x >= 0 and w - x >= 0.
        // Each axis therefore gives a pair of planes facing inward, the lower bound first.
        out[2 * axis] = PlaneOfRowSum(last, row, 1.0F);
        out[2 * axis + 1] = PlaneOfRowSum(last, row, -1.0F);
    }
}

bool CameraProject(const Vector3f& p, const Matrix4x4f& cameraToWorld,
                   const Matrix4x4f& worldToClip, const int viewport[4], Vector3f& out)
{
    Vector3f clip;
    if (!worldToClip.PerspectiveMultiplyPoint3(p, clip))
    {
        ZeroPoint(out);
        return false;
    }
    out.x = viewport[0] + (clip.x + 1.0F) * viewport[2] * 0.5F;
    out.y = viewport[1] + (clip.y + 1.0F) * viewport[3] * 0.5F;
    // The depth is the distance in front of the camera in world units, not the clip depth. The
    // camera's z axis points backward, hence the minus sign.
    out.z = -Dot(cameraToWorld.GetAxisZ(), p - cameraToWorld.GetPosition());
    return true;
}

bool CameraUnProject(const Vector3f& s, const Matrix4x4f& cameraToWorld,
                     const Matrix4x4f& clipToWorld, const int viewport[4], Vector3f& out)
{
    const Vector3f ndc((s.x - viewport[0]) * 2.0F / viewport[2] - 1.0F,
                       (s.y - viewport[1]) * 2.0F / viewport[3] - 1.0F, kUnprojectClipDepth);
    Vector3f onPlane;
    if (!clipToWorld.PerspectiveMultiplyPoint3(ndc, onPlane))
    {
        ZeroPoint(out);
        return false;
    }
    const Vector3f cameraPosition = cameraToWorld.GetPosition();
    const Vector3f back = cameraToWorld.GetAxisZ();
    const float depth = -Dot(back, onPlane - cameraPosition);
    // The depth is a divisor below, so a point level with the camera is refused.
    if (std::fabs(depth) < kMinimumUnprojectDepth)
    {
        ZeroPoint(out);
        return false;
    }
    // In perspective the rays meet at the camera, so the point slides along its ray: depth 20 and
    // a wanted 5 keep a quarter of the offset. Orthographic rays are parallel, so the point moves
    // 15 units back along the view axis instead.
    if (!IsAffine(clipToWorld))
        out = cameraPosition + (onPlane - cameraPosition) * (s.z / depth);
    else
        out = onPlane + back * (depth - s.z);
    return true;
}

// Takes a copy of the three matrices on construction, so code in the same block may load others
// and have them undone when the block ends, whichever way it is left.
DeviceMVPMatricesState::DeviceMVPMatricesState()
{
    const GfxDevice& device = GetGfxDevice();
    m_World = device.GetWorldMatrix();
    m_View = device.GetViewMatrix();
    m_Projection = device.GetProjectionMatrix();
}

DeviceMVPMatricesState::~DeviceMVPMatricesState()
{
    GfxDevice& device = GetGfxDevice();
    device.SetViewMatrix(m_View.GetPtr());
    device.SetWorldMatrix(m_World.GetPtr());
    device.SetProjectionMatrix(m_Projection, false);
}
