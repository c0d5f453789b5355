#pragma once

#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rectf.h"

// The camera component. It lands with the cameras; until then no camera can be made (the class
// stays abstract here), and the members below, which the screenshot capture reaches, do nothing
// and answer defaults. Finding the main camera reads its enabled switch.
class Camera : public Behaviour
{
    REGISTER_DERIVED_CLASS(Camera, Behaviour)

public:
    using Behaviour::Behaviour;

    Rectf GetNormalizedViewportRect() const;
    void SetNormalizedViewportRect(const Rectf& rect);
    // The viewport in pixels.
    Rectf GetScreenViewportRect() const;
    Matrix4x4f GetProjectionMatrix() const;
    // The camera uses this matrix instead of computing one.
    void SetProjectionMatrix(const Matrix4x4f& matrix);
    // Computes the projection from the camera's own settings again.
    void ResetProjectionMatrix();
    bool GetOrthographic() const;
};
