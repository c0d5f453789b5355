/*
 * Checks the quads, indices and bounds that TextMeshGenerator writes into buffers owned by its
 * caller, here with y growing upwards. A test builds a grid or table font, sets up a generator
 * through Generator() and its setters, and then constructs a Layout, which sizes the buffers and
 * runs Generate once. The setters must come before the Layout, since it takes the text length and
 * the results at construction. CalculateBoundingBox and CalculateLineLength measure without
 * generating, and some tests compare them with what was laid out.
 */
#include "Runtime/Filters/Misc/TextMeshGenerator.h"

#include "Runtime/Filters/Misc/Font.h"
#include "Tests/Runtime/Filters/Fonts/FontTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
// Generates into buffers sized as the callers size them.
struct Layout
{
    // Four vertices belong to every code unit, drawn or not, so code unit i starts at vertex 4 *
    // i.
    std::vector<TextMeshGenerator::Vertex> vertices;
    // Sized for six indices per code unit, but newlines write none; only the first indexCount
    // entries hold data.
    std::vector<uint16_t> indices;
    int vertexCount = 0;
    int indexCount = 0;
    AABB bounds;

    // The text must be set before this runs, because GetTextLength decides the size of both
    // buffers. The length counts UTF-16 units after any cut, not the bytes passed to SetText.
    explicit Layout(TextMeshGenerator& generator)
        : vertices(4 * static_cast<size_t>(generator.GetTextLength()))
        , indices(6 * static_cast<size_t>(generator.GetTextLength()))
    {
        generator.Generate(vertices.data(), indices.data(), vertexCount, indexCount, bounds);
    }

    // The lower left corner of the quad of code unit i (its vertex 0 for a grid font).
    const Vector3f& Corner(int i) const { return vertices[4 * i].position; }
};

class TextMeshGeneratorTest : public FontTestBase
{
protected:
    // A grid font: every glyph a unit cell advancing 1, lines 1 apart.
    Font& GridFont()
    {
        Font& font = Make<Font>();
        font.SetLineSpacing(1.0F);
        return font;
    }

    // A table font whose glyphs are 'a'-'z' 10 wide with 2 of bearing, space 4.
    Font& TableFont()
    {
        // The box starts 2 right of the pen, so the first corner of a letter at pen x is expected
        // at x + 2, times the scale.
        std::vector<Font::CharacterInfo> glyphs;
        for (int c = 'a'; c <= 'z'; ++c)
            glyphs.push_back(Glyph(c, Rectf(2.0F, 8.0F, 6.0F, -10.0F), 10.0F,
                                   Rectf(0.25F, 0.5F, 0.125F, -0.25F)));
        // The space has an empty box and only moves the pen, by 4.
        glyphs.push_back(Glyph(' ', Rectf(), 4.0F));
        return MakeTableFont(glyphs, 20.0F);
    }

    static TextMeshGenerator Generator(Font& font, const std::string& text)
    {
        TextMeshGenerator generator;
        generator.SetFont(&font);
        generator.SetText(text);
        generator.SetLineSpacing(1.0F);
        return generator;
    }
};

TEST_F(TextMeshGeneratorTest, TwoLinesOfAGridFont)
{
    Font& font = GridFont();
    // The distance between lines is the font's spacing times the generator's, 1.5 x 2 = 3. The
    // kerning factor scales the grid font's advance, so the pen moves 0.75 per glyph although each
    // quad stays 1 wide.
    font.SetLineSpacing(1.5F);
    font.SetKerningFactor(0.75F);
    TextMeshGenerator generator = Generator(font, "ab\ncd");
    generator.SetLineSpacing(2.0F);
    const Layout layout(generator);
    // "ab\ncd" has 5 code units, so 20 vertices. The newline keeps its four slots but has no
    // indices, which leaves 4 x 6 = 24.
    EXPECT_EQ(layout.vertexCount, 20) << "four slots per code unit";
    EXPECT_EQ(layout.indexCount, 24) << "six indices per glyph";
    // The quad of the a spans x 0..1, y 0..-1.
    EXPECT_EQ(layout.vertices[0].position, Vector3f(0.0F, 0.0F, 0.0F));
    EXPECT_EQ(layout.vertices[1].position, Vector3f(1.0F, 0.0F, 0.0F));
    EXPECT_EQ(layout.vertices[2].position, Vector3f(1.0F, -1.0F, 0.0F));
    EXPECT_EQ(layout.vertices[3].position, Vector3f(0.0F, -1.0F, 0.0F));
    EXPECT_EQ(layout.Corner(1).x, 0.75F);
    EXPECT_EQ(layout.Corner(3), Vector3f(0.0F, -3.0F, 0.0F)) << "one line down";
    EXPECT_EQ(std::vector<uint16_t>(layout.indices.begin(), layout.indices.begin() + 6),
              (std::vector<uint16_t>{1, 2, 0, 2, 3, 0}));
    // The second quad repeats the pattern shifted by 4 vertices, so its first index is 1 + 4.
    EXPECT_EQ(layout.indices[6], 5);
    // W = 2 x 0.75, H = 2 lines x 3.
    EXPECT_EQ(layout.bounds.GetMin(), Vector3f(0.0F, -6.0F, 0.0F));
    EXPECT_EQ(layout.bounds.GetMax(), Vector3f(1.5F, 0.0F, 0.0F));
    // The a's texture: glyph 97 in a 16 x 16 grid, column 1 and row 6.
    EXPECT_EQ(layout.vertices[3].uv, Vector2f(1.0F / 16, 1.0F - 7.0F / 16));
    EXPECT_EQ(layout.vertices[1].uv, Vector2f(2.0F / 16, 1.0F - 6.0F / 16));
}

TEST_F(TextMeshGeneratorTest, AnchorsPlaceTheBlock)
{
    Font& font = GridFont();
    struct Case
    {
        // Values 0 to 8 run left, centre, right through the top, middle and bottom rows: 5 is
        // right and middle, so the block's minimum is (-4, -1). The values 9 and -1 lie outside
        // and place the block as 0 does.
        int16_t anchor;
        Vector3f min;
    };
    // The block "abcd\nef" is 4 wide and 2 high.
    const Case cases[] = {
        {0, Vector3f(0, -2, 0)}, {1, Vector3f(-2, -2, 0)}, {2, Vector3f(-4, -2, 0)},
        {3, Vector3f(0, -1, 0)}, {4, Vector3f(-2, -1, 0)}, {5, Vector3f(-4, -1, 0)},
        {6, Vector3f(0, 0, 0)},  {7, Vector3f(-2, 0, 0)},  {8, Vector3f(-4, 0, 0)},
        {9, Vector3f(0, -2, 0)}, {-1, Vector3f(0, -2, 0)},
    };
    for (const Case& c : cases)
    {
        TextMeshGenerator generator = Generator(font, "abcd\nef");
        generator.SetAnchor(c.anchor);
        generator.SetOffsetZ(0.5F);
        const Layout layout(generator);
        const Vector3f min(c.min.x, c.min.y, 0.5F);
        EXPECT_EQ(layout.bounds.GetMin(), min) << c.anchor;
        // Alignment is left at its default, so the shorter line is not moved within the block,
        // whatever the anchor.
        EXPECT_EQ(layout.Corner(5).x, min.x) << "the second line starts at the block's left";
        EXPECT_EQ(layout.Corner(4), Vector3f(min.x, layout.Corner(5).y, 0.5F)) << "and its newline";
        AABB measured;
        // Measuring alone must give the same box as generating, or callers would place a text by
        // one box and draw it in another.
        generator.CalculateBoundingBox(measured);
        EXPECT_EQ(measured.GetMin(), layout.bounds.GetMin()) << c.anchor;
        EXPECT_EQ(measured.GetMax(), layout.bounds.GetMax()) << c.anchor;
    }
}

TEST_F(TextMeshGeneratorTest, AlignmentShiftsShortLinesWithoutTheirTrailingSpaces)
{
    Font& font = TableFont();
    struct Case
    {
        int16_t alignment;
        float secondLineX;
    };
    // "abcd" is 40 long; "ab  " is 20 long, its two trailing spaces not counted.
    const Case cases[] = {{0, 0.0F}, {1, 10.0F}, {2, 20.0F}};
    // The second line has 40 - 20 = 20 to spare. Alignment 1 moves it by half of that and 2 by all
    // of it, and the glyph's bearing of 2 comes on top. Code unit 5 is the first behind the
    // newline.
    for (const Case& c : cases)
    {
        TextMeshGenerator generator = Generator(font, "abcd\nab  ");
        generator.SetAlignment(c.alignment);
        const Layout layout(generator);
        EXPECT_EQ(layout.Corner(5).x, c.secondLineX + 2.0F) << c.alignment;
        EXPECT_EQ(layout.bounds.GetMax().x, 40.0F) << c.alignment;
    }
    int next = 0;
    TextMeshGenerator generator = Generator(font, "abcd\nab  ");
    // Besides the length, the call hands back where the next line starts: the newline is unit 4,
    // so the next line starts at 5. The text has 9 units, so the last line returns 10 and a loop
    // over lines can stop there.
    EXPECT_EQ(generator.CalculateLineLength(0, next), 40.0F);
    EXPECT_EQ(next, 5);
    EXPECT_EQ(generator.CalculateLineLength(5, next), 20.0F);
    EXPECT_EQ(next, 10) << "text length + 1 at the end";
    // Starting on the newline itself measures nothing and steps over it.
    EXPECT_EQ(generator.CalculateLineLength(4, next), 0.0F) << "an empty line";
    EXPECT_EQ(next, 5);
}

TEST_F(TextMeshGeneratorTest, TabsMoveToTheNextStop)
{
    Font& font = GridFont();
    struct Case
    {
        const char* text;
        // The tab size is not scaled with the glyphs: at scale 0.5 the a ends at 0.5, and the stop
        // is still at 2.
        float scale;
        float tabbedX;
    };
    // Advance 1 per glyph; a tab of size 2 moves 0.5 to 2 and 2 to 4.
    const Case cases[] = {
        {"\tb", 1.0F, 2.0F},
        {"a\tb", 1.0F, 2.0F},
        {"ab\tb", 1.0F, 4.0F},
        {"a\tb", 0.5F, 2.0F},
    };
    for (const Case& c : cases)
    {
        TextMeshGenerator generator = Generator(font, c.text);
        generator.SetTabSize(2.0F);
        generator.SetScale(c.scale);
        const Layout layout(generator);
        const int tab = static_cast<int>(std::string(c.text).find('\t'));
        // The tab's own slots lie where the pen lands, not where it came from, so tab and
        // following glyph share an x.
        EXPECT_EQ(layout.Corner(tab).x, c.tabbedX) << c.text;
        EXPECT_EQ(layout.Corner(tab + 1).x, c.tabbedX) << c.text;
    }
    // A tab size of 0 or below places no stops: the tab moves nothing.
    for (float tabSize : {0.0F, -2.0F})
    {
        TextMeshGenerator generator = Generator(font, "a\tb");
        generator.SetTabSize(tabSize);
        const Layout layout(generator);
        EXPECT_EQ(layout.Corner(2).x, 1.0F) << tabSize;
    }
}

// A centred line with a tab, at a scale, lies as wide as it is measured: its stops count from
// where the line starts.
TEST_F(TextMeshGeneratorTest, CentredLinesWithTabsAreMeasuredAsTheyAreLaidOut)
{
    Font& font = TableFont();
    // At scale 0.5 a letter advances 5, so the first line of eight letters is 40 wide and sets the
    // block's width.
    TextMeshGenerator generator = Generator(font, "abcdefgh\nab\tc");
    generator.SetScale(0.5F);
    generator.SetTabSize(8.0F);
    generator.SetAlignment(1);
    generator.SetAnchor(1);
    const Layout layout(generator);
    // Line 2: a at 0, b at 5, the tab to 16, c to 21: 21 long, the block 40 wide.
    EXPECT_EQ(layout.bounds.GetMin().x, -20.0F);
    // The line starts at -20 + 9.5 = -10.5. With stops counted from x 0 instead, the pen after
    // "ab" at -0.5 would move only to 0, and the line would be shorter than its measured 21.
    const float lineStart = -20.0F + (40.0F - 21.0F) * 0.5F;
    // Unit 9 is the a behind the newline and unit 12 the c behind the tab; the added 1 is the
    // bearing of 2 at scale 0.5.
    EXPECT_FLOAT_EQ(layout.Corner(9).x, lineStart + 1.0F);
    EXPECT_FLOAT_EQ(layout.Corner(12).x, lineStart + 16.0F + 1.0F);
    // The line ends as far right of the centre as it starts left of it.
    EXPECT_FLOAT_EQ(lineStart + 21.0F, -lineStart);
}

TEST_F(TextMeshGeneratorTest, ATrailingNewlineAddsNoLineButMovesThePen)
{
    Font& font = GridFont();
    TextMeshGenerator generator = Generator(font, "ab\n");
    // With the block's bottom on y 0, a wrongly counted second line would show as a top of 2
    // instead of 1.
    generator.SetAnchor(6);
    const Layout layout(generator);
    EXPECT_EQ(layout.bounds.GetMin().y, 0.0F);
    EXPECT_EQ(layout.bounds.GetMax().y, 1.0F) << "one line";
    EXPECT_EQ(layout.Corner(2).y, 0.0F) << "the newline's slots lie a line down";
    EXPECT_EQ(layout.vertexCount, 12);
    EXPECT_EQ(layout.indexCount, 12);

    TextMeshGenerator empty = Generator(font, "");
    // The buffers have no elements here, so Generate must not write a vertex or an index.
    const Layout nothing(empty);
    EXPECT_EQ(nothing.vertexCount, 0);
    EXPECT_EQ(nothing.bounds.GetExtent(), Vector3f(0.0F, 0.0F, 0.0F));
}

TEST_F(TextMeshGeneratorTest, PixelCorrectTableFontsLieOnWholePixels)
{
    Font& font = TableFont();
    TextMeshGenerator generator = Generator(font, "ab c\nd");
    // Letters advance 3.7 at this scale and the centred anchor halves the block's size, so
    // unrounded positions would fall between pixels.
    generator.SetScale(0.37F);
    generator.SetPixelCorrect(true);
    generator.SetAnchor(4);
    const Layout layout(generator);
    for (int i = 0; i < layout.vertexCount; ++i)
    {
        const Vector3f& p = layout.vertices[i].position;
        // A number equal to its own floor is whole; the check covers all four corners of each code
        // unit, spaces and the newline included.
        EXPECT_EQ(p.x, std::floor(p.x)) << i;
        EXPECT_EQ(p.y, std::floor(p.y)) << i;
    }
}

TEST_F(TextMeshGeneratorTest, KerningMovesThePenBetweenAPair)
{
    Font& font = TableFont();
    font.GetKerningValues()[Font::KerningKey('a', 'v')] = -3.0F;
    // The low byte of 0x161 is 0x61, an a. A lookup that kept only that byte would find the pair
    // above and move by -3 instead of -7.
    font.GetKerningValues()[Font::KerningKey(0x161, 'v')] = -7.0F;
    TextMeshGenerator generator = Generator(font, "avav");
    generator.SetScale(2.0F);
    const Layout layout(generator);
    // Advance, kerning and bearing are all scaled by 2: 20 - 6 + 4. The shift stays in the pen, so
    // the later a is moved too, and the second pair adds another -6.
    EXPECT_EQ(layout.Corner(1).x, 20.0F - 6.0F + 4.0F);
    EXPECT_EQ(layout.Corner(2).x, 40.0F - 6.0F + 4.0F) << "v a has no pair";
    EXPECT_EQ(layout.Corner(3).x, 60.0F - 12.0F + 4.0F);
    // A code unit beyond Latin-1 is not its low byte's character.
    TextMeshGenerator other = Generator(font, "\xC5\xA1v");
    const Layout unicode(other);
    // The left character has no glyph in the table and advances 0, yet its kerning pair still
    // applies.
    EXPECT_EQ(unicode.Corner(1).x, 0.0F - 7.0F + 2.0F);
}

// One left character's pairs, with right characters in every 64 of the first 256 and beyond
// them, each give their own offset; the pairs of the next left character are not its own.
TEST_F(TextMeshGeneratorTest, EachPairOfALeftCharacterGivesItsOwnOffset)
{
    Font& font = TableFont();
    Font::KerningValues& kerning = font.GetKerningValues();
    // The right characters are 0x21, 0x62, 0x7A, 0x80, 0xE9 and 0xFF, so each quarter of the first
    // 256 has at least one; 0x101 lies beyond them.
    kerning[Font::KerningKey('a', '!')] = -1.0F;
    kerning[Font::KerningKey('a', 'b')] = -2.0F;
    kerning[Font::KerningKey('a', 'z')] = -3.0F;
    kerning[Font::KerningKey('a', 0x80)] = -4.0F;
    kerning[Font::KerningKey('a', 0xE9)] = -5.0F;
    kerning[Font::KerningKey('a', 0xFF)] = -6.0F;
    kerning[Font::KerningKey('a', 0x101)] = -7.0F;
    kerning[Font::KerningKey('b', 'c')] = -8.0F;
    struct Case
    {
        // The bytes are UTF-8, for example C3 A9 for 0xE9. Its neighbour 0xE8 has no pair and must
        // give 0, as must "bz", whose z is paired only with a.
        const char* text;
        float kerning;
        // Only the letters a to z have a box with a bearing of 2. The other right characters are
        // not in the table and lie at the pen.
        float bearing;
    };
    const Case cases[] = {
        {"a!", -1.0F, 0.0F},        {"ab", -2.0F, 2.0F},        {"az", -3.0F, 2.0F},
        {"a\xC2\x80", -4.0F, 0.0F}, {"a\xC3\xA9", -5.0F, 0.0F}, {"a\xC3\xBF", -6.0F, 0.0F},
        {"a\xC4\x81", -7.0F, 0.0F}, {"ac", 0.0F, 2.0F},         {"a\xC3\xA8", 0.0F, 0.0F},
        {"bc", -8.0F, 2.0F},        {"bz", 0.0F, 2.0F},
    };
    for (const Case& c : cases)
    {
        TextMeshGenerator generator = Generator(font, c.text);
        const Layout layout(generator);
        EXPECT_EQ(layout.Corner(1).x, 10.0F + c.kerning + c.bearing) << c.text;
    }
}

// The font given at construction carries its kerning as one set afterwards does.
TEST_F(TextMeshGeneratorTest, AFontGivenAtConstructionLaysOutAsOneSetLater)
{
    Font& font = TableFont();
    font.GetKerningValues()[Font::KerningKey('a', 'v')] = -3.0F;
    TextMeshGenerator later = Generator(font, "avav");
    // This generator gets its font from the constructor alone; SetFont is not called on it, so the
    // pair must already be known from there.
    TextMeshGenerator started(&font);
    started.SetText("avav");
    started.SetLineSpacing(1.0F);
    EXPECT_EQ(started.GetFont(), &font);
    const Layout expected(later);
    const Layout actual(started);
    ASSERT_EQ(actual.vertexCount, expected.vertexCount);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(actual.Corner(i).x, expected.Corner(i).x) << "code unit " << i;
    // Without this check, two layouts that both ignored the kerning would pass the comparison.
    EXPECT_EQ(actual.Corner(1).x, 10.0F - 3.0F + 2.0F) << "the pair is kerned";
}

TEST_F(TextMeshGeneratorTest, FlippedGlyphsSwapTwoTextureCorners)
{
    Font::CharacterInfo wide =
        Glyph('w', Rectf(0, 0, 4, -2), 4.0F, Rectf(0.5F, 0.5F, 0.25F, -0.5F));
    wide.flipped = true;
    Font& font = MakeTableFont({wide});
    TextMeshGenerator generator = Generator(font, "w");
    const Layout layout(generator);
    // The texture box spans u 0.5 to 0.75 and v 0.5 down to 0. On a flipped glyph the edge from
    // vertex 0 to 1 runs along v at u 0.75, so the texture lies turned by a quarter on the quad.
    EXPECT_EQ(layout.vertices[0].uv, Vector2f(0.75F, 0.5F));
    EXPECT_EQ(layout.vertices[1].uv, Vector2f(0.75F, 0.0F));
    EXPECT_EQ(layout.vertices[2].uv, Vector2f(0.5F, 0.0F));
    EXPECT_EQ(layout.vertices[3].uv, Vector2f(0.5F, 0.5F));
}

TEST_F(TextMeshGeneratorTest, TextsBeyondSixteenBitIndicesAreCut)
{
    Font& font = GridFont();
    LogCapture log;
    TextMeshGenerator generator = Generator(font, std::string(20000, 'a'));
    // The cut happens when the text is set, before anything is generated, so GetTextLength already
    // gives the reduced length for sizing buffers.
    EXPECT_TRUE(log.Contains("at most 16383 characters"));
    ASSERT_EQ(generator.GetTextLength(), TextMeshGenerator::kMaxCodeUnits);
    const Layout layout(generator);
    // 4 x 16383 = 65532 vertices, so the highest index is 65531; one more code unit would reach
    // 65535, the end of the 16-bit range.
    EXPECT_EQ(layout.vertexCount, 4 * 16383);
    EXPECT_EQ(layout.indices[layout.indexCount - 1], 4 * 16382) << "the last quad's own index";
}

TEST_F(TextMeshGeneratorTest, IllFormedTextIsLeftOut)
{
    Font& font = GridFont();
    LogCapture log;
    // The bytes FF and FE occur nowhere in UTF-8. The whole text is dropped, the valid a before
    // them included.
    TextMeshGenerator generator = Generator(font, "a\xFF\xFE");
    EXPECT_TRUE(log.Contains("not valid UTF-8"));
    EXPECT_EQ(generator.GetTextLength(), 0);
}
} // namespace
