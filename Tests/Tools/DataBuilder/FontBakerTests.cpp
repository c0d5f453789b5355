/*
 * Bakes a real TrueType face and compares the resulting font table, alpha texture and error texts
 * with known values. The FontBakerTest cases call FontBaker directly on a font and texture that
 * the fixture creates and destroys, while the FontAssetBuildTest cases pass a textual description
 * through the whole data build. In the successful build the font, its material and a text mesh are
 * loaded back from the written files, and the links between them are compared by identity.
 * Refusals are checked through their messages, since those must tell the user which path, value or
 * line is wrong.
 */
#include "Tools/DataBuilder/FontBaker.h"

#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextMesh.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Support/Core/TemporaryFolder.h"
#include "Tests/Tools/DataBuilder/DataBuilderFixture.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace
{
// The tests need this face installed at this path, and the expected pixel sizes, advances and
// glyph counts below are its own, so another face would need new numbers.
const char kFace[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

bool IsPowerOfTwo(int value)
{
    // A power of two has a single bit set, so subtracting one clears it and sets those below: 256
    // & 255 is 0, but 96 & 95 is 64. Zero would pass the bit test, hence the check for a positive
    // value.
    return value > 0 && (value & (value - 1)) == 0;
}

// A font and its texture made from code for one test.
class FontBakerTest : public DataBuilderFixture
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so both objects are created and
        // destroyed within its lifetime.
        DataBuilderFixture::SetUp();
        m_Font = CreateObjectFromCode<Font>();
        m_Texture = CreateObjectFromCode<Texture2D>();
    }
    void TearDown() override
    {
        DestroySingleObject(m_Font);
        DestroySingleObject(m_Texture);
        DataBuilderFixture::TearDown();
    }

    // Bakes into the fixture's own font and texture, so a test reads the result from m_Font and
    // m_Texture, and repeated calls in one test share them.
    bool Bake(const std::string& path, int size,
              const std::vector<FontBaker::CharacterRange>& ranges, std::string* error)
    {
        return FontBaker::Bake(path, size, ranges, *m_Font, *m_Texture, error);
    }

    // The largest alpha inside a glyph's texture rectangle.
    uint8_t PeakAlpha(const Font::CharacterInfo& info) const
    {
        const int width = m_Texture->GetDataWidth();
        const int height = m_Texture->GetDataHeight();
        // The rectangle is stored as fractions of the texture. Adding 0.5 before the cast rounds
        // to the nearest texel, so a product of 36.9999 gives 37 instead of being cut to 36.
        const int x0 = static_cast<int>(info.uv.x * width + 0.5F);
        const int y0 = static_cast<int>(info.uv.y * height + 0.5F);
        const int x1 = static_cast<int>((info.uv.x + info.uv.width) * width + 0.5F);
        const int y1 = static_cast<int>((info.uv.y + info.uv.height) * height + 0.5F);
        uint8_t peak = 0;
        // The right and bottom limits are exclusive, and an empty rectangle gives 0. The index
        // counts one byte a texel, which holds only for an Alpha8 texture.
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                peak = std::max(peak, m_Texture->GetRawImageData()[y * width + x]);
        return peak;
    }

    Font* m_Font = nullptr;
    Texture2D* m_Texture = nullptr;
};

using FontAssetBuildTest = DataBuilderFixture;

TEST_F(FontBakerTest, ABakedFaceIsATableFontInOnePowerOfTwoAlphaTexture)
{
    std::string error;
    ASSERT_TRUE(Bake(kFace, 16, {{32, 126}, {160, 255}}, &error)) << error;
    EXPECT_FALSE(m_Font->IsGridFont());
    EXPECT_EQ(m_Font->GetFontSize(), 16);
    EXPECT_NEAR(m_Font->GetStoredLineSpacing(), 19.0F, 1.0F);
    EXPECT_NEAR(m_Font->GetAscent(), 15.0F, 1.0F);
    EXPECT_EQ(m_Texture->GetTextureFormat(), kTextureFormatAlpha8);
    EXPECT_TRUE(IsPowerOfTwo(m_Texture->GetDataWidth()));
    EXPECT_TRUE(IsPowerOfTwo(m_Texture->GetDataHeight()));
    EXPECT_LE(m_Texture->GetDataWidth(), 512);
    EXPECT_EQ(m_Font->GetTexture(), PPtr<Texture>(m_Texture));
    // Both ends of a range count: 126 - 32 + 1 is 95 and 255 - 160 + 1 is 96.
    EXPECT_EQ(m_Font->GetCharacterInfos().size(), 95U + 96U) << "DejaVu Sans has every one";

    EXPECT_TRUE(m_Font->HasCharacter('A'));
    EXPECT_TRUE(m_Font->HasCharacter(0xE9));
    EXPECT_FALSE(m_Font->HasCharacter(0x4E00));
    // 0x100 is 256, one past the end of the second range.
    EXPECT_FALSE(m_Font->HasCharacter(0x100));
    // 'A' stands on the baseline, an ascent below the pen, about 12 pixels high, one texel a
    // pixel.
    const Font::CharacterInfo* a = m_Font->FindCharacterInfo('A', 0, 0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(m_Font->GetAscent(), std::floor(m_Font->GetAscent()));
    // Vertical positions grow upwards from the pen, so with an ascent of 15 the top of a 12 pixel
    // glyph lies at -3, and -3 + 15 gives 12.
    EXPECT_NEAR(a->vert.y + m_Font->GetAscent(), 12.0F, 1.0F);
    EXPECT_EQ(a->vert.y + a->vert.height, -m_Font->GetAscent()) << "down to the baseline";
    EXPECT_EQ(a->uv.width * m_Texture->GetDataWidth(), a->vert.width);
    // The glyph's height is negative because its rectangle runs down from the top edge, while the
    // texture height is positive, hence the changed sign.
    EXPECT_EQ(a->uv.height * m_Texture->GetDataHeight(), -a->vert.height);
    EXPECT_EQ(a->width, std::floor(a->width)) << "a rounded advance";
    EXPECT_NEAR(a->width, 11.0F, 1.0F);
    // A nearly opaque texel shows that the glyph was really drawn where its rectangle points.
    EXPECT_GT(PeakAlpha(*a), 200);
    EXPECT_EQ(m_Font->GetCharacterWidth(' '), 5.0F);

    // The face's kerning pairs for those characters, in the lookup's order.
    const Font::KerningValues& kerning = m_Font->GetKerningValues();
    const auto& pairs = kerning.get_vector();
    EXPECT_TRUE(std::is_sorted(pairs.begin(), pairs.end(),
                               [](const auto& x, const auto& y)
                               { return Font::KerningCompare()(x.first, y.first); }));
    for (const auto& pair : pairs)
        EXPECT_NE(pair.second, 0.0F);
}

TEST_F(FontBakerTest, BadInputsAreRefusedWithTheirReasonAndChangeNothing)
{
    const std::string truncated = m_Folder / "truncated.ttf";
    {
        std::ifstream in(kFace, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        // Keeps only the first 2000 bytes, so the file begins like a font but lacks most of its
        // data. The temporary stream closes at the end of the statement, so the bytes are on disk
        // before the bake reads them.
        std::ofstream(truncated, std::ios::binary).write(bytes.data(), 2000);
    }
    const std::string text = m_Folder / "notes.ttf";
    std::ofstream(text) << "not a font at all\n";
    struct Case
    {
        const char* name;
        std::string path;
        int size;
        std::vector<FontBaker::CharacterRange> ranges;
        // The start of the expected message, so a case can leave out wording it does not pin down,
        // as the truncated file does after its path.
        std::string error;
    };
    // Each case has one bad input and is otherwise bakeable, so the refusal can only come from
    // that input.
    const Case cases[] = {
        {"missing",
         m_Folder / "none.ttf",
         16,
         {{65, 90}},
         m_Folder / "none.ttf: no such font file"},
        {"truncated", truncated, 16, {{65, 90}}, truncated + ":"},
        {"no font", text, 16, {{65, 90}}, text + ": not a font file FreeType reads"},
        {"size 0", kFace, 0, {{65, 90}}, "the font size is a number of pixels from 1 to 1024"},
        {"negative size", kFace, -3, {{65, 90}}, "the font size is a number of pixels"},
        {"no ranges", kFace, 16, {}, "no characters"},
        {"reversed", kFace, 16, {{90, 65}}, "the character range 90-65 is empty or reversed"},
    };
    for (const Case& c : cases)
    {
        std::string error;
        EXPECT_FALSE(Bake(c.path, c.size, c.ranges, &error)) << c.name;
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        EXPECT_EQ(error.rfind(c.error, 0), 0U) << c.name << ": " << error;
        // The cases share one font and texture, so anything a refused bake left behind would show
        // here.
        EXPECT_TRUE(m_Font->GetCharacterInfos().empty()) << c.name;
        EXPECT_EQ(m_Texture->GetRawImageData(), nullptr) << c.name;
    }
}

TEST_F(FontBakerTest, RangesAreReadFromTheirText)
{
    std::vector<FontBaker::CharacterRange> ranges;
    std::string error;
    // Spaces around commas and hyphens are accepted, and a single code becomes a range that starts
    // and ends on it.
    ASSERT_TRUE(FontBaker::ParseRanges("32-126, 160 - 255,65", &ranges, &error)) << error;
    EXPECT_EQ(ranges, (std::vector<FontBaker::CharacterRange>{{32, 126}, {160, 255}, {65, 65}}));
    const std::pair<const char*, const char*> refused[] = {
        {"", "\"\" is no character range"},
        {"90-65", "the character range 90-65 is reversed"},
        {"a-z", "\"a-z\" is no character range"},
        {"32-", "\"32-\" is no character range"},
        {"32-70000", "the character range 32-70000 reaches beyond 65535"},
        {"32,,40", "\"\" is no character range"},
    };
    for (const auto& [text, message] : refused)
    {
        EXPECT_FALSE(FontBaker::ParseRanges(text, &ranges, &error)) << text;
        EXPECT_EQ(error.rfind(message, 0), 0U) << text << ": " << error;
    }
}

TEST_F(FontAssetBuildTest, ADescribedFontIsBakedWithItsTextureAndMaterial)
{
    const std::string description = std::string(R"(
asset Font "Caption"
    source = ")") + kFace + R"("
    size = 12
    characters = "65-90"
    m_Kerning = 1.5
level First
    gameobject "Sign"
        TextMesh
            m_Text = "HELLO"
            m_Font = @"Caption"
            m_Anchor = 4
)";
    ASSERT_EQ(Build(description), std::vector<std::string>());
    LoadScriptManager();
    Font* font = nullptr;
    // The font's file ID depends on the order in which the build stores objects, so the first few
    // IDs are tried until one loads as a font.
    for (int fileID = 1; fileID < 8 && font == nullptr; ++fileID)
        font = Load<Font>("sharedassets0.assets", fileID);
    ASSERT_NE(font, nullptr);
    EXPECT_STREQ(font->GetName(), "Caption");
    EXPECT_EQ(font->GetFontSize(), 12);
    EXPECT_EQ(font->GetKerningFactor(), 1.5F) << "stored fields after the bake";
    EXPECT_TRUE(font->HasCharacter('Q'));
    // The range 65-90 holds the capitals only; 'q' is 113.
    EXPECT_FALSE(font->HasCharacter('q'));
    // Its texture is not loaded: this test has no device to upload it to.
    const int texture = font->GetTexture().GetInstanceID();
    EXPECT_NE(texture, 0);
    Vektu::Material* material = font->GetMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_STREQ(material->GetName(), "Caption");
    // The material must refer to the same texture as the font, and comparing instance IDs shows
    // this without loading it.
    EXPECT_EQ(material->GetWritableSavedProperties()
                  .m_TexEnvs[ShadeForm::FastPropertyName("_MainTex")]
                  .m_Texture.GetInstanceID(),
              texture);

    TextMesh* sign = nullptr;
    // The level's objects follow the global managers in mainData, so the search for the text mesh
    // starts beyond them.
    const int firstLevelObject = ManagerContext::kGlobalManagerCount + 2;
    for (int fileID = firstLevelObject; fileID < firstLevelObject + 4 && sign == nullptr; ++fileID)
        sign = Load<TextMesh>("mainData", fileID);
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->GetText(), "HELLO");
    EXPECT_EQ(sign->GetAnchor(), 4);
    // The reference from the level into the shared assets must resolve to the font already loaded,
    // not to a second copy.
    EXPECT_EQ(sign->GetFont(), font);
}

TEST_F(FontAssetBuildTest, MistakesOfADescribedFontNameTheirLinesAndNothingIsWritten)
{
    struct Case
    {
        const char* fields;
        std::string error;
    };
    const std::string face = std::string("    source = \"") + kFace + "\"\n";
    const Case cases[] = {
        {"    source = \"/nowhere/face.ttf\"\n    size = 12\n    characters = \"65-90\"\n",
         "test:3: /nowhere/face.ttf: no such font file"},
        {"    size = 0\n    characters = \"65-90\"\n",
         "test:4: the size is a number of pixels from 1 to 1024"},
        {"    size = 12\n    characters = \"90-65\"\n",
         "test:5: the character range 90-65 is reversed"},
        {"    size = 12\n    characters = \"\"\n", "test:5: \"\" is no character range (a code or "
                                                   "first-last, in decimal)"},
        {"    size = 12\n", "test:2: a baked font needs its source, size and characters"},
    };
    for (const Case& c : cases)
    {
        // A case that names its own source does not get the valid one, so the field never appears
        // twice.
        const bool ownSource = std::string(c.fields).find("source") != std::string::npos;
        const std::string text = std::string("\nasset Font \"Caption\"\n") +
                                 (ownSource ? "" : face) + c.fields + "level First\n";
        ExpectRefused(text, {c.error});
    }
}
} // namespace
