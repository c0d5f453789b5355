/*
 * Checks the list of halos that a manager keeps and the strip it draws from them. Entries reach
 * the list directly through AddHalo and UpdateHalo, from a Halo component, or from a light that
 * draws its halo. At draw time the manager skips entries by layer and by depth and fades those
 * near the camera. The fixture registers the manager in the manager context for each test, so
 * components and lights created afterwards find it there. Results are read from the list, from the
 * vertex count of the last strip, from counted GL calls or from pixels.
 */
#include "Runtime/Camera/HaloManager.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Halo.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/ManagerLoading.h"
#include "Runtime/Shaders/VBO.h"
#include "Tests/Runtime/Misc/SettingsTestSupport.h"
#include "Tests/Support/Runtime/BuiltinShadersForTests.h"
#include "Tests/Support/Runtime/GLCallCounter.h"
#include "Tests/Support/Runtime/RenderLoopForTests.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace test_colors;

// Draws the vertex colour added to what is behind.
const char kHaloShader[] =
    "Shader \"Hidden/TestHalo\" { SubShader { Pass { ZWrite Off Cull Off Lighting Off Blend One "
    "One BindChannels { Bind \"Vertex\", vertex Bind \"Color\", color } } } }";

// The fixture's camera stands at (0, 0, -5) looking along +z; the level has a halo manager and
// the built-in halo shader.
class HaloManagerTest : public RenderLoopTestBase
{
protected:
    void SetUp() override
    {
        RenderLoopTestBase::SetUp();
        m_Builtins = std::make_unique<BuiltinShadersForTests>();
        m_Builtins->Add("Internal-Halo.shader", kHaloShader);
        m_Manager = static_cast<HaloManager*>(CreateManager(ClassID(HaloManager)));
        // Must be in place before a test makes a Halo or a light's halo, since these get their
        // entries from the registered manager.
        SetManagerPtrInContext(ManagerContext::kHaloManager, m_Manager);
    }

    void TearDown() override
    {
        // The slot is cleared before the manager is destroyed, so the context never points at a
        // dead object.
        SetManagerPtrInContext(ManagerContext::kHaloManager, nullptr);
        DestroySingleObject(m_Manager);
        m_Builtins.reset();
        RenderLoopTestBase::TearDown();
    }

    HaloManager& manager() { return *m_Manager; }

    // Returns the handles in list order, so comparisons also check the order of the entries.
    std::vector<int> Handles() const
    {
        std::vector<int> handles;
        for (const HaloManager::Halo& halo : m_Manager->GetHalos())
            handles.push_back(halo.handle);
        return handles;
    }

    Halo& MakeHalo(const Vector3f& position)
    {
        Vektu::GameObject& gameObject = CreateGameObject("Halo", "Halo", nullptr);
        Keep(gameObject);
        gameObject.GetComponentT<Transform>().SetPosition(position);
        return gameObject.GetComponentT<Halo>();
    }

    // The vertices the manager's last strip held.
    uint32_t DrawnVertices() { return GetGfxDevice().GetDynamicVBO().GetChunkVertices(); }

    // Runs the manager's draw alone, without the rest of the camera's loop. The camera is made
    // current and set up first, because the draw depends on its position and culling mask.
    void DrawHalos()
    {
        GetRenderManager().SetCurrentCamera(&camera());
        camera().Setup(Camera::kRenderFlagSetRenderTarget);
        manager().RenderRenderable();
    }

private:
    std::unique_ptr<BuiltinShadersForTests> m_Builtins;
    HaloManager* m_Manager = nullptr;
};

// A new handle is one more than the last entry's, or 1 for an empty list. After handle 1 is
// deleted the list holds 2, so 3 follows. Deleting 3 leaves 2 as the last entry, and 3 is given
// out again.
TEST_F(HaloManagerTest, HandlesFollowTheLastEntrySoOnlyAFreedLastHandleComesBack)
{
    EXPECT_EQ(manager().AddHalo(), 1);
    EXPECT_EQ(manager().AddHalo(), 2);
    manager().DeleteHalo(1);
    EXPECT_EQ(manager().AddHalo(), 3) << "a handle freed before the last one is not reused";
    manager().DeleteHalo(3);
    EXPECT_EQ(manager().AddHalo(), 3) << "the freed last handle is";
    EXPECT_EQ(Handles(), (std::vector<int>{2, 3}));

    // Unknown handles change nothing.
    manager().UpdateHalo(7, Vector3f(1, 2, 3), kRed, 4.0F, 8);
    manager().DeleteHalo(7);
    EXPECT_EQ(Handles(), (std::vector<int>{2, 3}));
    manager().UpdateHalo(3, Vector3f(1, 2, 3), kRed, 4.0F, 8);
    // Handles are not indices: the list holds handles 2 and 3, so handle 3 is at index 1.
    const HaloManager::Halo& halo = manager().GetHalos()[1];
    EXPECT_EQ(halo.position, Vector3f(1, 2, 3));
    EXPECT_EQ(halo.color, kRed);
    EXPECT_EQ(halo.size, 4.0F);
    EXPECT_EQ(halo.layers, 8U);
    // Handle 2 was never updated and still has the values that AddHalo gives a new entry.
    const HaloManager::Halo& untouched = manager().GetHalos()[0];
    EXPECT_EQ(untouched.color, ColorRGBA32(0, 0, 0, 255));
    EXPECT_EQ(untouched.size, 1.0F);
    EXPECT_EQ(untouched.layers, 1U);
}

TEST_F(HaloManagerTest, TheComponentSendsItsPlaceColourSizeAndLayerWhileEnabled)
{
    Halo& halo = MakeHalo(Vector3f(1, 2, 3));
    EXPECT_EQ(halo.GetHandle(), 1);
    ASSERT_EQ(manager().GetHalos().size(), 1U);
    // This reference is used only until the list changes. The checks further down call GetHalos
    // again, because disabling the halo removes its entry.
    const HaloManager::Halo& entry = manager().GetHalos()[0];
    EXPECT_EQ(entry.position, Vector3f(1, 2, 3));
    EXPECT_EQ(entry.color, ColorRGBA32(128, 128, 128, 255));
    EXPECT_EQ(entry.size, 5.0F);
    EXPECT_EQ(entry.layers, 1U);

    halo.GetGameObject()->GetComponentT<Transform>().SetPosition(Vector3f(4, 5, 6));
    EXPECT_EQ(manager().GetHalos()[0].position, Vector3f(4, 5, 6)) << "follows its transform";

    halo.SetEnabled(false);
    // Handle 0 means that the component has no entry; real handles start at 1.
    EXPECT_EQ(halo.GetHandle(), 0);
    EXPECT_TRUE(manager().GetHalos().empty());
    // Changed while the halo has no entry, so the new layer can only arrive with the entry made on
    // enabling. Layers are stored as a mask, here 1 << 4 = 16.
    halo.GetGameObject()->SetLayer(4);
    halo.SetEnabled(true);
    EXPECT_EQ(halo.GetHandle(), 1) << "the only halo gets handle 1 again";
    EXPECT_EQ(manager().GetHalos()[0].layers, 1U << 4);

    EXPECT_EQ(FieldLines(DescribeObject(halo)),
              (std::vector<std::string>{"m_GameObject PPtr<GameObject>", "m_Enabled bool align",
                                        "m_Color ColorRGBA", "m_Size float"}));
}

TEST_F(HaloManagerTest, AHaloFadesBetweenTwiceItsSizeAndItsSizeInFrontOfTheCamera)
{
    const ColorRGBA32 color(200, 100, 40, 255);
    struct Case
    {
        // Depth as a multiple of the halo's size, negative in front of the camera. With the size 4
        // used below, -1.5 stands for a depth of -6, halfway between full colour at -8 and nothing
        // at -4.
        float depthInSizes;
        ColorRGBA32 expected;
    };
    // Alpha fades along with the colour. At half, 255 * 128 / 256 is 127.5 and is cut to 127, not
    // rounded up.
    const Case cases[] = {
        {-3.0F, color},
        {-2.0F, color},
        // t = 128: half.
        {-1.5F, ColorRGBA32(100, 50, 20, 127)},
        {-1.0F, ColorRGBA32(0, 0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.depthInSizes);
        EXPECT_EQ(HaloManager::FadedColor(color, c.depthInSizes * 4.0F, 4.0F), c.expected);
    }
}

TEST_F(HaloManagerTest, AllHalosTheCameraSeesAreOneStripOfOneDrawCall)
{
    // In front of the camera beyond twice their size, behind it, too near, and on a layer the
    // camera does not render.
    struct Case
    {
        const char* name;
        Vector3f position;
        uint32_t layers;
        bool drawn;
    };
    // The camera is at z = -5 and the halos have size 1, so full colour starts 2 units away. The
    // first two are 10 and 7 units ahead and the third is 3 units behind. The fourth is only 0.9
    // ahead, where the fade has already reached zero.
    const Case cases[] = {
        {"in front", Vector3f(0, 0, 5), 1, true},
        {"in front, off the axis", Vector3f(3, 1, 2), 1, true},
        {"behind", Vector3f(0, 0, -8), 1, false},
        {"nearer than its size", Vector3f(0, 0, -4.1F), 1, false},
        {"on a hidden layer", Vector3f(0, 0, 5), 1U << 6, false},
    };
    // Clears bit 6 alone, so the last case shares no layer with the camera while the others, on
    // bit 0, do.
    camera().SetCullingMask(~(1U << 6));
    int visible = 0;
    for (const Case& c : cases)
    {
        const int handle = manager().AddHalo();
        manager().UpdateHalo(handle, c.position, kRed, 1.0F, c.layers);
        visible += c.drawn ? 1 : 0;
    }
    GLCallCounter calls;
    DrawHalos();
    // Two halos are visible, yet they share a single call. The vertex count below shows that
    // skipped halos leave no vertices in the strip.
    EXPECT_EQ(calls.Count("glDrawArrays"), 1);
    EXPECT_EQ(DrawnVertices(), static_cast<uint32_t>(visible * HaloManager::kVerticesPerHalo));

    // Nothing visible: nothing drawn.
    camera().SetCullingMask(0);
    // A second counter, so the call made by the first draw is not counted again.
    GLCallCounter none;
    DrawHalos();
    EXPECT_EQ(none.Count("glDrawArrays"), 0);
}

TEST_F(HaloManagerTest, OnlyTheFirst3120HalosOfTheListAreConsidered)
{
    // Fills the list exactly to the limit, with handles 1 to kMaxHalos. The halos are 15 units
    // ahead, far beyond twice their size of 0.01, so each would be drawn.
    for (int i = 0; i < HaloManager::kMaxHalos; ++i)
        manager().UpdateHalo(manager().AddHalo(), Vector3f(0, 0, 10), kRed, 0.01F, 1);
    // The last one would be visible, the first ones not.
    manager().UpdateHalo(1, Vector3f(0, 0, -10), kRed, 0.01F, 1);
    manager().UpdateHalo(manager().AddHalo(), Vector3f(0, 0, 10), kRed, 0.01F, 1);
    DrawHalos();
    // The limit applies to list positions before visibility is tested. Handle 1 now lies behind
    // the camera but still uses up a place, and the entry past the limit does not move up to fill
    // it. That leaves one halo fewer than the limit.
    EXPECT_EQ(DrawnVertices(),
              static_cast<uint32_t>((HaloManager::kMaxHalos - 1) * HaloManager::kVerticesPerHalo));
}

TEST_F(HaloManagerTest, ALightsHaloFollowsItsRangeAndColourOnScreen)
{
    // The manager draws at queue 3000 of the camera's loop.
    settings().SetHaloStrength(1.0F);
    // The light is 5 units from the camera. That is more than twice either range used below, 2 and
    // 4, so the halo is never faded here.
    Light& light = MakeLight("light", 2, Vector3f::zero, Quaternionf::identity);
    light.SetColor(ColorRGBAf(1, 0, 0, 1));
    light.SetRange(1.0F);
    light.SetDrawHalo(true);
    light.SetupHalo();
    ASSERT_EQ(manager().GetHalos().size(), 1U);
    RenderCamera();
    // Five units away a unit is about 11 pixels: red at the centre, black two units out.
    EXPECT_TRUE(PixelNear(headless.ReadPixel(kSize / 2, kSize / 2), kRed, 3));
    // At about 11 pixels a unit, 17 pixels are roughly 1.5 units: outside a halo of size 1 but
    // inside one of size 2. The same pixel therefore turns green after the range is doubled.
    EXPECT_TRUE(PixelNear(headless.ReadPixel(kSize / 2 + 17, kSize / 2), kBlack, 3));

    light.SetRange(2.0F);
    light.SetColor(ColorRGBAf(0, 1, 0, 1));
    // The entry has changed without another SetupHalo, so the setters update an existing halo
    // themselves. With a strength of 1 its size equals the range.
    EXPECT_EQ(manager().GetHalos()[0].size, 2.0F);
    RenderCamera();
    EXPECT_TRUE(PixelNear(headless.ReadPixel(kSize / 2 + 17, kSize / 2), kGreen, 3))
        << "the larger halo reaches further";
    light.SetDrawHalo(false);
    // Once drawing is switched off, this call takes the light's entry out of the list.
    light.SetupHalo();
    EXPECT_TRUE(manager().GetHalos().empty());
}
} // namespace
