#pragma once

#include "Runtime/Graphics/Texture.h"

// Seam of the render texture asset (class 84): a texture cameras can render into, whether this
// device can render into textures, and the release of their device resources. It lands with the
// render textures; until then none can be made, and there are none to release.
class RenderTexture : public Texture
{
    REGISTER_DERIVED_CLASS(RenderTexture, Texture)

public:
    using Texture::Texture;

    static bool IsEnabled();
    // Releases the device resources of every render texture; each makes them again when used.
    static void ReleaseAll();
};
