#pragma once

#include "Runtime/Filters/Misc/FontRasterizer.h"

// The rasteriser of a platform that renders no glyphs at run time: setting a dynamic font up
// reports that it is unsupported, and it has no characters.
class DynamicFontNull : public FontRasterizer
{
public:
    void InitDynamicFont(Font&) override {}
    void DestroyDynamicFont(Font&) override {}
    void SetupDynamicFont(Font& font) override;
    bool HasCharacterDynamic(Font&, unsigned int) override { return false; }
    const uint8_t* GetCharacterBitmap(Font&, unsigned int&, unsigned int&, unsigned int&, Rectf&,
                                      float&, unsigned int, int, unsigned int) override
    {
        return nullptr;
    }
};
