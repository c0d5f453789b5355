#pragma once

#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector3f.h"

class GfxDevice;
struct Plane;

// Helpers shared by cameras, image filters, immediate-mode GL drawing and the GUI: pixel-exact
// projections, float rectangles turned into device viewports (flipped where the target needs it),
// the frustum planes of a matrix, projecting and unprojecting points through a camera's matrices,
// and a guard that puts the device's three matrices back. Main thread only.

// The half-texel shift screen-space drawing needs on this device: (0, 0) unless the device asks
// for half-texel offsets, then 0.5 and 0.5 into a render texture, 0.5 and -0.5 onto the screen.
void GetHalfTexelOffsets(float& x, float& y);
// An orthographic projection with one unit per pixel of r and depth from -1 to 100.
void CalcPixelMatrix(const Rectf& r, Matrix4x4f& m);
// Shifts a pixel matrix by the half-texel offsets; flip negates the vertical one.
void ApplyTexelOffsetsToPixelMatrix(bool flip, Matrix4x4f& m);
// The pixel matrix of r, shifted, as the device projection; the view becomes the identity when
// setViewIdentity.
void LoadPixelMatrix(const Rectf& r, GfxDevice& device, bool setViewIdentity, bool flip);
// The projection of the unit square, shifted by half a texel of the device viewport when the
// device asks for it and noTexelOffset is false; the view becomes the identity.
void LoadFullScreenOrthoMatrix(float zNear, float zFar, bool noTexelOffset);

// x and y rounded half up (also below 0), width and height rounded half up and taken unsigned.
void RectfToViewport(const Rectf& r, int out[4]);
// The vertical flip of a screen rectangle for a screen of the given height: y measured from the
// other edge, clipped at 0 (a rectangle wholly off the screen keeps no height).
void FlipScreenRect(int rect[4], int screenHeight);
// FlipScreenRect with the screen manager's height, unless a render texture is active or the
// device draws screen rectangles the right way up.
void FlipScreenRectIfNeeded(const GfxDevice& device, int rect[4]);
// The device viewport of a float rectangle, converted and flipped as needed.
void SetGLViewport(const Rectf& rect);
// The viewport and a pixel matrix over the render manager's window, identity view: one unit per
// screen pixel from the bottom left.
void SetupPixelCorrectCoordinates();

// The six planes of a projection (or world-to-clip) matrix, normals into the volume: left, right,
// bottom, top, near, far, each divided by the length of its normal.
void ExtractProjectionPlanes(const Matrix4x4f& m, Plane out[6]);

// The screen point of a world point: x and y in the pixel viewport, z the distance in front of the
// camera (negative behind it). False, with (0, 0, 0), when the point has no projection.
bool CameraProject(const Vector3f& p, const Matrix4x4f& cameraToWorld,
                   const Matrix4x4f& worldToClip, const int viewport[4], Vector3f& out);
// The world point at the screen point's x and y that lies s.z in front of the camera, for
// perspective and orthographic cameras. False, with (0, 0, 0), when there is none.
bool CameraUnProject(const Vector3f& s, const Matrix4x4f& cameraToWorld,
                     const Matrix4x4f& clipToWorld, const int viewport[4], Vector3f& out);

// Saves the device's world, view and projection matrices and sets them back when it goes out of
// scope (the view first, as setting it resets the world).
class DeviceMVPMatricesState
{
public:
    DeviceMVPMatricesState();
    ~DeviceMVPMatricesState();
    DeviceMVPMatricesState(const DeviceMVPMatricesState&) = delete;
    DeviceMVPMatricesState& operator=(const DeviceMVPMatricesState&) = delete;

private:
    Matrix4x4f m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
};
