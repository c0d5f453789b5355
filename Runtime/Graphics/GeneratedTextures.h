#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// Seam of the textures the engine generates at start-up. They land with the texture assets;
// until then there is no default texture of any dimension: 0.
namespace builtintex
{
// The device texture bound to a texture stage whose property has no texture.
TextureID GetDefaultTexture(TextureDimension dimension);
} // namespace builtintex
