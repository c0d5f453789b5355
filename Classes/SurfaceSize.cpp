/*
 * Computes a GL surface's pixel size from its view's size in points.
 */
#include "Classes/SurfaceSize.h"

#include <cmath>

SurfaceSize ComputeSurfaceSize(float viewWidth, float viewHeight, int targetResolution,
                               bool viewTakesContentScale, float screenScale)
{
    SurfaceSize size;
    size.width = std::round(viewWidth);
    size.height = std::round(viewHeight);
    const bool native = targetResolution == 0 || targetResolution == 2;
    if (native && viewTakesContentScale && screenScale > 0.0f)
    {
        size.contentScale = screenScale;
        size.scaled = true;
        // Scales the already rounded size: 320.4 points at scale 2 become 320, then 640, where
        // scaling first would give 641.
        size.width = std::round(size.width * screenScale);
        size.height = std::round(size.height * screenScale);
    }
    return size;
}
