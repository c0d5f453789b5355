#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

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

// Fills one texel (its first byte) of a texture being built; x and y run over the texture's
// device size, width and height are the requested size.
using TexelCallback = void (*)(Texture2D* texture, uint8_t* texel, int x, int y, int width,
                               int height);
// A hidden texture made in code, of that size and format, every texel filled by the callback and
// uploaded; with mipMap its mip levels are made from the top level.
Texture2D* BuildTexture(int width, int height, int format, TexelCallback callback,
                        bool mipMap = false);
