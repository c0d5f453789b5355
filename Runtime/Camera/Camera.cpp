#include "Runtime/Camera/Camera.h"

// No camera exists before the cameras land, so these members are never reached.

Rectf Camera::GetNormalizedViewportRect() const
{
    return Rectf();
}

void Camera::SetNormalizedViewportRect(const Rectf&) {}

Rectf Camera::GetScreenViewportRect() const
{
    return Rectf();
}

Matrix4x4f Camera::GetProjectionMatrix() const
{
    return Matrix4x4f();
}

void Camera::SetProjectionMatrix(const Matrix4x4f&) {}

void Camera::ResetProjectionMatrix() {}

bool Camera::GetOrthographic() const
{
    return false;
}

void Camera::AddImageFilter(const ImageFilter&) {}

void Camera::RemoveImageFilter(const ImageFilter&) {}
