/*
 * Follows lights from their registration in the render settings' list to the per-object records
 * that a vertex-lit draw uses. BeginRendering builds the active lights from the list,
 * FindVertexLightsForObject picks and ranks those that touch an object, and EndRendering empties
 * the active lights again, so a search belongs between the two. Records are appended to one
 * growing block while a second block serves as scratch space. The last tests cover the hand-over
 * to the GL light slots and the growth rule of the memory block itself.
 */
#include "Runtime/Camera/LightManager.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/ScalarMath.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/ManagerLoading.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/Camera/LightTestSupport.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace
{
// A renderer of this test: only its layer is read.
class LayerRenderer : public BaseRenderer
{
public:
    explicit LayerRenderer(int layer)
        : BaseRenderer(kRendererUnknown)
        , m_Layer(layer)
    {
    }
    void Render(int, const ShadeForm::ChannelAssigns&) override {}
    void UpdateTransformInfo() override {}
    int GetLayer() const override { return m_Layer; }
    int GetMaterialCount() const override { return 0; }
    PPtr<Vektu::Material> GetMaterial(int) const override { return PPtr<Vektu::Material>(); }

private:
    int m_Layer;
};

// A unit box object of some uniform scale at a position, on a layer.
struct TestObject
{
    // Fills in by hand what a scene would compute: the matrix, both boxes and the inverse scale
    // must describe the same object, or the tests done in object space and those done in world
    // space would disagree.
    TestObject(const Vector3f& position, float scale = 1.0F, int layer = 0)
        : renderer(layer)
    {
        TransformInfo& info = node.transformInfo;
        info.worldMatrix.SetScale(Vector3f(scale, scale, scale));
        info.worldMatrix.SetPosition(position);
        info.localAABB = AABB(Vector3f::zero, Vector3f(0.5F, 0.5F, 0.5F));
        info.worldAABB = AABB(position, Vector3f(0.5F, 0.5F, 0.5F) * scale);
        // Takes world lengths into the object's space: at scale 4 a reach of 3 units becomes 0.75
        // there.
        info.invScale = 1.0F / scale;
        // Points at the renderer inside this same object, so a test object has to stay where it
        // was built; a copy's node would still refer to the renderer of the source.
        node.renderer = &renderer;
    }
    LayerRenderer renderer;
    VisibleNode node;
};

class LightManagerTest : public LightTestBase
{
protected:
    // The names of the vertex lights of the object, in order.
    std::vector<std::string> VertexLights(const TestObject& object, bool lightmapped = false)
    {
        // Each call is a whole rendering pass of its own, so changes made to the lights or the
        // device limit between two calls take effect.
        Manager().BeginRendering(ShadowCullData());
        // Taken before the search so that the comparison after it shows whether the working memory
        // was released again.
        const size_t scratchUsed = m_Scratch.GetUsedSize();
        const VertexLightsRecord* record =
            Manager().FindVertexLightsForObject(object.node, lightmapped, m_Result, m_Scratch);
        EXPECT_EQ(m_Scratch.GetUsedSize(), scratchUsed) << "the scratch block is given back";
        std::vector<std::string> names;
        for (int i = 0; i < record->count; ++i)
            names.push_back(record->GetLights()[i]->GetName());
        Manager().EndRendering();
        // The record lives in this block, so the names are copied out first. Resetting the used
        // size lets the next call start at the front again.
        m_Result.SetUsedSize(0);
        return names;
    }

    DumbMemoryBlock m_Result;
    DumbMemoryBlock m_Scratch;
};

typedef std::vector<std::string> Names;

TEST_F(LightManagerTest, LightsAreListedInOrderOfRegistrationWhileEnabledAndActive)
{
    Light& a = MakeLight("a", kLightPoint);
    MakeLight("b", kLightPoint);
    Light& c = MakeLight("c", kLightPoint);
    EXPECT_EQ(Listed(), (Names{"a", "b", "c"}));

    a.SetEnabled(false);
    EXPECT_EQ(Listed(), (Names{"b", "c"}));
    // Enabling registers the light anew at the end; it does not get its former place back.
    a.SetEnabled(true);
    EXPECT_EQ(Listed(), (Names{"b", "c", "a"}));
    // Deactivating the game object takes the light out although the component itself stays
    // enabled.
    c.GetGameObject()->Deactivate(kDeactivateNormal);
    EXPECT_EQ(Listed(), (Names{"b", "a"}));
    DestroyObjectHighLevel(a.GetGameObject());
    EXPECT_EQ(Listed(), (Names{"b"}));
}

TEST_F(LightManagerTest, DestroyingTheRenderSettingsUnlinksTheirLights)
{
    Light& light = MakeLight("kept", kLightPoint);
    ASSERT_TRUE(light.GetListNode().IsInList());
    // Replaces the settings that own the list while the light lives on, so its list node has to be
    // unlinked from the list's side.
    NextLevelSettings();
    EXPECT_FALSE(light.GetListNode().IsInList());
    EXPECT_TRUE(Listed().empty());
    // Switching a light off that no list holds any more is harmless; on again, it joins the
    // new list.
    light.SetEnabled(false);
    light.SetEnabled(true);
    EXPECT_EQ(Listed(), (Names{"kept"}));
}

TEST_F(LightManagerTest, ActiveLightsLeaveOutBakedOnlyAndMasklessLightsAndCarryWorldBounds)
{
    Light& point = MakeLight("point", kLightPoint, Vector3f(1.0F, 2.0F, 3.0F));
    point.SetRange(4.0F);
    MakeLight("sun", kLightDirectional);
    // A light looks along its local +z, and a quarter turn about x takes that to -y, straight
    // down.
    const Quaternionf down = AxisAngleToQuaternion(Vector3f::xAxis, Deg2Rad(90.0F));
    Light& spot = MakeLight("spot", kLightSpot, Vector3f(0.0F, 10.0F, 0.0F), down);
    spot.SetSpotAngle(90.0F);
    spot.SetRange(10.0F);
    // This light, the baked-only one and the area light are the three that must be missing from
    // the active lights.
    Light& masked = MakeLight("masked", kLightPoint);
    masked.SetCullingMask(0);
    Light& baked = MakeLight("baked", kLightPoint);
    baked.SetActuallyLightmapped(true);
    baked.SetLightmappingMode(Light::kLightmappingBakedOnly);
    MakeLight("area", kLightArea);
    Light& automatic = MakeLight("automatic", kLightPoint);
    // Lightmapped like the baked light but left in its default mode, which keeps it active.
    // Whether it lights an object is decided later, object by object.
    automatic.SetActuallyLightmapped(true);

    Manager().BeginRendering(ShadowCullData());
    const dynamic_array<LightManager::ActiveLight>& active = Manager().GetActiveLights();
    Names names;
    for (const LightManager::ActiveLight& entry : active)
        names.push_back(entry.light->GetName());
    EXPECT_EQ(names, (Names{"point", "sun", "spot", "automatic"}));
    ASSERT_EQ(active.size(), 4U);
    EXPECT_EQ(active[0].bounds.GetCenter(), Vector3f(1.0F, 2.0F, 3.0F));
    // A point light's box reaches its range along every axis.
    EXPECT_EQ(active[0].bounds.GetExtent(), Vector3f(4.0F, 4.0F, 4.0F));
    // A directional light has no place, so its box is unbounded and cannot rule out any object.
    EXPECT_EQ(active[1].bounds.GetExtent(), Vector3f::infinityVec);
    // The spot looks down from y = 10 with a cone reaching (±10, 0, ±10).
    EXPECT_TRUE(VectorNear(active[2].bounds.GetCenter(), Vector3f(0.0F, 5.0F, 0.0F)));
    // At 90 degrees the half angle is 45, so the cone is as wide as it is long: 10 to each side at
    // the far end. Between y = 10 and y = 0 the box has its centre at 5 and half a height of 5.
    EXPECT_TRUE(VectorNear(active[2].bounds.GetExtent(), Vector3f(10.0F, 5.0F, 10.0F)));
    Manager().EndRendering();
    EXPECT_TRUE(Manager().GetActiveLights().empty());
}

TEST_F(LightManagerTest, EachObjectGetsTheLightsThatTouchIt)
{
    // A spot at the origin looking along +z, 20 degrees wide, 10 long.
    Light& spot = MakeLight("spot", kLightSpot);
    // The angle is the full one: the cone opens 10 degrees to each side, about 0.88 wide at z = 5.
    spot.SetSpotAngle(20.0F);
    spot.SetRange(10.0F);
    // A point light at x = 10 reaching 3 units.
    Light& point = MakeLight("point", kLightPoint, Vector3f(10.0F, 0.0F, 0.0F));
    point.SetRange(3.0F);
    Light& layered = MakeLight("layer 3 only", kLightDirectional);
    // The mask has a bit per layer. With bit 3 alone this light is seen in the last case, whose
    // object is on layer 3, and in no other.
    layered.SetCullingMask(1U << 3);
    Light& automatic = MakeLight("baked automatic", kLightDirectional);
    // Adds light to objects without a lightmap and is left out for lightmapped ones, which already
    // hold its contribution.
    automatic.SetActuallyLightmapped(true);
    Light& realtime = MakeLight("realtime", kLightDirectional);
    realtime.SetActuallyLightmapped(true);
    // Realtime-only lights are not in the lightmap, so they stay in the list of a lightmapped
    // object as well.
    realtime.SetLightmappingMode(Light::kLightmappingRealtimeOnly);
    Light& empty = MakeLight("no range", kLightPoint);
    // A light without reach is expected in none of the lists.
    empty.SetRange(0.0F);

    struct Case
    {
        const char* name;
        TestObject object;
        bool lightmapped;
        Names lights;
    };
    // Beside the cone, the box starts at x = 1.9 while the cone is only about 1.5 wide at z = 8.5.
    // The point light reaches from x = 7 to 13: the unit box at 8 ends at 8.5 and is touched, the
    // one at 5 ends at 5.5 and is not.
    const Case cases[] = {
        {"in the cone",
         TestObject(Vector3f(0, 0, 5)),
         false,
         {"spot", "baked automatic", "realtime"}},
        {"lightmapped in the cone", TestObject(Vector3f(0, 0, 5)), true, {"spot", "realtime"}},
        // The world boxes overlap but the cone passes beside the box.
        {"beside the cone",
         TestObject(Vector3f(2.4F, 0, 8)),
         false,
         {"baked automatic", "realtime"}},
        {"behind the spot", TestObject(Vector3f(0, 0, -3)), false, {"baked automatic", "realtime"}},
        {"near the point light",
         TestObject(Vector3f(8, 0, 0)),
         false,
         {"point", "baked automatic", "realtime"}},
        // Scaled by 4 the box spans x = 4 to 8, into the reach of the light from 7: the sphere
        // is taken into the object's space.
        {"large object near the point light",
         TestObject(Vector3f(6, 0, 0), 4.0F),
         false,
         {"point", "baked automatic", "realtime"}},
        {"far from the point light",
         TestObject(Vector3f(5, 0, 0)),
         false,
         {"baked automatic", "realtime"}},
        {"on layer 3",
         TestObject(Vector3f(0, 0, -3), 1.0F, 3),
         false,
         {"layer 3 only", "baked automatic", "realtime"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Names lights = VertexLights(c.object, c.lightmapped);
        // Both sides are sorted because the question here is which lights are found; their ranking
        // has tests of its own.
        std::sort(lights.begin(), lights.end());
        Names expected = c.lights;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(lights, expected);
    }
}

TEST_F(LightManagerTest, LightsRankByImportanceThenRenderMode)
{
    const TestObject object(Vector3f::zero);
    // The render mode outranks the brightness: this light leads with an intensity of 0.1, while
    // the unimportant one with 8 comes last.
    Light& dim = MakeLight("dim important", kLightDirectional);
    dim.SetIntensity(0.1F);
    dim.SetRenderMode(Light::kRenderImportant);
    Light& bright = MakeLight("bright unimportant", kLightDirectional);
    bright.SetIntensity(8.0F);
    bright.SetRenderMode(Light::kRenderNotImportant);
    Light& red = MakeLight("red", kLightPoint, Vector3f(1.0F, 0.0F, 0.0F));
    // Placed exactly like the near white light, so the colour alone makes the difference; pure red
    // weighs less than white.
    red.SetColor(ColorRGBAf(1.0F, 0.0F, 0.0F, 1.0F));
    MakeLight("near white", kLightPoint, Vector3f(1.0F, 0.0F, 0.0F));
    MakeLight("far white", kLightPoint, Vector3f(6.0F, 0.0F, 0.0F));
    Light& shadowed = MakeLight("shadowed sun", kLightDirectional);
    shadowed.SetIntensity(0.1F);
    shadowed.SetShadows(1);

    // Shadows weigh the sun's 0.1 up to 1.6; the white light one unit away has 1 / 1.25.
    EXPECT_EQ(VertexLights(object), (Names{"dim important", "shadowed sun", "near white", "red",
                                           "far white", "bright unimportant"}));
}

TEST_F(LightManagerTest, LightsOfEqualImportanceKeepTheirOrderOfRegistration)
{
    const TestObject object(Vector3f::zero);
    MakeLight("first", kLightDirectional);
    MakeLight("second", kLightDirectional);
    // Registered third but brightest, so it moves to the front, while the three equal lights
    // around it must not change places. An unstable sort could swap them.
    Light& bright = MakeLight("bright", kLightDirectional);
    bright.SetIntensity(2.0F);
    MakeLight("third", kLightDirectional);
    EXPECT_EQ(VertexLights(object), (Names{"bright", "first", "second", "third"}));
}

TEST_F(LightManagerTest, LightsOfNoMeasurableImportanceRankLast)
{
    // An object whose bounds are not finite gives every light it attenuates an importance of NaN;
    // the shadowed suns are not attenuated. The unmeasurable one comes first, where a key that is
    // equal to every other leaves it in a small sort.
    const TestObject object(Vector3f(std::numeric_limits<float>::quiet_NaN(), 0.0F, 0.0F));
    // Every ordered comparison with NaN is false, so a plain comparison would call this light
    // equal to both others, which differ from each other. The three are registered in exactly the
    // reverse of the expected order, so leaving them unsorted fails.
    MakeLight("unmeasurable sun", kLightDirectional);
    Light& dim = MakeLight("dim shadowed sun", kLightDirectional);
    dim.SetIntensity(0.1F);
    dim.SetShadows(1);
    Light& bright = MakeLight("bright shadowed sun", kLightDirectional);
    bright.SetShadows(1);
    EXPECT_EQ(VertexLights(object),
              (Names{"bright shadowed sun", "dim shadowed sun", "unmeasurable sun"}));
}

TEST_F(LightManagerTest, AnObjectGetsAtMostTheDeviceLightCountAndEight)
{
    const TestObject object(Vector3f::zero);
    for (int i = 0; i < 10; ++i)
    {
        Light& light = MakeLight("light " + std::to_string(i), kLightDirectional);
        // Intensities rise from 0.5 to 5 in order of registration. The expected lists therefore
        // run backwards, and cutting the list before ranking it would keep the wrong lights.
        light.SetIntensity(0.5F + 0.5F * static_cast<float>(i));
    }
    // The capabilities are global and shared with other tests, so the value is put back at the
    // end.
    const int deviceLights = gGraphicsCaps.maxLights;
    struct Case
    {
        int deviceLights;
        Names lights;
    };
    // The count is the smaller of the device limit and 8: a limit of 4 cuts to four lights, and a
    // limit of 16 still gives eight.
    const Case cases[] = {
        {8,
         {"light 9", "light 8", "light 7", "light 6", "light 5", "light 4", "light 3", "light 2"}},
        {4, {"light 9", "light 8", "light 7", "light 6"}},
        {16,
         {"light 9", "light 8", "light 7", "light 6", "light 5", "light 4", "light 3", "light 2"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.deviceLights);
        gGraphicsCaps.maxLights = c.deviceLights;
        EXPECT_EQ(VertexLights(object), c.lights);
    }
    gGraphicsCaps.maxLights = deviceLights;
}

TEST_F(LightManagerTest, ResultRecordsFollowEachOtherAlignedInOneBlock)
{
    // A record is a header padded to the size of one pointer, followed by one pointer per light,
    // so three lights take four pointer sizes.
    EXPECT_EQ(VertexLightsRecord::SizeFor(0), sizeof(void*));
    EXPECT_EQ(VertexLightsRecord::SizeFor(3), 4 * sizeof(void*));
    Light& a = MakeLight("a", kLightDirectional);
    Light& b = MakeLight("b", kLightDirectional);
    // Twice as bright as the other light, so it comes first in each record that holds both.
    b.SetIntensity(2.0F);
    Manager().BeginRendering(ShadowCullData());
    // Enough records that the block grows and moves its data under the earlier ones.
    std::vector<size_t> offsets;
    for (int i = 0; i < 40; ++i)
    {
        // Layers alternate between 0 and 1 while light a lights layer 1 alone, so even objects get
        // one light and odd ones two. Records of different lengths thus follow each other, which
        // puts the alignment to the test.
        const TestObject object(Vector3f::zero, 1.0F, i % 2);
        a.SetCullingMask(1U << 1);
        offsets.push_back(m_Result.GetUsedSize());
        Manager().FindVertexLightsForObject(object.node, false, m_Result, m_Scratch);
    }
    Manager().EndRendering();
    for (size_t i = 0; i < offsets.size(); ++i)
    {
        SCOPED_TRACE(i);
        // Read after rendering has ended: the records point at the lights themselves and do not
        // depend on the list of active lights.
        const VertexLightsRecord* record =
            reinterpret_cast<const VertexLightsRecord*>(m_Result.GetData() + offsets[i]);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(record) % alignof(Light*), 0U);
        const bool odd = i % 2 == 1;
        ASSERT_EQ(record->count, odd ? 2 : 1);
        EXPECT_EQ(record->GetLights()[0], &b);
        if (odd)
        {
            EXPECT_EQ(record->GetLights()[1], &a);
        }
    }
    EXPECT_EQ(m_Scratch.GetUsedSize(), 0U);
}

TEST_F(LightManagerTest, DeviceSetupTakesTheFirstLightsAndSwitchesOffTheRest)
{
    // The checks below ask GL for its state, which needs an open context; the small size does not
    // matter as nothing is drawn.
    HeadlessGfxDevice headless(16, 16);
    ASSERT_TRUE(headless.IsOpen());
    Light& a = MakeLight("a", kLightPoint, Vector3f(1.0F, 0.0F, 0.0F));
    Light& b = MakeLight("b", kLightPoint, Vector3f(2.0F, 0.0F, 0.0F));
    // Two lights repeated fill four slots, since a slot is set up from its place in the array
    // whichever light stands there.
    Light* lights[] = {&a, &b, &a, &b};
    LightManager::SetupVertexLights(4, lights);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(glIsEnabled(GL_LIGHT0 + i)) << i;
    // Slots 1 to 3 are still on from the call before, so setting up fewer lights has to switch off
    // what is left over.
    LightManager::SetupVertexLights(1, lights);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT1));
    // With a count of zero no light is taken from the array and all eight slots end up off.
    LightManager::SetupVertexLights(0, lights);
    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE(glIsEnabled(GL_LIGHT0 + i)) << i;
}

TEST(DumbMemoryBlockTest, GrowthKeepsTheDataAlignedAndReleasesByUsedSize)
{
    DumbMemoryBlock block;
    struct Case
    {
        size_t allocate;
        size_t capacity;
    };
    // Twice the capacity, or twice the used size plus the request when that is more.
    const Case cases[] = {{8, 8}, {4, 20}, {100, 124}, {12, 124}, {4, 252}};
    size_t used = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.allocate);
        unsigned char* bytes = static_cast<unsigned char*>(block.Allocate(c.allocate));
        // The data pointer is fetched after the allocation, because growing may have moved the
        // block.
        EXPECT_EQ(bytes, block.GetData() + used);
        // Each byte is given its own offset as its value. The total is 128 bytes, so no value
        // repeats and a misplaced copy would show.
        for (size_t i = 0; i < c.allocate; ++i)
            bytes[i] = static_cast<unsigned char>(used + i);
        used += c.allocate;
        EXPECT_EQ(block.GetUsedSize(), used);
        EXPECT_EQ(block.GetCapacity(), c.capacity);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block.GetData()) % 16, 0U);
    }
    // Checked once all growth is over, so the first bytes have been through every move.
    for (size_t i = 0; i < used; ++i)
        ASSERT_EQ(block.GetData()[i], static_cast<unsigned char>(i)) << i;
    // Releasing is nothing but lowering the used size: the next allocation begins at byte 8, over
    // the old contents.
    block.SetUsedSize(8);
    EXPECT_EQ(block.Allocate(4), block.GetData() + 8);
}
} // namespace
