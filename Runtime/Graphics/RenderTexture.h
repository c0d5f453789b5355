#pragma once

// Seam of the render texture asset: whether this device can render into textures. It lands with
// the graphics device and the render textures; until then there are none.
class RenderTexture
{
public:
    static bool IsEnabled();
};
