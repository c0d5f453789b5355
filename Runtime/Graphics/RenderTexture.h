#pragma once

// Seam of the render texture asset: whether this device can render into textures, and the
// release of their device resources. It lands with the graphics device and the render textures;
// until then there are none.
class RenderTexture
{
public:
    static bool IsEnabled();
    // Releases the device resources of every render texture; each makes them again when used.
    static void ReleaseAll();
};
