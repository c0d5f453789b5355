#include "Runtime/GfxDevice/GraphicsCaps.h"

#include <algorithm>

namespace
{
// The device's default colour format and its default high-dynamic-range format.
const int kDefaultRenderTextureFormat = 7;
const int kDefaultHDRRenderTextureFormat = 9;
// Codes below this one are supported until the driver says otherwise.
const int kFirstUnsupportedDefaultTextureFormat = 13;
} // namespace

GraphicsCaps::GraphicsCaps()
{
    for (int format = 0; format < kTexFormatCount; ++format)
        supportsTextureFormat[format] = format < kFirstUnsupportedDefaultTextureFormat;
    for (bool& supported : supportsRenderTextureFormat)
        supported = false;
    supportsRenderTextureFormat[kDefaultRenderTextureFormat] = true;
    supportsRenderTextureFormat[kDefaultHDRRenderTextureFormat] = true;
}

int GLES_EstimateVRAM_MB(int physicalMB)
{
    int power = 1;
    while (power < physicalMB && power <= (1 << 29))
        power <<= 1;
    return std::max(physicalMB / 16, std::min(power - physicalMB, power / 4));
}

GraphicsCaps gGraphicsCaps;
