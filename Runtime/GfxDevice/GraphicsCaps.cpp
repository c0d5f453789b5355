#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
// The device's default colour format and its default high-dynamic-range format.
const int kDefaultRenderTextureFormat = 7;
const int kDefaultHDRRenderTextureFormat = 9;
} // namespace

GraphicsCaps::GraphicsCaps()
{
    for (bool& supported : supportsRenderTextureFormat)
        supported = false;
    supportsRenderTextureFormat[kDefaultRenderTextureFormat] = true;
    supportsRenderTextureFormat[kDefaultHDRRenderTextureFormat] = true;
}

void GraphicsCaps::InitGLES() {}

GraphicsCaps gGraphicsCaps;
