/*
 * Checks how a GUI style picks its state, draws backgrounds, images, text, selections and cursors,
 * measures content and records its controls for lookup by text. The fixture sets up a font of
 * plain boxes and solid textures, so each expected edge can be worked out from glyph widths and
 * probed as a single pixel. Tests change the shared style, draw in a repaint frame and compare
 * probes. Colours, the enabled flag and the default font are static in the style class, so the
 * fixture sets them before a test and resets those that could leak after it.
 */
#include "Runtime/GUI/GUIStyle.h"

#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GUI/GUIControlRecord.h"
#include "Runtime/Graphics/GeneratedTextures.h"
#include "Tests/Runtime/Filters/Fonts/FontTestSupport.h"
#include "Tests/Runtime/GUI/GUIDrawTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

#include <string>
#include <vector>

namespace
{
const ColorRGBA32 kGUIStyleWhite(255, 255, 255, 255);
const ColorRGBA32 kGUIStyleBlack(0, 0, 0, 255);
const ColorRGBA32 kRed(255, 0, 0, 255);
const ColorRGBAf kOpaqueWhite(1.0F, 1.0F, 1.0F, 1.0F);

// A style on a table font whose glyphs are white boxes of their advance, 10 high below the pen:
// 'a' 20 wide, 'b' 10, 'i' 4, space 5; lines 10 apart. Drawn in the root clip of a repaint, where
// GUI coordinates are pixels from the top left.
class GUIStyleTest : public GUIDrawTest
{
protected:
    static void SetUpTestSuite()
    {
        // The base call comes first because it brings up the object model and the device.
        GUIDrawTest::SetUpTestSuite();
        builtintex::GenerateBuiltinTextures();
    }
    void SetUp() override
    {
        GUIDrawTest::SetUp();
        white = &MakeSolidTexture(kGUIStyleWhite);
        red = &MakeSolidTexture(kRed);
        // Texture coordinates that span the whole texture. With a solid white texture each glyph
        // becomes a filled box in the text colour, whose edges can be probed exactly.
        const Rectf whole(0.0F, 0.0F, 1.0F, 1.0F);
        font = &MakeTableFont(m_Objects,
                              {MakeGlyph('a', Rectf(0.0F, 0.0F, 20.0F, -10.0F), 20.0F, whole),
                               MakeGlyph('b', Rectf(0.0F, 0.0F, 10.0F, -10.0F), 10.0F, whole),
                               MakeGlyph('i', Rectf(0.0F, 0.0F, 4.0F, -10.0F), 4.0F, whole),
                               MakeGlyph(' ', Rectf(), 5.0F)});
        font->SetTexture(white);
        style.font = font;
        style.normal.textColor = kOpaqueWhite;
        // These values are static and survive from test to test, so all of them start out neutral:
        // enabled, and white tints that leave colours as they are.
        GUIStyle::SetEnabled(true);
        GUIStyle::SetColor(kOpaqueWhite);
        GUIStyle::SetBackgroundColor(kOpaqueWhite);
        GUIStyle::SetContentColor(kOpaqueWhite);
        repaint = BeginFrame(InputEvent::kRepaint);
    }
    void TearDown() override
    {
        GUIStyle::SetEnabled(true);
        GUIStyle::SetColor(kOpaqueWhite);
        // Cleared before the objects go, so that the static default does not keep referring to
        // this test's font.
        GUIStyle::SetDefaultFont(nullptr);
        GUIDrawTest::TearDown();
        m_Objects.DestroyAll();
    }

    UTF16String Text(const std::string& text)
    {
        // The characters live in m_Texts until the fixture is destroyed. When the outer vector
        // grows it moves the inner ones, which keep their buffers, so the address from data()
        // stays valid after later calls.
        m_Texts.push_back(std::vector<UTF16>(text.begin(), text.end()));
        return UTF16String(m_Texts.back().data(), static_cast<int>(text.size()));
    }
    void Draw(const Rectf& rect, const std::string& text, Texture* image = nullptr)
    {
        // All four state flags are off, so whatever is drawn through this helper uses the style's
        // normal state.
        style.Draw(rect, Text(text), image, false, false, false, false);
    }
    // Whether each probe in GUI coordinates shows its colour.
    struct Probe
    {
        int x, y;
        ColorRGBA32 color;
    };
    void ExpectPixels(const std::vector<Probe>& probes, const char* what)
    {
        for (const Probe& probe : probes)
            EXPECT_TRUE(PixelNear(GUIPixel(probe.x, probe.y), probe.color, 8))
                << what << " at " << probe.x << ", " << probe.y;
    }

    GUIStyle style;
    Texture2D* white = nullptr;
    Texture2D* red = nullptr;
    Font* font = nullptr;
    InputEvent repaint;

    // Holds the fonts from MakeTableFont. It hides the base class's private list of the same name,
    // which MakeSolidTexture fills, so the two sets are destroyed separately: the textures in the
    // base TearDown, the fonts after it.
    TestObjects m_Objects;

private:
    std::vector<std::vector<UTF16>> m_Texts;
};

TEST_F(GUIStyleTest, StatesFollowHoverFocusActiveAndTheEnabledFlag)
{
    // A state is eligible once it has a background. The focused and onHover states get none here,
    // so the rows that ask for them show which state is used in their place.
    style.hover.background = white;
    style.active.background = white;
    style.onNormal.background = red;
    const struct
    {
        const char* name;
        bool hover, active, on, focus, enabled;
        const GUIStyleState* expected;
    } cases[] = {
        {"plain", false, false, false, false, true, &style.normal},
        {"hover", true, false, false, false, true, &style.hover},
        {"hover and focus without a focused look", true, false, false, true, true, &style.hover},
        {"focus alone takes the hover look", false, false, false, true, true, &style.hover},
        {"pressed", true, true, false, false, true, &style.active},
        {"pressed without hover", false, true, false, false, true, &style.normal},
        {"disabled", true, true, false, true, false, &style.normal},
        {"on without an on hover look", true, false, true, false, true, &style.onNormal},
        {"on and disabled", true, false, true, false, false, &style.onNormal},
    };
    for (const auto& c : cases)
    {
        GUIStyle::SetEnabled(c.enabled);
        // The result is a reference to a member of the style, so comparing addresses tells which
        // state was picked even where two states look the same.
        EXPECT_EQ(&style.GetGuiStyleState(c.hover, c.active, c.on, c.focus), c.expected) << c.name;
    }
    GUIStyle::SetEnabled(true);
    // With a background of its own the focused state now wins over hover, which it did not in the
    // table above.
    style.focused.background = red;
    EXPECT_EQ(&style.GetGuiStyleState(true, false, false, true), &style.focused);
    // The hover flag is on and the hover state has a background, yet an on control goes to normal:
    // the fallback does not pass through the hover state.
    style.onNormal.background = PPtr<Texture2D>();
    EXPECT_EQ(&style.GetGuiStyleState(true, false, true, false), &style.normal)
        << "an on look falls back to normal when onNormal has no background either";
}

TEST_F(GUIStyleTest, EachRepaintRecordsItsControlsTextsAndScreenRectangles)
{
    SetGUIControlRecordEnabled(true);
    BeginGUIControlRecord();
    Draw(Rectf(0.0F, 0.0F, 10.0F, 10.0F), "Login");
    // A group moved to (20, 30): its controls are found where they are on the screen.
    GUIClip::Push(repaint, InputEvent::kRepaint, Rectf(20.0F, 30.0F, 40.0F, 30.0F),
                  Vector2f(0.0F, 0.0F), Vector2f(0.0F, 0.0F), false);
    // The blanks and the line break around the name check that the record keeps the text as given
    // while the lookup ignores them.
    Draw(Rectf(2.0F, 4.0F, 10.0F, 6.0F), " Name\n");
    // An empty field right after the label. It has no text to be found by, so it can be reached
    // only as the control after "Name".
    style.DrawWithTextSelection(Rectf(14.0F, 4.0F, 20.0F, 6.0F), Text(""), nullptr, false, false,
                                false, true, false, 0, 0, kOpaqueWhite, kOpaqueWhite);
    Draw(Rectf(0.0F, 20.0F, 10.0F, 10.0F), "Login");
    GUIClip::Pop(repaint, InputEvent::kRepaint);
    Vector2f centre;
    EXPECT_FALSE(FindGUIControl("Name", false, &centre)) << "a repaint counts once it has ended";
    EndGUIControlRecord();

    // Each control as its style drew it: the text as given, and the rectangle and texture clip
    // moved to the screen alike.
    const std::vector<RecordedGUIControl>& drawn = GetRecordedGUIControls();
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn[1].style, &style);
    EXPECT_EQ(drawn[1].state, &style.normal);
    EXPECT_EQ(drawn[1].text.size(), 6u) << "the name's blanks stay";
    // The group's origin is added to the control's: 20 + 2 and 30 + 4. The size stays 10 by 6, so
    // the centre expected below is (27, 37).
    EXPECT_EQ(drawn[1].rect, Rectf(22.0F, 34.0F, 10.0F, 6.0F));
    EXPECT_EQ(drawn[1].clip, Rectf(20.0F, 30.0F, 40.0F, 30.0F));
    EXPECT_EQ(drawn[3].clip, drawn[1].clip);

    // The second column asks for the control drawn after the named one. After "Name" comes the
    // empty field, at (34, 34) on the screen and 20 by 6, so its centre is (44, 37). "Login" was
    // drawn twice and the later one is found, at (25, 55) and not (5, 5); nothing follows it, so
    // asking for its successor fails. The last three rows show that a part of a name, another case
    // or a byte that is not valid UTF-8 matches nothing.
    const struct
    {
        const char* text;
        bool after;
        bool found;
        float x, y;
    } cases[] = {
        {"Name", false, true, 27.0F, 37.0F}, {" Name ", false, true, 27.0F, 37.0F},
        {"Name", true, true, 44.0F, 37.0F},  {"Login", false, true, 25.0F, 55.0F},
        {"Login", true, false, 0.0F, 0.0F},  {"Nam", false, false, 0.0F, 0.0F},
        {"name", false, false, 0.0F, 0.0F},  {"\xFF", false, false, 0.0F, 0.0F},
    };
    for (const auto& c : cases)
    {
        // Reset for each row, so that a centre left over from the row before cannot pass for a
        // result.
        centre = Vector2f(-1.0F, -1.0F);
        ASSERT_EQ(FindGUIControl(c.text, c.after, &centre), c.found) << c.text << c.after;
        if (c.found)
        {
            EXPECT_EQ(centre, Vector2f(c.x, c.y)) << c.text << c.after;
        }
    }

    BeginGUIControlRecord();
    Draw(Rectf(0.0F, 0.0F, 10.0F, 10.0F), "Back");
    EndGUIControlRecord();
    EXPECT_FALSE(FindGUIControl("Name", false, &centre)) << "the next repaint replaces the record";
    EXPECT_TRUE(FindGUIControl("Back", false, &centre));
    SetGUIControlRecordEnabled(false);
    EXPECT_FALSE(FindGUIControl("Back", false, &centre));
    BeginGUIControlRecord();
    Draw(Rectf(0.0F, 0.0F, 10.0F, 10.0F), "Back");
    EndGUIControlRecord();
    EXPECT_FALSE(FindGUIControl("Back", false, &centre)) << "nothing is recorded while off";
}

// A button wider than its scroll view, as a lobby row on a narrow screen, is found where it
// shows; one scrolled wholly out of view keeps its own centre.
TEST_F(GUIStyleTest, AControlPartlyClippedIsFoundAtTheCentreOfItsVisiblePart)
{
    SetGUIControlRecordEnabled(true);
    BeginGUIControlRecord();
    GUIClip::Push(repaint, InputEvent::kRepaint, Rectf(20.0F, 30.0F, 40.0F, 30.0F),
                  Vector2f(0.0F, 0.0F), Vector2f(0.0F, 0.0F), false);
    // The group is 40 wide, so of this control's 30 to 70 only 30 to 40 shows. On the screen that
    // is 50 to 60, with its middle at 55; the full rectangle would have given 70.
    Draw(Rectf(30.0F, 10.0F, 40.0F, 10.0F), "Wide");
    // Starts at 50, beyond the group's 40, so no part shows. Its own rectangle is 70 to 80 on the
    // screen, hence the centre at 75.
    Draw(Rectf(50.0F, 10.0F, 10.0F, 10.0F), "Away");
    GUIClip::Pop(repaint, InputEvent::kRepaint);
    EndGUIControlRecord();
    Vector2f centre;
    ASSERT_TRUE(FindGUIControl("Wide", false, &centre));
    EXPECT_EQ(centre, Vector2f(55.0F, 45.0F));
    ASSERT_TRUE(FindGUIControl("Away", false, &centre));
    EXPECT_EQ(centre, Vector2f(75.0F, 45.0F));
    SetGUIControlRecordEnabled(false);
}

TEST_F(GUIStyleTest, DrawSnapsEdgesAndTheSelectionDrawSnapsEachValue)
{
    style.normal.background = white;
    // The edges lie at 10.4 and 40.6 across and at 20.6 and 30.8 down. Rounding each edge gives 10
    // to 41 and 21 to 31, so column 40 and row 30 are the last ones filled.
    Draw(Rectf(10.4F, 20.6F, 30.2F, 10.2F), "");
    ExpectPixels({{10, 21, kGUIStyleWhite},
                  {40, 30, kGUIStyleWhite},
                  {9, 25, kGUIStyleBlack},
                  {41, 25, kGUIStyleBlack},
                  {20, 20, kGUIStyleBlack},
                  {20, 31, kGUIStyleBlack}},
                 "draw");
    ClearFrame();
    repaint = BeginFrame(InputEvent::kRepaint);
    // Here position and size are rounded separately: x 10, y 21, width 30, height 10. The right
    // edge falls at 40 instead of 41, so the same rectangle comes out one column narrower.
    style.DrawWithTextSelection(Rectf(10.4F, 20.6F, 30.2F, 10.2F), Text(""), nullptr, false, false,
                                false, false, false, 0, 0, kOpaqueWhite, kOpaqueWhite);
    ExpectPixels({{10, 21, kGUIStyleWhite},
                  {39, 30, kGUIStyleWhite},
                  {40, 25, kGUIStyleBlack},
                  {20, 31, kGUIStyleBlack}},
                 "selection draw");
    // A fixed width replaces the rectangle's 50 with 20; the position and the height stay as
    // given.
    style.fixedWidth = 20.0F;
    EXPECT_EQ(style.ClampRect(Rectf(1.0F, 2.0F, 50.0F, 6.0F)), Rectf(1.0F, 2.0F, 20.0F, 6.0F));
}

TEST_F(GUIStyleTest, TheBackgroundIsTintedAndHalvedWhenDisabled)
{
    style.normal.background = white;
    style.overflow.left = 2;
    // The two tints multiply: (1, 0, 1) times (1, 1, 0) leaves only red on the white texture. The
    // left overflow of 2 moves the edge from 10 to 8, so column 7 is the first one outside.
    GUIStyle::SetColor(ColorRGBAf(1.0F, 0.0F, 1.0F, 1.0F));
    GUIStyle::SetBackgroundColor(ColorRGBAf(1.0F, 1.0F, 0.0F, 1.0F));
    Draw(Rectf(10.0F, 10.0F, 20.0F, 20.0F), "");
    ExpectPixels({{8, 15, kRed}, {29, 15, kRed}, {7, 15, kGUIStyleBlack}}, "tinted with overflow");
    GUIStyle::SetEnabled(false);
    Draw(Rectf(40.0F, 10.0F, 20.0F, 20.0F), "");
    // Half alpha over opaque black gives red 0.5, or 128. The alpha channel is blended the same
    // way: 0.5 x 0.5 + 1 x 0.5 = 0.75, or 191.
    ExpectPixels({{45, 15, ColorRGBA32(128, 0, 0, 191)}}, "disabled");
}

TEST_F(GUIStyleTest, TextShowsItsGlyphsAndAnImageLeftOfItIsFittedWithAGap)
{
    Draw(Rectf(4.0F, 4.0F, 60.0F, 20.0F), "ab");
    // From x 4 the 'a' covers 4 to 24 and the 'b' 24 to 34, and the line covers rows 4 to 14, so
    // column 35 and row 16 are just outside.
    ExpectPixels({{5, 8, kGUIStyleWhite},
                  {30, 8, kGUIStyleWhite},
                  {35, 8, kGUIStyleBlack},
                  {5, 16, kGUIStyleBlack}},
                 "text");

    ClearFrame();
    repaint = BeginFrame(InputEvent::kRepaint);
    style.padding = RectOffset{0, 0, 0, 0};
    Texture2D& big = MakeSolidTexture(kRed, 64);
    // The 64 x 64 image in a 32-high area is drawn 32 x 32; the text starts a pixel after it.
    Draw(Rectf(0.0F, 0.0F, 64.0F, 32.0F), "i", &big);
    // The image takes columns 0 to 31, column 32 is the gap, and the 4 wide 'i' takes 33 to 36.
    // Row 12 also shows that the 10 high line does not sit at the top of the area, where it would
    // end at row 9.
    ExpectPixels({{0, 0, kRed},
                  {31, 31, kRed},
                  {32, 12, kGUIStyleBlack},
                  {33, 12, kGUIStyleWhite},
                  {36, 12, kGUIStyleWhite},
                  {37, 12, kGUIStyleBlack}},
                 "image left");
}

TEST_F(GUIStyleTest, ContentIsPlacedByImagePositionAndAlignment)
{
    Texture2D& image = MakeSolidTexture(kRed, 8);
    // Positions follow from the free space in the 64 by 64 area. Centred, the 8 wide image starts
    // at (64 - 8) / 2 = 28 and the 4 wide 'i' at 30, below the image from row 8. At the lower
    // right the image starts at 64 - 8 = 56. In the middle the 10 high line starts at (64 - 10) /
    // 2 = 27. The black probes also check that the part left out, text or image, is not drawn.
    const struct
    {
        const char* name;
        int imagePosition;
        int alignment;
        std::vector<Probe> probes;
    } cases[] = {
        {"image above, centred",
         1,
         1,
         {{28, 0, kRed},
          {35, 7, kRed},
          {27, 4, kGUIStyleBlack},
          {30, 8, kGUIStyleWhite},
          {33, 17, kGUIStyleWhite},
          {29, 12, kGUIStyleBlack},
          {34, 12, kGUIStyleBlack}}},
        {"image only, lower right",
         2,
         8,
         {{56, 56, kRed}, {63, 63, kRed}, {55, 60, kGUIStyleBlack}, {2, 2, kGUIStyleBlack}}},
        {"text only, middle left",
         3,
         3,
         {{0, 27, kGUIStyleWhite},
          {3, 36, kGUIStyleWhite},
          {0, 26, kGUIStyleBlack},
          {0, 37, kGUIStyleBlack},
          {10, 30, kGUIStyleBlack}}},
    };
    for (const auto& c : cases)
    {
        ClearFrame();
        repaint = BeginFrame(InputEvent::kRepaint);
        style.imagePosition = c.imagePosition;
        style.alignment = c.alignment;
        Draw(Rectf(0.0F, 0.0F, 64.0F, 64.0F), "i", &image);
        ExpectPixels(c.probes, c.name);
    }
}

TEST_F(GUIStyleTest, ClippingCutsTextAtTheContentAreaShiftedByTheOffsets)
{
    for (const int clipping : {1, 0})
    {
        ClearFrame();
        repaint = BeginFrame(InputEvent::kRepaint);
        style.clipping = clipping;
        // Moves the clip area from 10 to 25 over to 12 to 27. Column 26 therefore shows although
        // it lies outside the unshifted area, and column 28 is cut.
        style.clipOffset = Vector2f(2.0F, 0.0F);
        Draw(Rectf(10.0F, 10.0F, 15.0F, 20.0F), "aa");
        // Drawing may narrow the clip rectangle for the text; afterwards it must be the root clip
        // again, or later controls would be cut as well.
        const Rectf restored = GUIStyle::GetGUIClipRect();
        EXPECT_EQ(restored, Rectf(-10000.0F, -10000.0F, 40000.0F, 40000.0F)) << clipping;
        const ColorRGBA32 beyond = clipping != 0 ? kGUIStyleBlack : kGUIStyleWhite;
        ExpectPixels({{12, 15, kGUIStyleWhite},
                      {26, 15, kGUIStyleWhite},
                      {28, 15, beyond},
                      {45, 15, beyond}},
                     clipping != 0 ? "clipped" : "overflowing");
    }
}

TEST_F(GUIStyleTest, SelectionsCursorsAndTheCompositionUnderline)
{
    // The text itself is transparent here, so that what lies under it shows.
    style.normal.textColor = ColorRGBAf(1.0F, 1.0F, 1.0F, 0.0F);
    const Rectf field(0.0F, 0.0F, 40.0F, 30.0F);
    style.wordWrap = true;
    const ColorRGBAf red(1.0F, 0.0F, 0.0F, 1.0F);
    // "ab ab" wraps at 40: "ab" (30 wide) and "ab" below it; the selection from 1 to 4 ends the
    // first line at the content's edge and starts the second at its left.
    style.DrawWithTextSelection(field, Text("ab ab"), nullptr, false, false, false, true, false, 1,
                                4, kOpaqueWhite, red);
    // On the first line the selection starts after the 20 wide 'a' and runs to the edge at 40. The
    // second line starts at index 3, so up to index 4 only its 'a' is covered. Column 20 is still
    // red there, one pixel beyond the glyph's own 0 to 19.
    ExpectPixels({{21, 5, kRed},
                  {39, 5, kRed},
                  {10, 5, kGUIStyleBlack},
                  {0, 15, kRed},
                  {20, 15, kRed},
                  {21, 15, kGUIStyleBlack},
                  {0, 25, kGUIStyleBlack}},
                 "two lines");
    EXPECT_EQ(style.GetCursorPixelPosition(field, Text("ab ab"), nullptr, 3),
              Vector2f(0.0F, 10.0F));
    // The point is on the second line, which starts at index 3. Its x of 22 is nearer to the
    // boundary at 20, before the 'b', than to the one at 30, so the index is 4.
    EXPECT_EQ(style.GetCursorStringIndex(field, Text("ab ab"), nullptr, Vector2f(22.0F, 12.0F)), 4);

    ClearFrame();
    repaint = BeginFrame(InputEvent::kRepaint);
    style.wordWrap = false;
    // The cursor at the end of a text that fills its rectangle stays a pixel inside.
    style.DrawWithTextSelection(Rectf(0.0F, 0.0F, 30.0F, 10.0F), Text("ab"), nullptr, false, false,
                                false, true, false, 2, 2, red, red);
    ExpectPixels({{29, 5, kRed}, {30, 5, kGUIStyleBlack}}, "cursor at the end");

    ClearFrame();
    repaint = BeginFrame(InputEvent::kRepaint);
    GUIStyle::SetEnabled(false);
    style.DrawWithTextSelection(field, Text("ab ab"), nullptr, false, false, false, true, false, 1,
                                4, kOpaqueWhite, red);
    style.DrawCursor(Rectf(0.0F, 10.0F, 40.0F, 10.0F), Text("ab"), nullptr, 1, red);
    // Without wrapping, the selection would cover 20 to 55 on the first line, and the cursor at
    // index 1 would stand at x 20 in the lower rectangle. Both probes would be red if the disabled
    // flag were ignored.
    ExpectPixels({{32, 5, kGUIStyleBlack}, {20, 15, kGUIStyleBlack}},
                 "no selection or cursor when disabled");
    GUIStyle::SetEnabled(true);

    // Lines 20 apart put the underline, at 0.95 of the line and one pixel thick, below the glyphs.
    ClearFrame();
    repaint = BeginFrame(InputEvent::kRepaint);
    Font& tall = MakeTableFont(
        m_Objects,
        {MakeGlyph('a', Rectf(0.0F, 0.0F, 20.0F, -10.0F), 20.0F, Rectf(0.0F, 0.0F, 1.0F, 1.0F)),
         MakeGlyph('b', Rectf(0.0F, 0.0F, 10.0F, -10.0F), 10.0F, Rectf(0.0F, 0.0F, 1.0F, 1.0F))},
        20.0F);
    tall.SetTexture(white);
    style.font = &tall;
    // The cursor and selection colours passed below are white, so a red underline shows that it
    // takes the text colour.
    style.normal.textColor = red;
    style.DrawWithTextSelection(Rectf(0.0F, 20.0F, 60.0F, 30.0F), Text("abab"), nullptr, false,
                                false, false, true, true, 0, 2, kOpaqueWhite, kOpaqueWhite);
    // The line starts at row 20 and 0.95 x 20 = 19 puts the underline at 39, so the row ending
    // there, 38, is probed. Indices 0 to 2 cover "ab", 30 wide: column 29 is underlined and 35 is
    // not. Row 34 lies between the glyphs, which end at 30, and the underline.
    ExpectPixels({{5, 25, kRed},
                  {5, 38, kRed},
                  {29, 38, kRed},
                  {35, 38, kGUIStyleBlack},
                  {5, 34, kGUIStyleBlack}},
                 "underline");
}

TEST_F(GUIStyleTest, MeasuringFollowsTheContentAndTheFixedSizes)
{
    // Adds 2 + 3 = 5 to each width and 4 + 5 = 9 to each height. The four values differ, so a
    // mix-up of sides would change the sums.
    style.padding = RectOffset{2, 3, 4, 5};
    Texture2D& image = MakeSolidTexture(kRed, 8);
    // "ab" is 30 by 10 and the image 8 by 8. Side by side the widths add up and the larger height
    // counts: 30 + 8 + 5 = 43 and 10 + 9 = 19, without the pixel of gap that drawing leaves.
    // Stacked, the heights add up: 10 + 8 + 9 = 27. Empty text still takes one line, so its height
    // is 19 too.
    const struct
    {
        const char* name;
        int imagePosition;
        std::string text;
        Texture* image;
        Vector2f size;
    } cases[] = {
        {"text", 0, "ab", nullptr, Vector2f(35.0F, 19.0F)},
        {"image left", 0, "ab", &image, Vector2f(43.0F, 19.0F)},
        {"image above", 1, "ab", &image, Vector2f(35.0F, 27.0F)},
        {"image only", 2, "ab", &image, Vector2f(13.0F, 17.0F)},
        {"text only", 3, "ab", &image, Vector2f(35.0F, 19.0F)},
        {"empty", 0, "", nullptr, Vector2f(5.0F, 19.0F)},
    };
    for (const auto& c : cases)
    {
        style.imagePosition = c.imagePosition;
        EXPECT_EQ(style.CalcSize(Text(c.text), c.image), c.size) << c.name;
    }
    style.imagePosition = 0;
    style.fixedWidth = 100.0F;
    // The fixed width is the final one: the padding is not added to the 100, and the height is
    // still measured from the text.
    EXPECT_EQ(style.CalcSize(Text("ab"), nullptr), Vector2f(100.0F, 19.0F));
    float low = 0.0F, high = 0.0F;
    style.CalcMinMaxWidth(Text("ab"), nullptr, &low, &high);
    EXPECT_EQ(low, 100.0F);
    EXPECT_EQ(high, 100.0F);
    // Zero means that no size is fixed. Each fixed size is switched off again so that it does not
    // override the measurements that follow.
    style.fixedWidth = 0.0F;
    style.fixedHeight = 7.0F;
    EXPECT_EQ(style.CalcHeight(Text("ab"), nullptr, 10.0F), 7.0F);
    style.fixedHeight = 0.0F;

    style.wordWrap = true;
    // Of the 45 available, 5 go to the padding. "ab ab" needs 65 and does not fit in 40, so each
    // word gets a line: 3 x 10 + 9 = 39.
    EXPECT_EQ(style.CalcHeight(Text("ab ab ab"), nullptr, 45.0F), 39.0F) << "three lines";
    EXPECT_EQ(style.CalcHeight(Text(""), nullptr, 45.0F), 19.0F);
    style.CalcMinMaxWidth(Text("aa ab"), &image, &low, &high);
    // The image's 8 and the padding's 5 are added to both limits. The text's share of the lower
    // one, 32, is less than its widest word, "aa" at 40.
    EXPECT_EQ(low, 32.0F + 8.0F + 5.0F);
    // The upper limit takes the text on a single line: 40 for "aa", 5 for the space and 30 for
    // "ab" make 75.
    EXPECT_EQ(high, 75.0F + 8.0F + 5.0F);
    EXPECT_EQ(style.GetLineHeight(), 10.0F);
}

TEST_F(GUIStyleTest, AnImageOnlyStyleWithTooMuchPaddingDrawsNoImage)
{
    style.imagePosition = 2;
    // The sides take 40 of the 30 available, which leaves a content width of -10. The probes run
    // across the rectangle and to its upper left, where an image drawn with a negative width could
    // turn up.
    style.padding = RectOffset{20, 20, 0, 0};
    Texture2D& image = MakeSolidTexture(kRed, 8);
    Draw(Rectf(10.0F, 10.0F, 30.0F, 30.0F), "", &image);
    ExpectPixels({{15, 15, kGUIStyleBlack},
                  {25, 25, kGUIStyleBlack},
                  {35, 35, kGUIStyleBlack},
                  {5, 5, kGUIStyleBlack}},
                 "negative image");
}

TEST_F(GUIStyleTest, TextWithoutAGlyphTextureDrawsNothing)
{
    // The font still has its glyphs and their sizes. Without a texture they must be left out, not
    // drawn as untextured boxes.
    font->SetTexture(PPtr<Texture>());
    Draw(Rectf(0.0F, 0.0F, 60.0F, 20.0F), "ab");
    ExpectPixels({{5, 5, kGUIStyleBlack}, {25, 5, kGUIStyleBlack}}, "no boxes");
}

TEST_F(GUIStyleTest, WithoutAnyFontTheDefaultFontIsReported)
{
    style.font = PPtr<Font>();
    GUIStyle::SetDefaultFont(nullptr);
    // Created before the first font lookup, so that the message from it is captured.
    LogCapture log;
    EXPECT_EQ(style.GetCurrentFont(), nullptr);
    EXPECT_TRUE(log.Contains("Couldn't load default font or font material!"));
    // With no font to ask, line height and text size come out as zero instead of failing, so
    // layout code can still call them.
    EXPECT_EQ(style.GetLineHeight(), 0.0F);
    EXPECT_EQ(style.CalcSize(Text("ab"), nullptr), Vector2f(0.0F, 0.0F));
    // The style's own font is still empty, so the lookup now reaches the default. TearDown clears
    // this static again.
    GUIStyle::SetDefaultFont(font);
    EXPECT_EQ(style.GetCurrentFont(), font);
}
} // namespace
