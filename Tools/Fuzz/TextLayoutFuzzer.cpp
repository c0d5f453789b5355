#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextMeshGenerator2.h"
#include "Runtime/Filters/Misc/UTF16String.h"
#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tools/Fuzz/FuzzObjectModel.h"
#include "Tools/Fuzz/TextLayoutFuzzInput.h"

#include <cstdint>
#include <vector>

// One input is a header of layout and style values followed by a UTF-16 text (any code units).
// The text is laid out in a table font with kerning through the GUI's layout cache at the
// header's anchor (out of range included), wrap width, tab size, font size and style (any float:
// 0, negative, NaN, huge), cursor positions and the index under points are asked, and a native
// style of the header's hostile values (offsets, fixed sizes, alignment, image position) measures
// it with and without an image. Nothing may crash, hang or give an index outside the cursors.
// The layout cache, the string and the style are built here, instrumented; the rest of the engine
// comes from the player's build as one shared library.

namespace
{
Font& TableFont()
{
    static Font* font = []
    {
        Font* made = CreateObjectFromCode<Font>();
        made->SetGrid(false, 16, 16);
        made->SetLineSpacing(13.0F);
        std::vector<Font::CharacterInfo>& glyphs = made->GetCharacterInfos();
        for (int c = 32; c < 127; ++c)
        {
            Font::CharacterInfo info;
            info.index = c;
            info.uv = Rectf(0.0F, 0.0F, 0.0625F, 0.0625F);
            info.vert = Rectf(0.5F, -1.0F, static_cast<float>(c % 9 + 2), -11.0F);
            info.width = static_cast<float>(c % 9 + 3);
            glyphs.push_back(info);
        }
        made->CacheRects();
        made->GetKerningValues()[Font::KerningKey('A', 'V')] = -2.0F;
        made->GetKerningValues()[Font::KerningKey(' ', 'T')] = 1.5F;
        return made;
    }();
    return *font;
}

Texture2D& Image()
{
    static Texture2D* image = []
    {
        Texture2D* made = CreateObjectFromCode<Texture2D>();
        made->InitTexture(24, 12, kTextureFormatRGBA32);
        return made;
    }();
    return *image;
}

void Trap(bool failed)
{
    if (failed)
        __builtin_trap();
}

void AskCursors(const TextMeshGenerator2& layout, const UTF16String& text,
                TextLayoutFuzzInput& input)
{
    const int count = static_cast<int>(layout.GetCursorPositions().size());
    Trap(count < 1 || count > TextMeshGenerator2::kMaxCodeUnits + 1);
    const Rectf rect(input.Float(), input.Float(), input.Float(), input.Float());
    for (int i = 0; i < 6; ++i)
    {
        layout.GetCursorPosition(rect, i == 0 ? text.length : input.Int32());
        const Vector2f point(static_cast<float>(input.Int16()), static_cast<float>(input.Int16()));
        const int index = layout.GetCursorIndexAtPosition(
            rect, i == 5 ? Vector2f(input.Float(), input.Float()) : point);
        Trap(index < 0 || index >= count);
    }
    layout.GetTextOffset(rect);
}

void ReadOffset(RectOffset& offset, TextLayoutFuzzInput& input)
{
    offset.left = input.Int32();
    offset.right = input.Int16();
    offset.top = input.Int16();
    offset.bottom = input.Int8();
}

void Measure(const UTF16String& text, TextLayoutFuzzInput& input)
{
    GUIStyle style;
    style.font = &TableFont();
    ReadOffset(style.padding, input);
    ReadOffset(style.overflow, input);
    style.alignment = input.Int8();
    style.imagePosition = input.Int8();
    style.wordWrap = (input.Bits(1) & 1U) != 0;
    style.clipping = input.Int8();
    style.fixedWidth = input.Float();
    style.fixedHeight = input.Bits(1) & 1U ? input.Float() : 0.0F;
    style.contentOffset = Vector2f(static_cast<float>(input.Int16()), input.Float());
    style.clipOffset = Vector2f(static_cast<float>(input.Int8()), static_cast<float>(input.Int8()));
    style.fontSize = input.Int8();
    const Rectf rect(static_cast<float>(input.Int16()), 0.0F, input.Float(),
                     static_cast<float>(input.Int16()));
    for (Texture* image : {static_cast<Texture*>(nullptr), static_cast<Texture*>(&Image())})
    {
        style.CalcSize(text, image);
        style.CalcHeight(text, image, input.Float());
        float low = 0.0F;
        float high = 0.0F;
        style.CalcMinMaxWidth(text, image, &low, &high);
        style.GetLineHeight();
        style.GetCursorPixelPosition(rect, text, image, input.Int16());
        const int index = style.GetCursorStringIndex(
            rect, text, image, Vector2f(static_cast<float>(input.Int16()), input.Float()));
        Trap(index < 0 || index > text.length);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartQuietObjectModel();
    TextLayoutFuzzInput input(data, size);
    std::vector<UTF16> units;
    for (size_t i = kTextLayoutHeaderBytes; i + 1 < size; i += 2)
        units.push_back(static_cast<UTF16>(data[i] | (data[i + 1] << 8)));
    const UTF16String text(units.data(), static_cast<int>(units.size()));

    const int anchor = input.Int8();
    const float wrapWidth = input.Float();
    const float tabSize = (input.Bits(1) & 1U) != 0 ? input.Float() : 16.0F;
    const int fontSize = input.Int8();
    const int fontStyle = input.Int8();
    TextMeshGenerator2& layout = TextMeshGenerator2::Get(text, &TableFont(), anchor, wrapWidth,
                                                         tabSize, fontSize, fontStyle);
    // Any anchor finds the layout just made; size and style drop on a font that is not dynamic.
    TextMeshGenerator2::Get(text, &TableFont(), TextMeshGenerator2::kAnyAnchor, wrapWidth, tabSize,
                            0, 0);
    AskCursors(layout, text, input);
    Measure(text, input);
    TextMeshGenerator2::Flush();
    return 0;
}
