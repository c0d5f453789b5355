/*
 * Checks a flare asset's default values and stored fields, the image rectangles of each texture
 * layout, and the quads the asset writes for its elements. Most tests shape one element and pass a
 * light position, a brightness and a light colour to Quads(), which returns the raw vertices, so
 * position, colour and texture coordinates are compared without drawing. Positions are relative to
 * the camera, with negative z ahead of it.
 */
#include "Runtime/Camera/Flare.h"

#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Filters/Misc/LineBuilder.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tests/Runtime/Misc/SettingsTestSupport.h"
#include "Tests/Support/Runtime/RenderLoopForTests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class FlareTest : public RenderLoopTestBase
{
protected:
    // A reset flare asset whose one element the test shapes.
    Flare& MakeFlare()
    {
        Flare* flare = CreateObjectFromCode<Flare>();
        Keep(*flare);
        return *flare;
    }

    // WriteElements gets a bare pointer and no size, so the buffer must hold four vertices for
    // each element before the call: one element needs 4, two need 8.
    std::vector<StripVertex> Quads(Flare& flare, const Vector3f& position, float brightness,
                                   const ColorRGBAf& light = ColorRGBAf(1, 1, 1, 1))
    {
        std::vector<StripVertex> vertices(flare.GetElements().size() * 4);
        flare.WriteElements(position, brightness, light, vertices.data());
        return vertices;
    }
};

::testing::AssertionResult RectNear(const Flare::ImageRect& actual,
                                    const Flare::ImageRect& expected)
{
    // Far below the half texels of 0.01 and 0.02 used by the layout test, so a missing inset
    // cannot pass as rounding.
    const float kNear = 1e-6F;
    if (std::abs(actual.u0 - expected.u0) < kNear && std::abs(actual.u1 - expected.u1) < kNear &&
        std::abs(actual.s0 - expected.s0) < kNear && std::abs(actual.s1 - expected.s1) < kNear)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "u " << actual.u0 << " to " << actual.u1 << ", s "
                                         << actual.s0 << " to " << actual.s1;
}

TEST_F(FlareTest, TheAssetResetsToOneElementAndStoresItsFieldsInOrder)
{
    Flare& flare = MakeFlare();
    ASSERT_EQ(flare.GetElements().size(), 1U);
    const Flare::FlareElement& element = flare.GetElements()[0];
    EXPECT_EQ(element.m_ImageIndex, 0U);
    EXPECT_EQ(element.m_Size, 0.5F);
    EXPECT_EQ(element.m_Color, ColorRGBAf(1, 1, 1, 0));
    EXPECT_TRUE(element.m_UseLightColor && element.m_Zoom && element.m_Fade);
    EXPECT_FALSE(element.m_Rotate);
    EXPECT_TRUE(flare.GetUseFog());
    EXPECT_EQ(flare.GetTextureLayout(), 0);
    // The list is compared in order, so moving, renaming or adding a stored field fails here.
    EXPECT_EQ(
        FieldLines(DescribeObject(flare)),
        (std::vector<std::string>{"m_Name string", "m_FlareTexture PPtr<Texture>",
                                  "m_TextureLayout int", "m_Elements vector", "m_UseFog bool"}));

    // The values written from here on differ from the defaults checked above, so a field lost on
    // the way through storage would show up in the copy.
    flare.GetElements()[0].m_Rotate = true;
    // Growing the vector can move its elements, so the reference taken earlier is not used after
    // this; elements are looked up by index.
    flare.GetElements().push_back(Flare::FlareElement());
    flare.GetElements()[1].m_ImageIndex = 3;
    flare.GetElements()[1].m_Position = 0.75F;
    flare.SetTextureLayout(4);
    flare.SetUseFog(false);
    Flare& copy = *NewObject<Flare>();
    ReadObject(copy, WriteObject(flare));
    ASSERT_EQ(copy.GetElements().size(), 2U);
    EXPECT_TRUE(copy.GetElements()[0].m_Rotate);
    EXPECT_EQ(copy.GetElements()[1].m_ImageIndex, 3U);
    EXPECT_EQ(copy.GetElements()[1].m_Position, 0.75F);
    EXPECT_EQ(copy.GetTextureLayout(), 4);
    EXPECT_FALSE(copy.GetUseFog());
    // The copy was never passed to Keep(), so the test destroys it itself.
    DestroySingleObject(&copy);
}

TEST_F(FlareTest, EachLayoutCutsItsImagesPulledInByHalfATexel)
{
    // The two insets differ, so swapping the horizontal and vertical one would be noticed.
    const float hx = 0.01F;
    const float hy = 0.02F;
    // A rectangle is listed as u0, u1, s0, s1, with s counted from the top of the texture
    // downwards.
    struct Case
    {
        int layout, image;
        Flare::ImageRect expected;
    };
    // In the grids, images run left to right and then down. Layout 4 has three columns, so image 5
    // is in column 5 % 3 = 2 and row 5 / 3 = 1: u from 2/3 to 1, s from 1/3 to 2/3. In layout 1
    // the small images start at number 3 and stand in two columns, so image 10 is the eighth:
    // column 1, row 3, with s starting at 0.5 + 3 * 0.125 = 0.875.
    const Case cases[] = {
        // One large image over the top half, four small ones in two rows below.
        {0, 0, {hx, 1 - hx, hy, 0.5F - hy}},
        {0, 1, {hx, 0.5F - hx, 0.5F + hy, 0.75F - hy}},
        {0, 2, {0.5F + hx, 1 - hx, 0.5F + hy, 0.75F - hy}},
        {0, 3, {hx, 0.5F - hx, 0.75F + hy, 1 - hy}},
        // One large, two medium on the left, eight small on the right; the outer edges stay.
        {1, 0, {0, 1 - hx, 0, 0.5F - hy}},
        {1, 1, {0, 0.5F - hx, 0.5F, 0.75F - hy}},
        {1, 2, {0, 0.5F - hx, 0.75F, 1 - hy}},
        {1, 3, {0.5F + hx, 0.75F - hx, 0.5F + hy, 0.625F - hy}},
        {1, 10, {0.75F + hx, 1 - hx, 0.875F + hy, 1 - hy}},
        // Square grids.
        {2, 0, {hx, 1 - hx, hy, 1 - hy}},
        {3, 3, {0.5F + hx, 1 - hx, 0.5F + hy, 1 - hy}},
        {4, 5, {2.0F / 3 + hx, 1 - hx, 1.0F / 3 + hy, 2.0F / 3 - hy}},
        {5, 5, {0.25F + hx, 0.5F - hx, 0.25F + hy, 0.5F - hy}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("layout " + std::to_string(c.layout) + ", image " + std::to_string(c.image));
        EXPECT_TRUE(RectNear(Flare::GetImageRect(c.layout, c.image, hx, hy), c.expected));
    }
}

TEST_F(FlareTest, ElementsSitOnTheLineToTheScreenCentreSizedByDepthAndBrightness)
{
    Flare& flare = MakeFlare();
    flare.SetUseFog(false);
    Flare::FlareElement& element = flare.GetElements()[0];
    element.m_Size = 1.0F;
    // The centre is the light's x and y times (1 - position): for a light at (2, 1), position 0.5
    // gives (1, 0.5) and position 2 gives (-2, -1), on the far side of the screen centre. Depth
    // stays the same.
    struct Case
    {
        const char* name;
        Vector3f light;
        float position;
        bool zoom, rotate;
        float brightness;
        // Centre and the first vertex's offset from it.
        Vector3f centre;
        float dx, dy;
    };
    // At depth -10 the half size is -0.1 (times the brightness when zooming).
    const Case cases[] = {
        {"at the light", Vector3f(2, 1, -10), 0.0F, false, false, 0.5F, Vector3f(2, 1, -10), 0.1F,
         0.1F},
        {"at the screen centre", Vector3f(2, 1, -10), 1.0F, false, false, 0.5F, Vector3f(0, 0, -10),
         0.1F, 0.1F},
        {"half way", Vector3f(2, 1, -10), 0.5F, false, false, 0.5F, Vector3f(1, 0.5F, -10), 0.1F,
         0.1F},
        {"beyond the centre", Vector3f(2, 1, -10), 2.0F, false, false, 0.5F, Vector3f(-2, -1, -10),
         0.1F, 0.1F},
        {"zooming", Vector3f(2, 1, -10), 0.0F, true, false, 0.5F, Vector3f(2, 1, -10), 0.05F,
         0.05F},
        {"turned towards the light", Vector3f(3, 4, -10), 0.0F, false, true, 1.0F,
         Vector3f(3, 4, -10), 0.084F, 0.112F},
        {"turned, straight ahead", Vector3f(0, 0, -10), 0.0F, false, true, 1.0F,
         Vector3f(0, 0, -10), 0.14F, 0.0F},
    };
    // Turned quads use a half size of 0.14 instead of 0.1, laid along the direction of the light.
    // For (3, 4) that direction is (0.6, 0.8), giving offsets of 0.084 and 0.112. A light straight
    // ahead has no direction, and the x axis stands in for it, giving 0.14 and 0.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        element.m_Position = c.position;
        element.m_Zoom = c.zoom;
        element.m_Rotate = c.rotate;
        const std::vector<StripVertex> quad = Quads(flare, c.light, c.brightness);
        // Vertex 0 is the centre less (a, b), vertex 2 the centre plus (a, b).
        EXPECT_NEAR(quad[0].vert.x, c.centre.x + c.dx, 1e-5F);
        EXPECT_NEAR(quad[0].vert.y, c.centre.y + c.dy, 1e-5F);
        EXPECT_NEAR(quad[2].vert.x, c.centre.x - c.dx, 1e-5F);
        EXPECT_NEAR(quad[2].vert.y, c.centre.y - c.dy, 1e-5F);
        // Vertex 1 is the offset of vertex 0 turned by a quarter: (dx, dy) becomes (-dy, dx). This
        // keeps the quad square at any rotation.
        EXPECT_NEAR(quad[1].vert.x, c.centre.x - c.dy, 1e-5F);
        EXPECT_NEAR(quad[1].vert.y, c.centre.y + c.dx, 1e-5F);
        for (const StripVertex& vertex : quad)
            EXPECT_EQ(vertex.vert.z, c.centre.z);
    }
}

TEST_F(FlareTest, TheColourTakesTheLightsColourAndFadesWithTheBrightness)
{
    Flare& flare = MakeFlare();
    flare.SetUseFog(false);
    Flare::FlareElement& element = flare.GetElements()[0];
    element.m_Color = ColorRGBAf(1, 0.5F, 1, 1);
    struct Case
    {
        bool useLight, fade;
        ColorRGBA32 expected;
    };
    // Light (1, 1, 0, 1), brightness 0.5.
    const Case cases[] = {
        {true, true, ColorRGBA32(ColorRGBAf(0.5F, 0.25F, 0, 0.5F))},
        {true, false, ColorRGBA32(ColorRGBAf(1, 0.5F, 0, 1))},
        {false, false, ColorRGBA32(ColorRGBAf(0.5F, 0.25F, 0.5F, 0.5F))},
        {false, true, ColorRGBA32(ColorRGBAf(0.5F, 0.25F, 0.5F, 0.5F))},
    };
    // With the light's colour the element gives (1, 0.5, 0, 1), and fading halves all four
    // channels, alpha included. Without it, the result is half the element's own colour whether or
    // not fading is set.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.useLight ? "light colour" : "own colour") +
                     (c.fade ? ", fading" : ""));
        element.m_UseLightColor = c.useLight;
        element.m_Fade = c.fade;
        const std::vector<StripVertex> quad =
            Quads(flare, Vector3f(0, 0, -5), 0.5F, ColorRGBAf(1, 1, 0, 1));
        for (const StripVertex& vertex : quad)
            EXPECT_EQ(vertex.color, c.expected);
    }
}

TEST_F(FlareTest, FogDimsAFoggedFlareOnly)
{
    Flare& flare = MakeFlare();
    settings().SetUseFog(true);
    settings().SetFogMode(kFogExp2);
    settings().SetFogDensity(0.0F);
    // Compared exactly: zero density must leave the brightness untouched even though fog is
    // switched on.
    EXPECT_EQ(flare.FoggedBrightness(0.8F, -20.0F), 0.8F) << "no density";
    settings().SetFogDensity(0.05F);
    // Only bounds are checked, so the test does not depend on the exact fog curve.
    const float dimmed = flare.FoggedBrightness(0.8F, -20.0F);
    EXPECT_LT(dimmed, 0.8F);
    EXPECT_GT(dimmed, 0.0F);
    flare.SetUseFog(false);
    // The scene's fog is still on with a density of 0.05, so the asset's own switch is what
    // restores 0.8.
    EXPECT_EQ(flare.FoggedBrightness(0.8F, -20.0F), 0.8F) << "not fogged";
}

TEST_F(FlareTest, TheHalfTexelIsTakenFromTheTextureAtTheFirstDrawAfterALoad)
{
    Flare& flare = MakeFlare();
    flare.SetUseFog(false);
    // Layout 2 is a single image over the whole texture, so the edges of the quad show the inset
    // directly.
    flare.SetTextureLayout(2);
    // Without a texture the images touch.
    EXPECT_EQ(Quads(flare, Vector3f(0, 0, -5), 1.0F)[1].uv.x, 0.0F);

    Texture2D* texture = CreateObjectFromCode<Texture2D>();
    Keep(*texture);
    ASSERT_TRUE(texture->InitTexture(8, 4, kTextureFormatRGBA32));
    flare.SetTexture(texture);
    // Half a texel of the 8 x 4 texture is 0.5 / 8 = 1/16 across and 0.5 / 4 = 1/8 up. The quad
    // was already written once without a texture, so this also shows that setting one replaces the
    // earlier inset of 0.
    const std::vector<StripVertex> quad = Quads(flare, Vector3f(0, 0, -5), 1.0F);
    EXPECT_FLOAT_EQ(quad[1].uv.x, 1.0F / 16);
    EXPECT_FLOAT_EQ(quad[0].uv.x, 1 - 1.0F / 16);
    // Texture y runs upwards while the image rectangle counts from the top, so the top edge at s =
    // 1/8 becomes 1 - 1/8.
    EXPECT_FLOAT_EQ(quad[0].uv.y, 1 - 1.0F / 8);
    EXPECT_FLOAT_EQ(quad[2].uv.y, 1.0F / 8);
}
} // namespace
