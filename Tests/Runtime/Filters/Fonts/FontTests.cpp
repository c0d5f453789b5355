/*
 * Checks the font's glyph lookup, metrics and stored form on fonts built in code. Table fonts find
 * glyphs by index in a list, grid fonts work out a cell from the glyph number, and dynamic fonts
 * appear here only without a rasterizer. The asset tests write a font to bytes, read them into a
 * second font and, where lookups or repairs matter, run AwakeFromLoad on it before asking for
 * results. Refusals and repairs are checked by both the logged message and the value the font ends
 * up with.
 */
#include "Runtime/Filters/Misc/Font.h"

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Tests/Runtime/BaseClasses/ObjectTransfers.h"
#include "Tests/Runtime/Filters/Fonts/FontTestSupport.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
using FontTest = FontTestBase;
using FontAssetTest = FontTestBase;

// Shared by a check that expects the message and one that expects its absence, so both look for
// the same text.
const char* const kOverrideMessage =
    "Font size and style overrides are only supported for dynamic fonts.";

bool SameRect(const Rectf& a, const Rectf& b)
{
    // Far below one texel even on a 4096-wide texture (about 0.00024), so a wrong cell cannot pass
    // as rounding. A NaN in either rectangle makes the comparison false.
    const float kTolerance = 1e-6F;
    return std::fabs(a.x - b.x) < kTolerance && std::fabs(a.y - b.y) < kTolerance &&
           std::fabs(a.width - b.width) < kTolerance && std::fabs(a.height - b.height) < kTolerance;
}

TEST_F(FontTest, ANewFontHasTheCreationDefaults)
{
    Font& font = Make<Font>();
    EXPECT_EQ(font.GetKerningFactor(), 1.0F);
    EXPECT_EQ(font.GetStoredLineSpacing(), 0.1F);
    EXPECT_EQ(font.GetAsciiStartOffset(), 0);
    EXPECT_EQ(font.GetFontCountX(), 16);
    EXPECT_EQ(font.GetFontCountY(), 16);
    EXPECT_EQ(font.GetConvertCase(), 0);
    // A new font is a grid of 16 x 16 cells; tests that want a table must turn the grid off, as
    // MakeTableFont does.
    EXPECT_TRUE(font.IsGridFont());
    EXPECT_EQ(font.GetFontSize(), 0);
    EXPECT_EQ(font.GetAscent(), 0.0F);
    EXPECT_TRUE(font.GetMaterial().IsNull());
    EXPECT_TRUE(font.GetTexture().IsNull());
    EXPECT_TRUE(font.GetCharacterInfos().empty());
    EXPECT_EQ(font.GetCacheTextureWidth(), 256);
    EXPECT_EQ(font.GetCacheTextureHeight(), 256);
}

TEST_F(FontTest, GlyphNumbersFollowTheStartOffsetAndCaseConversion)
{
    struct Case
    {
        const char* name;
        int convertCase;
        int offset;
        unsigned int character;
        unsigned int glyph;
    };
    // The offset is subtracted from the character: 0x41 - 32 = 0x21, while 0x1F - 32 wraps as
    // unsigned to 0xFFFFFFFF. Conversion 1 folds a-z up and 2 folds A-Z down. 0x161 and 0x141 have
    // the low bytes of 'a' and 'A', so cutting the character to a byte would fold them by mistake.
    const Case cases[] = {
        {"plain", 0, 0, 0x61, 0x61},
        {"offset", 0, 32, 0x41, 0x21},
        {"below the offset wraps", 0, 32, 0x20 - 1, 0xFFFFFFFFU},
        {"upper case", 1, 0, 0x61, 0x41},
        {"upper case keeps capitals", 1, 0, 0x41, 0x41},
        {"lower case", 2, 0, 0x41, 0x61},
        // The whole code unit counts: Latin-1 and beyond are not folded onto ASCII.
        {"upper case keeps Latin-1", 1, 0, 233, 233},
        {"upper case keeps U+0161", 1, 0, 0x161, 0x161},
        {"lower case keeps U+0141", 2, 0, 0x141, 0x141},
    };
    for (const Case& c : cases)
    {
        Font& font = Make<Font>();
        font.SetConvertCase(c.convertCase);
        font.SetAsciiStartOffset(c.offset);
        EXPECT_EQ(font.GetGlyphNo(c.character), c.glyph) << c.name;
    }
}

TEST_F(FontTest, TableLookupsKeepTheLastDirectAndTheFirstSortedDuplicate)
{
    // The widths tell duplicates apart. With the kerning factor 0.5 below, a result of 1.0 means
    // the second 'A' (2.0) was used, and 1.5 means the first 300 (3.0).
    std::vector<Font::CharacterInfo> glyphs = {
        Glyph('A', Rectf(0, 0, 1, -1), 1.0F), Glyph('A', Rectf(0, 0, 2, -2), 2.0F),
        Glyph(300, Rectf(0, 0, 3, -3), 3.0F), Glyph(300, Rectf(0, 0, 4, -4), 4.0F),
        Glyph(-1, Rectf(0, 0, 5, -5), 5.0F),  Glyph(-1, Rectf(0, 0, 6, -6), 6.0F),
    };
    Font& font = MakeTableFont(glyphs);
    font.SetKerningFactor(0.5F);
    EXPECT_EQ(font.GetCharacterWidth('A'), 1.0F) << "the later entry below 256";
    EXPECT_EQ(font.GetCharacterWidth(300), 1.5F) << "the earlier entry above 255";
    // Entries without an index take their position in the list.
    EXPECT_EQ(font.GetCharacterInfos()[4].index, 4);
    // The two entries given -1 stand at positions 4 and 5, so they answer to those indices and do
    // not count as duplicates of each other.
    EXPECT_EQ(font.GetCharacterWidth(4), 2.5F);
    EXPECT_EQ(font.GetCharacterWidth(5), 3.0F);

    Rectf vert;
    Rectf uv;
    // Starts as true so that the check below proves the call wrote false.
    bool flipped = true;
    font.GetCharacterRenderInfo('A', 0, 0, vert, uv, flipped);
    EXPECT_EQ(vert, Rectf(0, 0, 2, -2));
    EXPECT_FALSE(flipped);
    // A glyph the table lacks draws nothing and advances nothing, below 256 and above.
    for (unsigned int missing : {static_cast<unsigned int>('B'), 1000U})
    {
        font.GetCharacterRenderInfo(missing, 0, 0, vert, uv, flipped);
        EXPECT_EQ(vert, Rectf()) << missing;
        EXPECT_EQ(uv, Rectf()) << missing;
        EXPECT_EQ(font.GetCharacterWidth(missing), 0.0F) << missing;
        EXPECT_FALSE(font.HasCharacter(missing)) << missing;
    }
    EXPECT_TRUE(font.HasCharacter('A'));
    EXPECT_TRUE(font.HasCharacter(300));
}

TEST_F(FontTest, SizeAndStyleOverridesAreRefusedOnBitmapFonts)
{
    Font& font = MakeTableFont({Glyph('A', Rectf(0, 0, 1, -1), 7.0F)});
    // A request for size 12 now matches the font itself, which the first block relies on.
    font.SetFontSize(12);
    {
        LogCapture log;
        EXPECT_EQ(font.GetCharacterWidth('A', 12, 0), 7.0F);
        EXPECT_FALSE(log.Contains(kOverrideMessage)) << "the font's own size is no override";
    }
    // One request overrides only the size, the other only the style; a size of 0 asks for the
    // font's own. Both are still answered with the unscaled width 7, so callers get a usable
    // advance along with the message.
    for (const std::pair<int, unsigned int>& request :
         {std::make_pair(20, 0U), std::make_pair(0, 1U)})
    {
        LogCapture log;
        EXPECT_EQ(font.GetCharacterWidth('A', request.first, request.second), 7.0F);
        EXPECT_TRUE(log.Contains(kOverrideMessage));
    }
}

TEST_F(FontTest, GridFontsAddressCellsByGlyphNumber)
{
    Font& font = Make<Font>();
    Rectf vert;
    Rectf uv;
    bool flipped = true;
    // Glyph 17 is column 1 of row 1 in a grid of 16 columns. Rows count from the top while v
    // counts from the bottom, so v is 1 - 2/16 = 14/16.
    font.GetCharacterRenderInfo(17, 0, 0, vert, uv, flipped);
    EXPECT_EQ(vert, Rectf(0, 0, 1, -1));
    EXPECT_TRUE(SameRect(uv, Rectf(1.0F / 16, 14.0F / 16, 1.0F / 16, 1.0F / 16)));
    EXPECT_FALSE(flipped);
    // 16 x 16 cells cover glyphs 0 to 255, so 256 is the first one outside.
    EXPECT_TRUE(font.HasCharacter(255));
    EXPECT_FALSE(font.HasCharacter(256));

    // Advances: the per-character factor of the glyph (first entry wins), else the font's.
    font.SetKerningFactor(0.5F);
    font.SetAsciiStartOffset(32);
    // The entries are given by character, not glyph number: with the offset 32, 'A' is glyph 33
    // and still finds its 3. Its advance is 3 x 0.5 = 1.5, 'B' has no entry and gets 0.5, and the
    // tab gets 4 x 0.5 = 2.
    font.GetPerCharacterKerning() = {{'A', 3.0F}, {'A', 9.0F}, {'\t', 4.0F}};
    font.AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(font.GetCharacterWidth('A'), 1.5F);
    EXPECT_EQ(font.GetCharacterWidth('B'), 0.5F);
    EXPECT_EQ(font.GetTabWidth(), 2.0F) << "a grid font's tab unit is the tab";
}

TEST_F(FontTest, LineSpacingScalesWithTheRequestedSize)
{
    Font& font = Make<Font>();
    font.SetLineSpacing(15.0F);
    font.SetFontSize(12);
    // The spacing grows by requested size over font size: 15 x 24 / 12 = 30. A request of 0 means
    // the font's own size and leaves it at 15.
    EXPECT_EQ(font.GetLineSpacing(24), 30.0F);
    EXPECT_EQ(font.GetLineSpacing(0), 15.0F);
    // A font size of 0 cannot serve as a divisor, so the stored spacing comes back unscaled.
    font.SetFontSize(0);
    EXPECT_EQ(font.GetLineSpacing(24), 15.0F);
}

TEST_F(FontTest, TheTabUnitOfATableFontIsTheSpace)
{
    // The table has a tab glyph too, with a different width, so the result shows that it is passed
    // over.
    Font& font = MakeTableFont({Glyph(' ', Rectf(), 3.0F), Glyph('\t', Rectf(), 9.0F)});
    EXPECT_EQ(font.GetTabWidth(), 3.0F);
}

TEST_F(FontTest, PixelScaleComesFromTheGridTexture)
{
    Font& table = MakeTableFont({});
    EXPECT_EQ(table.GetPixelScale(), 1.0F);

    Font& grid = Make<Font>();
    {
        LogCapture log;
        // Without a texture a grid font reports the problem and falls back to 1, which callers can
        // still multiply by.
        EXPECT_EQ(grid.GetPixelScale(), 1.0F);
        EXPECT_TRUE(log.Contains("Unable to find texture for font"));
    }
    Texture2D& texture = Make<Texture2D>();
    texture.InitTexture(128, 128, kTextureFormatAlpha8);
    grid.SetTexture(&texture);
    // 128 pixels over 16 columns make cells 8 pixels wide, and the scale is the inverse of that.
    EXPECT_EQ(grid.GetPixelScale(), 1.0F / 8.0F);
    // Eight pixels over 16 columns leave less than one whole pixel per cell, so there is no usable
    // cell width to invert.
    Texture2D& narrow = Make<Texture2D>();
    narrow.InitTexture(8, 8, kTextureFormatAlpha8);
    grid.SetTexture(&narrow);
    LogCapture log;
    EXPECT_EQ(grid.GetPixelScale(), 1.0F) << "a texture narrower than the grid";
    EXPECT_TRUE(log.Contains("narrower than its grid"));
}

TEST_F(FontTest, KerningPairsAreKeyedByWholeCodeUnits)
{
    Font& font = MakeTableFont({});
    // Both first characters share the low byte 0x41. A key cut to bytes would merge the pairs and
    // leave one entry instead of two.
    font.GetKerningValues()[Font::KerningKey(0x41, 0x41)] = -1.0F;
    font.GetKerningValues()[Font::KerningKey(0x141, 0x41)] = -2.0F;
    EXPECT_EQ(font.GetKerningValues().size(), 2U);
    EXPECT_EQ(font.GetKerning(0x41, 0x41), -1.0F);
    EXPECT_EQ(font.GetKerning(0x141, 0x41), -2.0F);
    // A pair without an entry adds no kerning.
    EXPECT_EQ(font.GetKerning(0x41, 0x42), 0.0F);
}

TEST_F(FontTest, SettingNamesOfABitmapFontIsRefused)
{
    Font& font = Make<Font>();
    LogCapture log;
    font.SetFontNames({"Sans"});
    EXPECT_TRUE(log.Contains("Font.names can only be set for dynamic fonts."));
    // The refusal leaves the list untouched, so the name is not kept for a later switch to a
    // dynamic font.
    EXPECT_TRUE(font.GetFontNames().empty());
}

TEST_F(FontTest, ADynamicFontIsUnsupportedOnThisPlatform)
{
    // No test here installs a rasterizer, and the font has neither names nor a texture, so loading
    // meets several problems at once.
    Font& font = Make<Font>();
    font.SetConvertCase(Font::kDynamicFont);
    {
        LogCapture log;
        font.AwakeFromLoad(kDidLoadFromDisk);
        EXPECT_TRUE(log.Contains("Font does not contain font names!"));
        EXPECT_TRUE(log.Contains("Dynamic Font Rendering is not supported on this platform!"));
    }
    // Loading fills an empty name list with a default, so a dynamic font has at least one name
    // afterwards.
    EXPECT_EQ(font.GetFontNames(), std::vector<std::string>{"Arial"});
    EXPECT_FALSE(font.HasCharacter('A'));
    const UTF16 text[] = {'H', 'i'};
    EXPECT_FALSE(font.CacheFontForText(text, 2)) << "no cache texture to fill";
    LogCapture log;
    // Unlike on a bitmap font, the names are kept here even though the platform message is logged
    // again.
    font.SetFontNames({"Sans", "Serif"});
    EXPECT_EQ(font.GetFontNames(), (std::vector<std::string>{"Sans", "Serif"}));
    EXPECT_TRUE(log.Contains("Dynamic Font Rendering is not supported on this platform!"));
}

// --- stored form -----------------------------------------------------------------------------

TEST_F(FontAssetTest, TheStoredFieldsFollowTheNameInOrderWithTheirFlags)
{
    Font& font = Make<Font>();
    const TypeTree tree = DescribeObject(font);
    EXPECT_EQ(tree.m_Version, 3);
    // The order is the order of the bytes, so moving, adding or retyping a field changes how
    // existing data is read. The positions in this list also serve as the child numbers used
    // below.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"m_Name", "string"},
        {"m_AsciiStartOffset", "int"},
        {"m_FontCountX", "int"},
        {"m_FontCountY", "int"},
        {"m_Kerning", "float"},
        {"m_LineSpacing", "float"},
        {"m_PerCharacterKerning", "vector"},
        {"m_ConvertCase", "int"},
        {"m_DefaultMaterial", "PPtr<Material>"},
        {"m_CharacterRects", "vector"},
        {"m_Texture", "PPtr<Texture>"},
        {"m_KerningValues", "map"},
        {"m_GridFont", "bool"},
        {"m_FontData", "vector"},
        {"m_FontSize", "float"},
        {"m_Ascent", "float"},
        {"m_DefaultStyle", "UInt32"},
        {"m_FontNames", "vector"},
    };
    EXPECT_EQ(ChildNames(tree), expected);
    EXPECT_EQ(Child(tree, 6).m_MetaFlags & 0x40000U, 0x40000U);
    // Position 9 is m_CharacterRects; that field and those after it are hidden.
    for (size_t i = 9; i < expected.size(); ++i)
        EXPECT_EQ(Child(tree, i).m_MetaFlags & kMetaHidden, kMetaHidden) << expected[i].first;
    // A bool takes one byte and the font data can have any length, so without alignment the fields
    // behind them could start at uneven offsets.
    EXPECT_NE(Child(tree, 12).m_MetaFlags & kMetaAlignAfter, 0U) << "aligned after m_GridFont";
    EXPECT_NE(Child(tree, 13).m_MetaFlags & kMetaAlignAfter, 0U) << "aligned after m_FontData";
    // Goes from m_CharacterRects to its first child, then to that one's second child, which
    // describes a single glyph record.
    const TypeTree& info = Child(Child(Child(tree, 9), 0), 1);
    EXPECT_EQ(info.m_TypeName, "CharacterInfo");
    EXPECT_EQ(info.m_Version, 2);
    // The flipped flag of a glyph record is not among the stored fields.
    EXPECT_EQ(ChildNames(info), (std::vector<std::pair<std::string, std::string>>{
                                    {"index", "int"},
                                    {"uv", "Rectf"},
                                    {"vert", "Rectf"},
                                    {"width", "float"},
                                }));
}

TEST_F(FontAssetTest, AWrittenFontReadsBackWithItsTables)
{
    Font& font = MakeTableFont({Glyph('A', Rectf(1, 2, 3, -4), 5.0F), Glyph(-1, Rectf(), 2.0F)});
    font.SetName("stored");
    font.SetFontSize(16);
    font.SetAscent(12.5F);
    font.GetKerningValues()[Font::KerningKey('A', 'V')] = -1.5F;
    const dynamic_array<unsigned char> bytes = WriteObject(font);

    Font& read = Make<Font>();
    // The count of bytes read must equal the count written; a field that only one side handles
    // would shift what follows and show up here.
    EXPECT_EQ(ReadObject(read, bytes), bytes.size());
    // Lookups are asked for only after this call, which completes the font from the fields just
    // read.
    read.AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_STREQ(read.GetName(), "stored");
    // A new font is a grid, so false here can only have come from the stored bytes.
    EXPECT_FALSE(read.IsGridFont());
    EXPECT_EQ(read.GetFontSize(), 16);
    EXPECT_EQ(read.GetAscent(), 12.5F);
    EXPECT_EQ(read.GetCharacterWidth('A'), 5.0F);
    // The glyph given -1 was second in the list, so it answers to index 1 after the round trip.
    EXPECT_EQ(read.GetCharacterWidth(1), 2.0F);
    EXPECT_EQ(read.GetKerning('A', 'V'), -1.5F);
}

TEST_F(FontAssetTest, ADynamicFontStoresNoGlyphs)
{
    Font& font = MakeTableFont({Glyph('A', Rectf(), 5.0F)});
    font.SetConvertCase(Font::kDynamicFont);
    const dynamic_array<unsigned char> bytes = WriteObject(font);
    // The reading font starts with a different glyph, so the check can tell its own 'B' from an
    // 'A' taken out of the bytes.
    Font& read = MakeTableFont({Glyph('B', Rectf(), 5.0F)});
    ReadObject(read, bytes);
    ASSERT_EQ(read.GetCharacterInfos().size(), 1U) << "anything read there is discarded";
    EXPECT_EQ(read.GetCharacterInfos()[0].index, 'B');
    // The same font written as a bitmap font takes more bytes, which shows that its glyph was left
    // out before and not merely ignored on reading.
    font.SetConvertCase(0);
    EXPECT_GT(WriteObject(font).size(), bytes.size());
}

// Stored values no font can have are made safe where they enter.
TEST_F(FontAssetTest, DamagedStoredValuesAreMadeSafeOnLoad)
{
    Font& font = Make<Font>();
    font.SetFontSize(0);
    dynamic_array<unsigned char> bytes = WriteObject(font);
    Font& read = Make<Font>();
    ReadObject(read, bytes);

    // The grid counts follow the name (4 bytes of length, no characters) and the start offset.
    const size_t countX = 8;
    // Eight bytes cover both counts, 4 for the columns and 4 for the rows.
    std::memset(bytes.data() + countX, 0, 8);
    {
        LogCapture log;
        ReadObject(read, bytes);
        read.AwakeFromLoad(kDidLoadFromDisk);
        EXPECT_TRUE(log.Contains("at least one column and one row"));
    }
    // A count of 0 is raised to 1, since cell sizes are found by dividing by the counts.
    EXPECT_EQ(read.GetFontCountX(), 1);
    EXPECT_EQ(read.GetFontCountY(), 1);
    Rectf vert;
    Rectf uv;
    bool flipped;
    read.GetCharacterRenderInfo('A', 0, 0, vert, uv, flipped);
    EXPECT_TRUE(std::isfinite(uv.x) && std::isfinite(uv.y));

    // The size is stored as a float but used as an int, so values out of range and NaN become 0.
    // 2e9 would still fit a 32-bit int, so the accepted range is narrower than the type. Ordinary
    // values lose their fraction toward zero and keep their sign.
    for (float size : {2e9F, -2e9F, std::nanf("")})
        EXPECT_EQ(StoredFontSize(size), 0) << size;
    EXPECT_EQ(StoredFontSize(-12.7F), -12);

    // Kerning pairs out of order or twice are put in order on load, the first of a key kept.
    Font& kerned = Make<Font>();
    // Writing to the underlying vector bypasses the map's ordering and its check for duplicates,
    // as badly ordered stored data would. Lookups in a sorted map rely on that order and could
    // miss pairs until it is restored.
    auto& pairs = kerned.GetKerningValues().get_vector();
    pairs = {{{'V', 'A'}, -1.0F}, {{'A', 'V'}, -2.0F}, {{'V', 'A'}, -3.0F}};
    kerned.AwakeFromLoad(kDidLoadFromDisk);
    // The reference still names the map's own vector, so it sees the repaired list: A-V with -2
    // and V-A with -1, the -3 dropped.
    ASSERT_EQ(pairs.size(), 2U);
    EXPECT_EQ(kerned.GetKerning('A', 'V'), -2.0F);
    EXPECT_EQ(kerned.GetKerning('V', 'A'), -1.0F);
}
} // namespace
