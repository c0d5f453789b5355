/*
 * Checks how a dynamic font fills its cache texture, using a rasterizer whose bitmaps each test
 * lays down itself. A test fills the rasterizer's map, makes a font, hands text to Cache, then
 * compares the glyph records and the texture's bytes or size with worked-out values. The map must
 * be filled before Cache runs, because the font fetches bitmaps during that call. The last test
 * needs no font: it compares the packer's positions and rectangles directly.
 */
#include "Runtime/Filters/Misc/Font.h"

#include "Runtime/Filters/Misc/FontRasterizer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Tests/Runtime/Filters/Fonts/FontTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

#include <gtest/gtest.h>
#include <map>

namespace
{
// Gives every character a fixed bitmap of its own size, each pixel its column + 16 x its row
// (rows padded to the pitch with 0xEE), and notes what it was asked.
class FixedRasterizer : public FontRasterizer
{
public:
    struct Bitmap
    {
        unsigned int width;
        unsigned int height;
    };

    void InitDynamicFont(Font&) override {}
    void DestroyDynamicFont(Font&) override {}
    void SetupDynamicFont(Font&) override {}
    bool HasCharacterDynamic(Font&, unsigned int character) override
    {
        return bitmaps.count(character) != 0;
    }
    const uint8_t* GetCharacterBitmap(Font&, unsigned int& width, unsigned int& height,
                                      unsigned int& pitch, Rectf& vert, float& advance,
                                      unsigned int character, int, unsigned int style) override
    {
        styles.push_back(style);
        // A character missing from the map makes at() throw, so an unplanned request fails the
        // test instead of yielding an empty glyph.
        const Bitmap& bitmap = bitmaps.at(character);
        width = bitmap.width;
        height = bitmap.height;
        // The pitch exceeds the width, so a copy that steps by the width reads the wrong bytes:
        // row 1 of a 4-pixel-wide glyph starts at byte 7, not 4.
        pitch = bitmap.width + 3;
        pixels.assign(static_cast<size_t>(pitch) * height, 0xEE);
        for (unsigned int y = 0; y < height; ++y)
            for (unsigned int x = 0; x < width; ++x)
                pixels[y * pitch + x] = static_cast<uint8_t>(x + 16 * y);
        // The height becomes a float before the minus sign applies; negating the unsigned value
        // would wrap to a huge number.
        vert = Rectf(0.0F, 0.0F, static_cast<float>(width), -static_cast<float>(height));
        advance = static_cast<float>(width) + 1.0F;
        return pixels.data();
    }

    std::map<unsigned int, Bitmap> bitmaps;
    std::vector<unsigned int> styles;
    // Backs the pointer GetCharacterBitmap returns, so one bitmap is valid only until the next
    // request refills it.
    std::vector<uint8_t> pixels;
};

class FontCacheTest : public FontTestBase
{
protected:
    void SetUp() override { SetFontRasterizer(&rasterizer); }
    void TearDown() override
    {
        // The rasterizer is a member of this fixture, so its address is withdrawn before the
        // fixture is gone.
        SetFontRasterizer(nullptr);
        FontTestBase::TearDown();
    }

    Font& MakeDynamicFont()
    {
        Font& font = Make<Font>();
        font.SetGrid(false, 16, 16);
        font.SetConvertCase(Font::kDynamicFont);
        // The texture has to be attached before ResetCachedTexture, which prepares it for glyphs.
        font.SetTexture(&Make<Texture2D>());
        EXPECT_TRUE(font.ResetCachedTexture());
        return font;
    }

    static bool Cache(Font& font, const std::u16string& text)
    {
        // The length counts UTF-16 code units and leaves out the terminator.
        return font.CacheFontForText(reinterpret_cast<const UTF16*>(text.data()),
                                     static_cast<int>(text.size()));
    }

    static uint8_t Pixel(Font& font, int x, int y)
    {
        Texture2D& texture =
            *dynamic_pptr_cast<Texture2D>(static_cast<Texture*>(font.GetTexture()));
        // Alpha8 stores one byte per pixel, so the byte offset is y rows of the data width plus x;
        // another format would need a different step.
        return texture.GetRawImageData()[y * texture.GetDataWidth() + x];
    }

    FixedRasterizer rasterizer;
};

TEST_F(FontCacheTest, GlyphsArePackedFromTheUpperLeftWithOnePixelOfPadding)
{
    rasterizer.bitmaps = {{'A', {4, 6}}, {'B', {3, 5}}, {'C', {2, 2}}};
    Font& font = MakeDynamicFont();
    font.SetDefaultStyle(4);
    Texture2D& texture = *dynamic_pptr_cast<Texture2D>(static_cast<Texture*>(font.GetTexture()));
    EXPECT_EQ(texture.GetDataWidth(), 256);
    EXPECT_EQ(texture.GetTextureFormat(), kTextureFormatAlpha8);
    ASSERT_TRUE(Cache(font, u"ABCA"));
    EXPECT_EQ(font.GetCharacterInfos().size(), 3U) << "each character once";
    EXPECT_EQ(rasterizer.styles, (std::vector<unsigned int>{4, 4, 4})) << "the default style";

    // Each cell is the bitmap plus one pixel each way. 'A' takes 5 x 7 at the origin, which opens
    // (5, 0) and (0, 7). 'B' goes to (5, 0), whose sum 5 is lower than 7, and 'C' then goes to (0,
    // 7), ahead of (9, 0) with sum 9.
    const std::vector<FontTexturePacker::IntRect> expectedPlaces = {
        {0, 0, 5, 7}, {5, 0, 4, 6}, {0, 7, 3, 3}};
    const char* const characters = "ABC";
    for (int i = 0; i < 3; ++i)
    {
        const FontTexturePacker::IntRect& place = expectedPlaces[i];
        const Font::CharacterInfo* info = font.FindCharacterInfo(characters[i], 0, 0);
        ASSERT_NE(info, nullptr) << characters[i];
        // Taking the padding off gives back the bitmap size. The uv starts at the bottom edge and
        // has a negative height: 'A' gets y 6/256 and height -6/256.
        const float w = static_cast<float>(place.width - 1);
        const float h = static_cast<float>(place.height - 1);
        EXPECT_EQ(info->uv,
                  Rectf(place.x / 256.0F, (place.y + h) / 256.0F, w / 256.0F, -h / 256.0F))
            << characters[i];
        EXPECT_EQ(info->width, w + 1.0F) << characters[i];
        EXPECT_FALSE(info->flipped) << characters[i];
        // The bitmap's pixels, without the pitch's padding, lie at the place.
        EXPECT_EQ(Pixel(font, place.x + 1, place.y + 1), 17) << characters[i];
        EXPECT_EQ(Pixel(font, place.x + place.width - 1, place.y), 0) << "padding";
    }
}

TEST_F(FontCacheTest, AWideGlyphIsStoredTurnedAQuarter)
{
    // Wider than tall, the 5 x 2 bitmap is stored 2 wide and 5 tall, so the uv spans 2/256 by
    // 5/256. The stored corner (0, 0) holds 4 + 16 = 20.
    rasterizer.bitmaps = {{'W', {5, 2}}};
    Font& font = MakeDynamicFont();
    ASSERT_TRUE(Cache(font, u"W"));
    const Font::CharacterInfo* info = font.FindCharacterInfo('W', 0, 0);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->flipped);
    EXPECT_EQ(info->uv, Rectf(0.0F, 5.0F / 256.0F, 2.0F / 256.0F, -5.0F / 256.0F));
    // Stored column sx, row sy holds the glyph's column 4 - sy, row 1 - sx.
    for (int sy = 0; sy < 5; ++sy)
        for (int sx = 0; sx < 2; ++sx)
            EXPECT_EQ(Pixel(font, sx, sy), (4 - sy) + 16 * (1 - sx)) << sx << "," << sy;
}

TEST_F(FontCacheTest, ATextThatDoesNotFitGrowsTheTextureUpToTheLimit)
{
    for (unsigned int c = 'a'; c <= 'z'; ++c)
        rasterizer.bitmaps[c] = {60, 60};
    Font& font = MakeDynamicFont();
    // Sixteen 61-pixel cells fill 256 x 256; more double the height, then the width.
    ASSERT_TRUE(Cache(font, u"abcdefghijklmnopqrst"));
    // Twenty glyphs exceed the sixteen cells, and one doubling of the height gives room for 32, so
    // the width stays.
    EXPECT_EQ(font.GetCacheTextureWidth(), 256);
    EXPECT_EQ(font.GetCacheTextureHeight(), 512);
    for (char16_t c = u'a'; c <= u't'; ++c)
        EXPECT_NE(font.FindCharacterInfo(c, 0, 0), nullptr) << static_cast<char>(c);

    // At 5000 pixels the glyph exceeds the 4096 limit on its own. Caching still succeeds, and the
    // glyph gets a record with an empty uv, so later lookups find it.
    rasterizer.bitmaps = {{'X', {5000, 10}}};
    LogCapture log;
    EXPECT_TRUE(Cache(font, u"X"));
    EXPECT_TRUE(log.Contains("larger than a font texture"));
    ASSERT_NE(font.FindCharacterInfo('X', 0, 0), nullptr);
    EXPECT_EQ(font.FindCharacterInfo('X', 0, 0)->uv.width, 0.0F) << "left out, not drawn";
}

TEST_F(FontCacheTest, TheCacheStopsAtItsSizeLimitWithAMessage)
{
    // Either glyph fits a 4096 texture alone, but two 4001-pixel cells need 8002 along one side,
    // so the call fails with the texture at its full size.
    rasterizer.bitmaps = {{'A', {4000, 4000}}, {'B', {4000, 4000}}};
    Font& font = MakeDynamicFont();
    LogCapture log;
    EXPECT_FALSE(Cache(font, u"AB"));
    EXPECT_TRUE(log.Contains("Failed to generate dynamic font texture, because all the needed "
                             "characters do not fit onto a single texture. Try using less text or "
                             "a smaller font size."));
    EXPECT_EQ(font.GetCacheTextureWidth(), 4096);
    EXPECT_EQ(font.GetCacheTextureHeight(), 4096);
}

TEST_F(FontCacheTest, PositionsOrderByTheirSumThenByX)
{
    using Position = FontTexturePacker::TexturePosition;
    // The sums 5 and 6 decide the first pair; the second ties at 5, so the smaller x goes first. A
    // position is not less than itself, as sorting requires.
    EXPECT_TRUE((Position{0, 5} < Position{3, 3}));
    EXPECT_TRUE((Position{2, 3} < Position{3, 2}));
    EXPECT_FALSE((Position{3, 2} < Position{3, 2}));
    using Rect = FontTexturePacker::IntRect;
    EXPECT_FALSE((Rect{0, 0, 2, 2}.Intersects(Rect{2, 0, 2, 2}))) << "a shared edge";
    EXPECT_TRUE((Rect{0, 0, 2, 2}.Intersects(Rect{1, 1, 2, 2})));
}
} // namespace
