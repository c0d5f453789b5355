#pragma once

#include "Runtime/Math/Rectf.h"

#include <cstdint>

class Font;

// What a dynamic font asks of the glyph rasteriser behind it. The player has no rasteriser of
// its own (DynamicFontNull): its fonts are baked ahead by the data builder.
class FontRasterizer
{
public:
    virtual ~FontRasterizer() = default;

    virtual void InitDynamicFont(Font& font) = 0;
    virtual void DestroyDynamicFont(Font& font) = 0;
    virtual void SetupDynamicFont(Font& font) = 0;
    virtual bool HasCharacterDynamic(Font& font, unsigned int character) = 0;
    // The glyph's alpha bitmap, one byte per pixel, rows top down, `pitch` bytes apart, with its
    // quad beside the pen (font units, y upward) and its advance; null, with nothing written,
    // when there is none. The bitmap stays valid until the next call.
    virtual const uint8_t* GetCharacterBitmap(Font& font, unsigned int& width, unsigned int& height,
                                              unsigned int& pitch, Rectf& vert, float& advance,
                                              unsigned int character, int size,
                                              unsigned int style) = 0;
};

// The rasteriser of every dynamic font: the null one unless another was installed.
FontRasterizer& GetFontRasterizer();
// Installs a rasteriser (null restores the null one); the caller keeps it alive while installed.
void SetFontRasterizer(FontRasterizer* rasterizer);
