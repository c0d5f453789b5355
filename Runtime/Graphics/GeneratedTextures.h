#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class Texture2D;

// The small textures the engine makes in code at start-up and binds to the device's built-in
// texture environments ("white", "black", "bump", "grey", the lightmap names, ...), each with its
// "_TexelSize" vector, and the neutral texture that a texture stage without a texture samples,
// per dimension. Cube and volume defaults exist only on devices with cube and volume textures
// (not this one). Made once per process and never destroyed. Main thread.
namespace builtintex
{
// Makes and binds every texture; later calls do nothing.
void GenerateBuiltinTextures();

Texture2D* GetWhiteTexture();
Texture2D* GetHaloTexture();
Texture2D* GetAttenuationTexture();
TextureID GetBlackTextureID();
// The device texture bound to a texture stage whose property has no texture: the 16 x 16 grey
// texture for 2D and any dimension; 0 for a dimension without one, and for every dimension
// before generation.
TextureID GetDefaultTexture(TextureDimension dimension);
} // namespace builtintex
