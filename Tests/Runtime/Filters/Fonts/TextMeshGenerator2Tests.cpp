/*
 * Checks text laid out from borrowed UTF-16 code units into quads, cursor positions and bounds,
 * with y growing downwards. The fixture's Layout() passes a text to TextMeshGenerator2::Get, which
 * returns a reference into a static cache. The tests then read cursors, bounds, vertices and index
 * counts from that layout. Because the cache outlives a single test, it is flushed on teardown,
 * and the order of lookups, frame updates and garbage collection inside the cache test matters.
 */
#include "Runtime/Filters/Misc/TextMeshGenerator2.h"

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Misc/UTF16String.h"
#include "Runtime/Input/TimeManager.h"
#include "Tests/Runtime/Filters/Fonts/FontTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace
{
// UTF-16 code units of an ASCII text.
std::vector<UTF16> Units(const std::string& text)
{
    return std::vector<UTF16>(text.begin(), text.end());
}

TEST(UTF16StringTest, ABorrowedTextSharesItsCharactersAndACopyOwnsItsOwn)
{
    const std::vector<UTF16> units = Units("Hello");
    const UTF16String borrowed(units.data(), 5);
    EXPECT_EQ(borrowed.text, units.data());
    EXPECT_FALSE(borrowed.owns);
    const UTF16String copy(borrowed);
    EXPECT_TRUE(copy.owns);
    EXPECT_NE(copy.text, units.data());
    // The copy's own buffer starts on a 16-byte boundary, which a borrowed pointer need not do.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(copy.text) % 16, 0U);
    EXPECT_TRUE(copy == borrowed);

    // A null pointer with length 3 and a valid pointer with length 0 both collapse to the one
    // empty form, null and 0. Code that reads a text therefore never meets a length without
    // characters here.
    for (const UTF16String& empty :
         {UTF16String(), UTF16String(nullptr, 3), UTF16String(units.data(), 0),
          UTF16String(static_cast<MonoString*>(nullptr))})
    {
        EXPECT_EQ(empty.text, nullptr);
        EXPECT_EQ(empty.length, 0);
        const UTF16String emptyCopy(empty);
        // Copying an empty text allocates nothing, so the copy has nothing to own.
        EXPECT_FALSE(emptyCopy.owns);
        EXPECT_TRUE(emptyCopy == UTF16String());
    }
}

TEST(UTF16StringTest, EqualityNeedsTheSameLengthAndCodeUnits)
{
    const std::vector<UTF16> hello = Units("Hello");
    const std::vector<UTF16> help = Units("Help!");
    EXPECT_FALSE(UTF16String(hello.data(), 5) == UTF16String(help.data(), 5));
    // "Hello" and "Help!" share "Hel" and part at the fourth unit, so a length of 3 makes them
    // equal and a length of 5 does not.
    EXPECT_TRUE(UTF16String(hello.data(), 3) == UTF16String(help.data(), 3));
    // Both strings start at the same address; the lengths 4 and 5 alone make them differ.
    EXPECT_FALSE(UTF16String(hello.data(), 4) == UTF16String(hello.data(), 5));
}

// A table font whose letters are as wide as their names say: 'a' 20, 'b' 10, 'c' 16, space 5,
// each glyph a box of its advance reaching 10 below the pen; lines 10 apart.
class TextMeshGenerator2Test : public FontTestBase
{
protected:
    void SetUp() override
    {
        // The negative heights let the boxes hang below the pen. The space has an advance but an
        // empty box, so it moves the pen without drawing a quad.
        font = &MakeTableFont({Glyph('a', Rectf(0.0F, 0.0F, 20.0F, -10.0F), 20.0F),
                               Glyph('b', Rectf(0.0F, 0.0F, 10.0F, -10.0F), 10.0F),
                               Glyph('c', Rectf(0.0F, 0.0F, 16.0F, -10.0F), 16.0F),
                               Glyph(' ', Rectf(), 5.0F)});
    }
    void TearDown() override
    {
        // Layouts left in the static cache would be counted by the next test, and the cache test
        // compares GetCacheSize with exact numbers.
        TextMeshGenerator2::Flush();
        FontTestBase::TearDown();
    }

    TextMeshGenerator2& Layout(const std::string& text, int anchor = 0, float wrap = 0.0F,
                               int size = 0)
    {
        // The borrowed string points into this buffer, so the text must be kept for the whole
        // test. When the outer vector grows it moves the inner vectors, and a moved vector keeps
        // its heap buffer, so earlier pointers stay valid.
        m_Texts.push_back(Units(text));
        const UTF16String borrowed(m_Texts.back().data(), static_cast<int>(text.size()));
        // The 16.0F is the distance between tab stops, which the tab cases rely on.
        return TextMeshGenerator2::Get(borrowed, font, anchor, wrap, 16.0F, size, 0);
    }
    static Vector2f Cursor(const TextMeshGenerator2& layout, int index)
    {
        return layout.GetCursorPositions()[static_cast<size_t>(index)];
    }
    static Vector3f Corner(const TextMeshGenerator2& layout, int slot, int vertex)
    {
        // The cast from the position channel to whole vertices works only while the position is
        // the first member of the interleaved Vertex. A slot is the four vertices of one code
        // unit.
        const TextMeshGenerator2::Vertex* vertices = reinterpret_cast<TextMeshGenerator2::Vertex*>(
            layout.GetMesh()->GetChannelBegin<Vector3f>(kShaderChannelVertex).GetPointer());
        return vertices[slot * 4 + vertex].position;
    }

    Font* font = nullptr;

private:
    std::vector<std::vector<UTF16>> m_Texts;
};

TEST_F(TextMeshGenerator2Test, LinesAndTheirBounds)
{
    const struct
    {
        const char* name;
        std::string text;
        float wrap;
        // One cursor more than there are code units: the last one stands behind the text, so even
        // the empty text has a cursor.
        size_t cursors;
        // Trailing spaces move the cursor but do not widen the bounds: "ab  " ends its cursor at
        // 20 + 10 + 5 + 5 = 40, yet is 30 wide. A trailing newline does add a line, so "ab\n" is
        // 20 high.
        Rectf bounds;
        int lastCursor;
        Vector2f lastPosition;
    } cases[] = {
        {"empty", "", 0.0F, 1, Rectf(0.0F, 0.0F, 0.0F, 10.0F), 0, Vector2f(0.0F, 0.0F)},
        {"trailing newline", "ab\n", 0.0F, 4, Rectf(0.0F, 0.0F, 30.0F, 20.0F), 3,
         Vector2f(0.0F, 10.0F)},
        {"trailing spaces", "ab  ", 0.0F, 5, Rectf(0.0F, 0.0F, 30.0F, 10.0F), 4,
         Vector2f(40.0F, 0.0F)},
        {"two 60-wide words at 100", "aaa aaa", 100.0F, 8, Rectf(0.0F, 0.0F, 60.0F, 20.0F), 4,
         Vector2f(0.0F, 10.0F)},
        {"a word wider than the wrap", "aaaaaab", 100.0F, 8, Rectf(0.0F, 0.0F, 100.0F, 20.0F), 5,
         Vector2f(0.0F, 10.0F)},
        {"tab from 10 to 16", "b\tb", 0.0F, 4, Rectf(0.0F, 0.0F, 26.0F, 10.0F), 2,
         Vector2f(16.0F, 0.0F)},
        {"tab from 16 to 32", "c\tb", 0.0F, 4, Rectf(0.0F, 0.0F, 42.0F, 10.0F), 2,
         Vector2f(32.0F, 0.0F)},
    };
    // At a wrap of 100, "aaa aaa" would reach 60 + 5 + 60 = 125, so the second word starts a new
    // line. "aaaaaab" has no space to break at: five letters fill exactly 100 and still fit, and
    // the sixth goes down. A pen standing on a tab stop moves on to the next, so c at 16 goes to
    // 32.
    for (const auto& c : cases)
    {
        const TextMeshGenerator2& layout = Layout(c.text, 0, c.wrap);
        EXPECT_EQ(layout.GetCursorPositions().size(), c.cursors) << c.name;
        EXPECT_EQ(layout.GetBounds(), c.bounds) << c.name << ": " << layout.GetBounds().width;
        EXPECT_EQ(Cursor(layout, c.lastCursor), c.lastPosition) << c.name;
        // The end cursor has a slot of four vertices too, so the empty text still has 4.
        EXPECT_EQ(layout.GetMesh()->GetVertexCount(), 4 * c.cursors) << c.name;
    }
    EXPECT_EQ(Layout("").GetMesh()->GetSubMesh(0).indexCount, 0U);
    // Three visible glyphs give 3 x 6 indices; the space keeps its vertices but is not drawn.
    EXPECT_EQ(Layout("ab b").GetMesh()->GetSubMesh(0).indexCount, 18U);
}

TEST_F(TextMeshGenerator2Test, AWrappedWordMovesWithItsQuadsAndCursors)
{
    const TextMeshGenerator2& layout = Layout("aaa aaa", 0, 100.0F);
    // Cursor 3 stands before the space and stays on the first line; only the word behind the space
    // is moved.
    EXPECT_EQ(Cursor(layout, 3), Vector2f(60.0F, 0.0F));
    EXPECT_EQ(Cursor(layout, 5), Vector2f(20.0F, 10.0F));
    // Slot 4 is the first letter of the moved word. Its quad spans x 0 to 20 and y 10 to 20, the
    // same shift its cursors got.
    EXPECT_EQ(Corner(layout, 4, 0), Vector3f(0.0F, 10.0F, 0.0F));
    EXPECT_EQ(Corner(layout, 4, 2), Vector3f(20.0F, 20.0F, 0.0F));
    EXPECT_EQ(Corner(layout, 6, 1), Vector3f(60.0F, 10.0F, 0.0F));

    // Right-anchored lines end at x 0, each by its own width (the trailing space left out).
    const TextMeshGenerator2& right = Layout("aaa aab", 2, 100.0F);
    // The first line is 60 wide and starts at -60. The second is 20 + 20 + 10 = 50 wide and starts
    // at -50, so its last cursor lands on 0.
    EXPECT_EQ(Cursor(right, 0), Vector2f(-60.0F, 0.0F));
    EXPECT_EQ(Cursor(right, 4), Vector2f(-50.0F, 10.0F));
    EXPECT_EQ(Cursor(right, 7), Vector2f(0.0F, 10.0F));
    EXPECT_EQ(right.GetBounds(), Rectf(-60.0F, 0.0F, 60.0F, 20.0F));
    const TextMeshGenerator2& centre = Layout("ab", 1);
    EXPECT_EQ(Cursor(centre, 0), Vector2f(-15.0F, 0.0F));
    EXPECT_EQ(centre.GetBounds(), Rectf(-15.0F, 0.0F, 30.0F, 10.0F));
}

TEST_F(TextMeshGenerator2Test, KerningMovesThePenBeforeTheGlyph)
{
    // The b of a pair starts at 20 - 3 = 17 and leaves the pen at 27. The pair "ba" has no entry
    // and stays as it is.
    font->GetKerningValues()[Font::KerningKey('a', 'b')] = -3.0F;
    const TextMeshGenerator2& layout = Layout("abab");
    EXPECT_EQ(Corner(layout, 1, 0).x, 17.0F);
    EXPECT_EQ(Cursor(layout, 2), Vector2f(27.0F, 0.0F));
    // The line's width adds advances only.
    EXPECT_EQ(layout.GetBounds().width, 60.0F);
}

TEST_F(TextMeshGenerator2Test, PlacementCursorsAndTheIndexUnderAPoint)
{
    const TextMeshGenerator2& upperRight = Layout("ab", 2);
    // Anchor 2 takes the rectangle's right edge, 10 + 200. The text's own width is not subtracted,
    // since its lines already run left from x 0.
    EXPECT_EQ(upperRight.GetTextOffset(Rectf(10.0F, 0.0F, 200.0F, 50.0F)), Vector2f(210.0F, 0.0F));
    const TextMeshGenerator2& middle = Layout("ab", 4);
    // The 10 high block is centred in 50: (50 - 10) / 2 = 20. At the bottom, anchor 6 below, it is
    // 50 - 10 = 40.
    EXPECT_EQ(middle.GetTextOffset(Rectf(0.0F, 0.0F, 100.0F, 50.0F)), Vector2f(50.0F, 20.0F));
    const TextMeshGenerator2& lowerLeft = Layout("ab", 6);
    EXPECT_EQ(lowerLeft.GetTextOffset(Rectf(0.0F, 0.0F, 100.0F, 50.0F)), Vector2f(0.0F, 40.0F));
    // An anchor outside 0 to 8 gives a zero offset, even without the rectangle's own corner at (5,
    // 5).
    EXPECT_EQ(Layout("ab", 12).GetTextOffset(Rectf(5.0F, 5.0F, 10.0F, 10.0F)),
              Vector2f(0.0F, 0.0F));

    const TextMeshGenerator2& layout = Layout("ab\nba");
    const Rectf rect(100.0F, 50.0F, 100.0F, 100.0F);
    // Index 4 follows the b of the second line, at (10, 10) in the layout, plus the rectangle's
    // corner. Indices below 0 or past the end are clamped to the first and last cursor.
    EXPECT_EQ(layout.GetCursorPosition(rect, 4), Vector2f(110.0F, 60.0F));
    EXPECT_EQ(layout.GetCursorPosition(rect, -3), Vector2f(100.0F, 50.0F));
    EXPECT_EQ(layout.GetCursorPosition(rect, 99), Vector2f(130.0F, 60.0F));
    const struct
    {
        Vector2f point;
        int index;
    } points[] = {
        {Vector2f(50.0F, 55.0F), 0},  {Vector2f(108.0F, 55.0F), 0},  {Vector2f(112.0F, 55.0F), 1},
        {Vector2f(500.0F, 55.0F), 2}, {Vector2f(104.0F, 65.0F), 3},  {Vector2f(108.0F, 65.0F), 4},
        {Vector2f(500.0F, 65.0F), 5}, {Vector2f(500.0F, 500.0F), 5}, {Vector2f(100.0F, -500.0F), 0},
    };
    // A point picks the nearer side of a glyph: the a is 20 wide, so 8 gives index 0 and 12 gives
    // index 1. A point right of a line gives that line's end, 2 and not 3 for the first line.
    // Points above or below the text use the first or last line.
    for (const auto& p : points)
        EXPECT_EQ(layout.GetCursorIndexAtPosition(rect, p.point), p.index)
            << p.point.x << ", " << p.point.y;
}

TEST_F(TextMeshGenerator2Test, TheCacheSharesLayoutsAndAgesUnusedOnes)
{
    TextMeshGenerator2& first = Layout("ab", 4);
    EXPECT_EQ(&Layout("ab", 4), &first);
    // A lookup with kAnyAnchor accepts a cached layout of the same text whatever its anchor, so no
    // third entry appears.
    EXPECT_EQ(&Layout("ab", TextMeshGenerator2::kAnyAnchor), &first);
    EXPECT_NE(&Layout("ab", 5), &first);
    EXPECT_EQ(TextMeshGenerator2::GetCacheSize(), 2);
    // With no layout of "ba" cached, kAnyAnchor makes a new one, and it is placed like an upper
    // left text.
    EXPECT_EQ(Layout("ba", TextMeshGenerator2::kAnyAnchor).GetTextOffset(Rectf(0, 0, 10, 10)),
              Vector2f(0.0F, 0.0F));

    LogCapture log;
    TextMeshGenerator2& sized = Layout("ab", 4, 0.0F, 20);
    EXPECT_EQ(&sized, &first) << "a table font shares the layout of size 0";
    EXPECT_FALSE(log.Contains("Font size and style overrides"));
    // The warning comes with the making of a layout: "ab" above was found in the cache and stayed
    // silent, while "abc" is new.
    Layout("abc", 4, 0.0F, 20);
    EXPECT_TRUE(
        log.Contains("Font size and style overrides are only supported for dynamic fonts."));

    TimeManager& time = GetTimeManager();
    for (int frame = 0; frame < 6; ++frame)
        time.Update();
    // Fetching the layout marks it as used in this frame. The other three, "ab" at anchor 5, "ba"
    // and "abc", are 6 frames old and go.
    Layout("ab", 4);
    TextMeshGenerator2::GarbageCollect();
    EXPECT_EQ(TextMeshGenerator2::GetCacheSize(), 1) << "only the layout used this frame is left";
    for (int frame = 0; frame < 5; ++frame)
        time.Update();
    // The age limit lies between these two collections: 5 unused frames keep a layout, the sixth
    // lets it go.
    TextMeshGenerator2::GarbageCollect();
    EXPECT_EQ(TextMeshGenerator2::GetCacheSize(), 1) << "5 frames unused";
    time.Update();
    TextMeshGenerator2::GarbageCollect();
    EXPECT_EQ(TextMeshGenerator2::GetCacheSize(), 0) << "6 frames unused";

    Layout("ab");
    Layout("ba");
    TextMeshGenerator2::Flush();
    EXPECT_EQ(TextMeshGenerator2::GetCacheSize(), 0);
}

TEST_F(TextMeshGenerator2Test, TextsBeyond16382CodeUnitsAreCut)
{
    const TextMeshGenerator2& layout = Layout(std::string(20000, 'b'));
    // 16382 units plus the end cursor make 16383 slots, or 65532 vertices, which 16-bit indices
    // can still address.
    EXPECT_EQ(layout.GetCursorPositions().size(), 16383U);
    EXPECT_EQ(layout.GetMesh()->GetVertexCount(), 16383U * 4);
    // Index 20000 is clamped to the end cursor, at 16382 x 10.
    EXPECT_EQ(layout.GetCursorPosition(Rectf(), 20000), Vector2f(163820.0F, 0.0F));
    EXPECT_EQ(layout.GetMesh()->GetSubMesh(0).indexCount, 16382U * 6);
}

TEST_F(TextMeshGenerator2Test, HostileWrapAndTabValuesStayFiniteOrHarmless)
{
    // A negative wrap width wraps nothing, where breaking before every glyph would stack them.
    EXPECT_EQ(Layout("ab a", 0, -5.0F).GetBounds(), Rectf(0.0F, 0.0F, 55.0F, 10.0F));
    // The values are too small, too large and unordered; a comparison with NaN is false. The
    // layout must still have its 6 + 1 cursors and answer a point with a valid index.
    for (const float wrap : {-5.0F, 1e30F, std::numeric_limits<float>::quiet_NaN()})
    {
        const TextMeshGenerator2& layout = Layout("ab a\tb", 0, wrap);
        EXPECT_EQ(layout.GetCursorPositions().size(), 7U) << wrap;
        EXPECT_GE(layout.GetCursorIndexAtPosition(Rectf(), Vector2f(15.0F, 5.0F)), 0) << wrap;
    }
    const std::vector<UTF16> text = Units("b\tb");
    // With such a tab size there is no next stop to compute, so the tab leaves the pen at 10,
    // behind the first b.
    for (const float tab : {0.0F, -16.0F, std::numeric_limits<float>::infinity()})
    {
        const TextMeshGenerator2& layout =
            TextMeshGenerator2::Get(UTF16String(text.data(), 3), font, 0, 0.0F, tab, 0, 0);
        EXPECT_EQ(Cursor(layout, 2), Vector2f(10.0F, 0.0F)) << tab;
    }
}
} // namespace
