#include "Runtime/Graphics/RenderTexture.h"

bool RenderTexture::IsEnabled()
{
    return false;
}

void RenderTexture::ReleaseAll() {}
