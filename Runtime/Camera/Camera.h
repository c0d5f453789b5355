#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rectf.h"

// The camera component. It lands with the cameras (deriving from Behaviour, which lands with the
// behaviours); until then no camera can be made, and the members below, which the screenshot
// capture reaches, do nothing and answer defaults.
class Camera : public Vektu::Component
{
    REGISTER_DERIVED_CLASS(Camera, Vektu::Component)

public:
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
