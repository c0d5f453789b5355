#pragma once

#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rectf.h"

// A script's image effect on a camera: the behaviour, the function the camera calls with the
// source and destination render textures, and when in the frame it runs.
struct ImageFilter
{
    typedef void FilterFunction(Object* behaviour, Object* source, Object* destination);

    Object* behaviour;
    FilterFunction* function;
    bool transformsToLDR;
    bool afterOpaque;
};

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
    // The image filters the camera runs after rendering; a filter is removed by its behaviour
    // and function.
    void AddImageFilter(const ImageFilter& filter);
    void RemoveImageFilter(const ImageFilter& filter);
};
