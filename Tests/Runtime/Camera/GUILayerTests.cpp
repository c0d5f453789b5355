/*
 * Checks which GUI elements a layer draws and which one a point hits. Enabling, disabling or
 * destroying an element only queues a change, and the layer applies the queue when it draws, so
 * the tests call DrawFrame() before they expect a change in HitName(). Drawing and hit testing
 * share the z order but not all the filters, so some tests compare pixels with hits at the same
 * point.
 */
#include "Runtime/Camera/GUILayer.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Runtime/Camera/GUITestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace test_colors;

// A 16 x 16 box centred at (cx, cy) of the 64 x 64 camera.
Rectf Box16()
{
    // Centred on the origin, so the position from At() becomes the centre of the box.
    return Rectf(-8.0F, -8.0F, 16.0F, 16.0F);
}
Vector3f At(float cx, float cy, float z = 0.0F)
{
    // Pixels become fractions of the camera: At(40, 32) is (0.625, 0.5), and with Box16() covers x
    // from 32 to 48. The z is passed on unscaled, as it only orders elements.
    return Vector3f(cx / 64.0F, cy / 64.0F, z);
}

class GUILayerTest : public GUITestBase
{
protected:
    std::string HitName(float x, float y)
    {
        GUIElement* hit = Layer().HitTest(Vector2f(x, y));
        // A miss reads as "none", so no element in these tests may have that name.
        return hit != nullptr ? hit->GetName() : "none";
    }
};

using GUIElementTest = GUILayerTest;

TEST_F(GUIElementTest, TheLeftAndBottomEdgesAreInsideTheRightAndTopOutside)
{
    GUITexture& element = MakeGUITexture("box", nullptr, Rectf(10.0F, 20.0F, 30.0F, 40.0F));
    const Rectf camera(0.0F, 0.0F, 64.0F, 64.0F);
    struct Case
    {
        Vector2f point;
        bool inside;
    };
    // The rectangle spans x from 10 to 40 and y from 20 to 60. As the right and top edges are
    // outside, two elements that share an edge never both claim a point on it.
    const Case cases[] = {{{10.0F, 20.0F}, true},  {{39.99F, 59.99F}, true},
                          {{40.0F, 30.0F}, false}, {{20.0F, 60.0F}, false},
                          {{9.99F, 30.0F}, false}, {{20.0F, 19.99F}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(element.HitTest(c.point, camera), c.inside) << c.point.x << ", " << c.point.y;
}

TEST_F(GUILayerTest, AnEnabledElementJoinsAndADisabledOneLeavesAtTheNextDraw)
{
    GUITexture& element = MakeGUITexture("badge", nullptr, Box16(), At(32.0F, 32.0F));
    EXPECT_EQ(HitName(32.0F, 32.0F), "none") << "not applied before the draw";
    DrawFrame();
    EXPECT_EQ(HitName(32.0F, 32.0F), "badge");

    element.SetEnabled(false);
    EXPECT_EQ(HitName(32.0F, 32.0F), "badge") << "the removal waits for the draw";
    // Together with the pending removal the queue holds remove, add, remove, add. Only applying
    // them in that order leaves the element in the set.
    element.SetEnabled(true);
    element.SetEnabled(false);
    element.SetEnabled(true);
    DrawFrame();
    EXPECT_EQ(HitName(32.0F, 32.0F), "badge") << "operations apply in arrival order";
    element.SetEnabled(false);
    DrawFrame();
    EXPECT_EQ(HitName(32.0F, 32.0F), "none");
}

TEST_F(GUILayerTest, TheGreaterLocalZIsDrawnOnTopAndHit)
{
    Texture2D& red = MakeTexture(1, 1, {kRed});
    Texture2D& green = MakeTexture(1, 1, {kGreen});
    // Made in the order that puts the upper one first in the set.
    MakeGUITexture("upper", &green, Box16(), At(32.0F, 32.0F, 2.0F));
    MakeGUITexture("lower", &red, Box16(), At(40.0F, 32.0F, 1.0F));
    DrawFrame();
    // The upper box covers x from 24 to 40 and the lower one from 32 to 48, so 36 is in the
    // overlap, 46 is in the lower box alone and 20 is in neither.
    EXPECT_TRUE(PixelNear(Pixel(36, 32), kGreen, 2));
    EXPECT_TRUE(PixelNear(Pixel(46, 32), kRed, 2));
    EXPECT_TRUE(PixelNear(Pixel(20, 32), kBlack, 2)) << "nothing outside the boxes";
    EXPECT_EQ(HitName(36.0F, 32.0F), "upper");
    EXPECT_EQ(HitName(46.0F, 32.0F), "lower");
}

TEST_F(GUILayerTest, OnEqualZTheElementOfTheLowerInstanceIDIsHit)
{
    GUITexture& first = MakeGUITexture("first", nullptr, Box16(), At(32.0F, 32.0F, 1.0F));
    GUITexture& second = MakeGUITexture("second", nullptr, Box16(), At(32.0F, 32.0F, 1.0F));
    DrawFrame();
    // The expected name is worked out from the IDs, so the test does not assume that the first
    // element made has the lower one.
    EXPECT_EQ(HitName(32.0F, 32.0F),
              first.GetInstanceID() < second.GetInstanceID() ? "first" : "second");
}

TEST_F(GUILayerTest, LayerTwoIsDrawnButNeverHitAndTheCullingMaskChoosesWhatIsDrawn)
{
    Texture2D& red = MakeTexture(1, 1, {kRed});
    Texture2D& blue = MakeTexture(1, 1, {kBlue});
    GUITexture& ignored = MakeGUITexture("ignored", &red, Box16(), At(16.0F, 32.0F));
    ignored.GetGameObject()->SetLayer(2);
    GUITexture& hidden = MakeGUITexture("hidden", &blue, Box16(), At(48.0F, 32.0F));
    hidden.GetGameObject()->SetLayer(5);
    // Clears bit 5 only, so layer 2 is still drawn.
    LayerCamera().SetCullingMask(~(1U << 5));
    DrawFrame();
    EXPECT_TRUE(PixelNear(Pixel(16, 32), kRed, 2)) << "layer 2 is drawn";
    EXPECT_EQ(HitName(16.0F, 32.0F), "none") << "but not hit";
    EXPECT_TRUE(PixelNear(Pixel(48, 32), kBlack, 2)) << "a culled layer is not drawn";
    EXPECT_EQ(HitName(48.0F, 32.0F), "none");
}

TEST_F(GUILayerTest, APointOutsideTheViewportHitsNothing)
{
    // Reaches past the viewport's right half.
    MakeGUITexture("wide", nullptr, Rectf(0.0F, 0.0F, 200.0F, 64.0F));
    LayerCamera().SetNormalizedViewportRect(Rectf(0.0F, 0.0F, 0.5F, 1.0F));
    DrawFrame();
    EXPECT_EQ(HitName(10.0F, 10.0F), "wide");
    // The viewport ends at x = 32, half of 64. The element reaches 200, so at x = 40 only the
    // viewport check can turn the point away.
    EXPECT_EQ(HitName(40.0F, 10.0F), "none");
    EXPECT_EQ(HitName(-1.0F, 10.0F), "none");
}

TEST_F(GUILayerTest, AnElementDestroyedSinceTheLastApplyIsSkippedByDrawAndHitTest)
{
    Texture2D& red = MakeTexture(1, 1, {kRed});
    GUITexture& element = MakeGUITexture("gone", &red, Box16(), At(32.0F, 32.0F));
    DrawFrame();
    // Its removal waits for the next draw; until then its ID is in the set.
    DestroyObjectHighLevel(&element);
    // The layer keeps IDs, so a destroyed element is looked up, not found and passed over.
    EXPECT_EQ(HitName(32.0F, 32.0F), "none");
    DrawFrame();
    EXPECT_TRUE(PixelNear(Pixel(32, 32), kBlack, 2));
}
} // namespace
