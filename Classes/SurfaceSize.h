#pragma once

// The size of the GL surface for a view, and the factor that takes touches from points to its
// pixels.
struct SurfaceSize
{
    float width = 0.0f;
    float height = 0.0f;
    // The view's content scale; also the touch layer's input scale factor when `scaled` is set.
    float contentScale = 1.0f;
    bool scaled = false;
};

// The view's bounds rounded to whole points; with "targetResolution" 0 or 2, a view that takes a
// content scale and a screen that reports one (above 0), multiplied by the screen's scale and
// rounded again. Other settings keep the point size.
SurfaceSize ComputeSurfaceSize(float viewWidth, float viewHeight, int targetResolution,
                               bool viewTakesContentScale, float screenScale);
