/*
 * Checks how a GUI text is stored, which font and material it resolves to, where its screen
 * rectangle lies and which pixels it draws. The fixture supplies two kinds of font: one with a
 * fixed glyph table, whose sizes give exact pixel results, and a default-made one for text scaled
 * to the viewport. Most tests build a text from one of these, ask GetScreenRect for its rectangle
 * with a given camera rectangle, and compare that or the drawn pixels. LogCapture objects are
 * created before the calls whose messages they check.
 */
#include "Runtime/Camera/GUIText.h"

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Graphics/Transform.h"
#include "Tests/Runtime/BaseClasses/ObjectTransfers.h"
#include "Tests/Runtime/Camera/GUITestSupport.h"
#include "Tests/Runtime/Filters/Fonts/FontTestSupport.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
using namespace test_colors;

class GUITextTest : public GUITestBase
{
protected:
    // The fonts are held in m_Fonts and not passed to Keep, so they need a release of their own.
    // It follows the base's teardown, which still finds the fonts alive.
    void TearDown() override
    {
        GUITestBase::TearDown();
        m_Fonts.DestroyAll();
    }

    // 'a'-'z' 10 units wide and high, advancing 10, drawn with a material showing white texels.
    Font& TableFont()
    {
        std::vector<Font::CharacterInfo> glyphs;
        // Only lower case letters have glyphs, so texts drawn with this font should keep to them.
        // With an advance of 10, "ab" measures 20 units.
        for (int c = 'a'; c <= 'z'; ++c)
            glyphs.push_back(MakeGlyph(c, Rectf(0.0F, 0.0F, 10.0F, -10.0F), 10.0F));
        Font& font = MakeTableFont(m_Fonts, glyphs);
        Vektu::Material& material = MakeMaterial(MakeShader(kTestCopyShader));
        // With white in every texel, a glyph shows white whatever part of the texture its
        // coordinates pick.
        material.SetTexture(ShadeForm::FastPropertyName("_MainTex"), &MakeTexture(2, 2, {kWhite}));
        font.SetMaterial(&material);
        return font;
    }
    Font& GridFont() { return m_Fonts.Make<Font>(); }

    GUIText& MakeText(Font& font, const std::string& text, const Vector3f& position)
    {
        GUIText& element = MakeGUIText("text", text, position);
        element.SetFont(&font);
        return element;
    }

private:
    TestObjects m_Fonts;
};

TEST_F(GUITextTest, TheStoredRecordIsVersionThreeWithItsDefaults)
{
    GUIText& text = MakeGUIText("text", "", Vector3f(0.0F, 0.0F, 0.0F));
    // Puts the fields at their defaults, which the checks of line spacing, tab size and pixel
    // correction at the end rely on.
    text.Reset();
    const TypeTree tree = DescribeObject(text);
    EXPECT_EQ(tree.m_Version, 3);
    std::vector<std::pair<std::string, std::string>> names = ChildNames(tree);
    // Drops the two entries that precede the text's own fields. The erase needs at least two names
    // in the list.
    names.erase(names.begin(), names.begin() + 2);
    EXPECT_EQ(names, (std::vector<std::pair<std::string, std::string>>{
                         {"m_Text", "string"},
                         {"m_Anchor", "SInt16"},
                         {"m_Alignment", "SInt16"},
                         {"m_PixelOffset", "Vector2f"},
                         {"m_LineSpacing", "float"},
                         {"m_TabSize", "float"},
                         {"m_Font", "PPtr<Font>"},
                         {"m_Material", "PPtr<Material>"},
                         {"m_FontSize", "int"},
                         {"m_FontStyle", "int"},
                         {"m_PixelCorrect", "bool"},
                     }));
    int child = 0;
    for (const TypeTree& field : tree.m_Children)
    {
        // Counts from the start of the whole tree, including the two entries dropped from names
        // above. Children 2 to 4 are therefore m_Text, m_Anchor and m_Alignment.
        const bool simpleView = child >= 2 && child <= 4;
        EXPECT_EQ((field.m_MetaFlags & kMetaSimpleView) != 0, simpleView) << child;
        ++child;
    }
    EXPECT_EQ(text.GetLineSpacing(), 1.0F);
    EXPECT_EQ(text.GetTabSize(), 4.0F);
    EXPECT_TRUE(text.GetPixelCorrect());
}

TEST_F(GUITextTest, WithoutAFontOrMaterialTheBuiltinFontIsNeededAndItsAbsenceReported)
{
    LogCapture log;
    GUIText& text = MakeGUIText("text", "ab", Vector3f(0.5F, 0.5F, 0.0F));
    EXPECT_EQ(text.GetFontAndMaterial(), (std::pair<Font*, Vektu::Material*>(nullptr, nullptr)));
    EXPECT_TRUE(log.Contains("Couldn't load default font!")) << log.Console();
    // A text with no font to measure it gets an empty rectangle, although its string is not empty.
    EXPECT_EQ(text.GetScreenRect(Rectf(0, 0, 64, 64)), Rectf(0, 0, 0, 0));

    Font& font = TableFont();
    text.SetFont(&font);
    // The text has no material of its own, so the second half of the pair falls back to the one
    // set on the font.
    EXPECT_EQ(text.GetFontAndMaterial().second, font.GetMaterial()) << "the font's material";
}

TEST_F(GUITextTest, SizeAndStyleOverridesOnAFontThatIsNotDynamicAreReportedAndCleared)
{
    LogCapture log;
    GUIText& text = MakeText(TableFont(), "ab", Vector3f(0.5F, 0.5F, 0.0F));
    text.SetFontSize(12);
    text.SetFontStyle(1);
    // Called for its side effect: measuring the text is what reports the overrides and sets them
    // back to 0. The rectangle itself is not used.
    text.GetScreenRect(Rectf(0, 0, 64, 64));
    EXPECT_TRUE(log.Contains("Font size and style overrides are only supported for dynamic fonts."))
        << log.Console();
    EXPECT_EQ(text.GetFontSize(), 0);
    EXPECT_EQ(text.GetFontStyle(), 0);
}

TEST_F(GUITextTest, APixelCorrectTextIsAnchoredAtWholePixelsAndMovedByItsOffset)
{
    // The window has the same size as the camera rectangle below, so one pixel means the same in
    // both.
    GetRenderManager().SetWindowRect(Rectf(0.0F, 0.0F, 480.0F, 320.0F));
    GUIText& text = MakeText(TableFont(), "ab", Vector3f(0.5F, 0.5F, 0.0F));
    const Rectf camera(0.0F, 0.0F, 480.0F, 320.0F);
    const Rectf rect = text.GetScreenRect(camera);
    EXPECT_EQ(rect.x, 240.0F);
    // y grows upwards, so y + height is the top edge. The anchor sits at 0.5 * 320 = 160 and the
    // text hangs below it.
    EXPECT_EQ(rect.y + rect.height, 160.0F) << "the upper left anchor";
    EXPECT_EQ(rect.width, 20.0F) << "the font's own pixel size";

    // The offset is rounded to the nearest whole pixel: 3.4 becomes 3 and -2.6 becomes -3, where
    // cutting the fraction would give -2.
    text.SetPixelOffset(Vector2f(3.4F, -2.6F));
    const Rectf moved = text.GetScreenRect(camera);
    EXPECT_EQ(moved.x, rect.x + 3.0F);
    EXPECT_EQ(moved.y, rect.y - 3.0F);
    EXPECT_EQ(moved.width, rect.width);
}

TEST_F(GUITextTest, ATextThatIsNotPixelCorrectIsScaledToViewportUnits)
{
    GetRenderManager().SetWindowRect(Rectf(0.0F, 0.0F, 480.0F, 320.0F));
    GUIText& text = MakeText(GridFont(), "a", Vector3f(0.25F, 0.5F, 0.0F));
    text.SetPixelCorrect(false);
    const Rectf camera(0.0F, 0.0F, 480.0F, 320.0F);
    const Rectf rect = text.GetScreenRect(camera);
    // That makes 24 pixels. The width follows the camera's width here, unlike that of a
    // pixel-correct text.
    EXPECT_FLOAT_EQ(rect.width, 0.05F * 480.0F) << "a unit glyph is 0.05 viewport units wide";
    // The offset still counts in pixels for a scaled text: 48 moves it by 48 pixels, a tenth of
    // the camera's width.
    text.SetPixelOffset(Vector2f(48.0F, 32.0F));
    const Rectf moved = text.GetScreenRect(camera);
    EXPECT_FLOAT_EQ(moved.x, rect.x + 48.0F);
    EXPECT_FLOAT_EQ(moved.y, rect.y + 32.0F);
}

TEST_F(GUITextTest, APixelCorrectTextShowsItsGlyphsAtItsRectangle)
{
    GUIText& text = MakeText(TableFont(), "a", Vector3f(0.25F, 0.5F, 0.0F));
    const Rectf camera(0.0F, 0.0F, 64.0F, 64.0F);
    // The text starts at x = 0.25 * 64 = 16, and at 36 with the second offset. Drawing at both
    // places shows that the drawn glyphs move together with the rectangle that GetScreenRect
    // reports.
    for (const Vector2f offset : {Vector2f(0.0F, 0.0F), Vector2f(20.0F, -10.0F)})
    {
        text.SetPixelOffset(offset);
        const Rectf rect = text.GetScreenRect(camera);
        DrawFrame();
        const int cx = static_cast<int>(rect.x + rect.width * 0.5F);
        const int cy = static_cast<int>(rect.y + rect.height * 0.5F);
        EXPECT_TRUE(PixelNear(Pixel(cx, cy), kWhite, 2)) << offset.x;
        EXPECT_TRUE(PixelNear(Pixel(static_cast<int>(rect.x) - 1, cy), kBlack, 2)) << offset.x;
        // The column at x + width is the first one past the right edge, just as x - 1 is the last
        // one before the left edge.
        EXPECT_TRUE(PixelNear(Pixel(static_cast<int>(rect.x + rect.width), cy), kBlack, 2));
    }
}

TEST_F(GUITextTest, AnEmptyTextDrawsNothingAndHasAZeroRectangle)
{
    GUIText& text = MakeText(TableFont(), "", Vector3f(0.5F, 0.5F, 0.0F));
    EXPECT_EQ(text.GetScreenRect(Rectf(0, 0, 64, 64)), Rectf(0, 0, 0, 0));
    DrawFrame();
    EXPECT_TRUE(PixelNear(Pixel(32, 32), kBlack, 2));
}
} // namespace
