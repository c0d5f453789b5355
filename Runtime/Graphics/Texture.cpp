#include "Runtime/Graphics/Texture.h"

// No texture exists before the graphics device lands, so these members change nothing.

bool Texture::HasMipMap() const
{
    return false;
}

void Texture::ApplySettings() {}

void Texture::SetAnisoLimit(int) {}

void Texture::SetMasterTextureLimit(int, bool) {}
