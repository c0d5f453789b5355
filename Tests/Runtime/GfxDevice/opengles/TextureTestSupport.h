#pragma once

#include "Runtime/GfxDevice/GfxDevice.h"

#include <GLES/gl.h>

// Draws the device texture over the whole 64x64 pixel space of a HeadlessPixelSpaceTest in white
// (modulated, so the texture's colours and alpha reach the surface unchanged), sampled without
// filtering and clamped. With `mipmapped`, the nearest mip level is sampled, which only shows
// when the texture's levels are complete.
inline void DrawTextureOverScreen(GfxDevice& device, TextureID texture, bool mipmapped = false)
{
    device.SetTexture(0, texture, kTexDimension2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mipmapped ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    device.ImmediateBegin(kPrimitiveQuads);
    device.ImmediateColor(1.0F, 1.0F, 1.0F, 1.0F);
    const float corners[4][2] = {{0.0F, 0.0F}, {0.0F, 1.0F}, {1.0F, 1.0F}, {1.0F, 0.0F}};
    for (const auto& corner : corners)
    {
        device.ImmediateTexCoordAll(corner[0], corner[1], 0.0F);
        device.ImmediateVertex(corner[0] * 64.0F, corner[1] * 64.0F, 0.0F);
    }
    device.ImmediateEnd();
}
