/*
 * Holds one unowned, global rasteriser pointer; the lookup tests it on each call, falling back to
 * a static null rasteriser.
 */
#include "Runtime/Filters/Misc/FontRasterizer.h"

#include "Runtime/Filters/Misc/DynamicFontNull.h"

namespace
{
FontRasterizer* g_Installed = nullptr;
} // namespace

FontRasterizer& GetFontRasterizer()
{
    static DynamicFontNull nullRasterizer;
    return g_Installed != nullptr ? *g_Installed : nullRasterizer;
}

void SetFontRasterizer(FontRasterizer* rasterizer)
{
    g_Installed = rasterizer;
}
