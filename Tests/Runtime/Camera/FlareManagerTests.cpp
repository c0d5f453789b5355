/*
 * Checks how flare slots are handed out and freed, how a slot's brightness fades separately for
 * each camera, what hides a flare, and how lens flares and lights fill their slots. Time comes
 * from a manual clock: Frame() advances it, while UpdateFor() makes a camera current and lets the
 * manager move that camera's brightness by one step. The manager is shared by all the tests, so
 * TearDown frees the slots and the tests work with the handles they are given instead of fixed
 * slot numbers. The last test goes through a full camera render and reads pixels back.
 */
#include "Runtime/Camera/FlareManager.h"

#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/LensFlare.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/ScalarMath.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/ManagerLoading.h"
#include "Tests/Support/Runtime/BuiltinShadersForTests.h"
#include "Tests/Support/Runtime/GLCallCounter.h"
#include "Tests/Support/Runtime/ManualRealtimeClock.h"
#include "Tests/Support/Runtime/RenderLoopForTests.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace test_colors;

// Draws the vertex colour over everything.
const char kFlareShader[] =
    "Shader \"Hidden/TestFlare\" { SubShader { Pass { ZWrite Off ZTest Always Cull Off Lighting "
    "Off Blend One One BindChannels { Bind \"Vertex\", vertex Bind \"Color\", color } } } }";

// The fixture's camera at (0, 0, -5) looking along +z has a flare layer; frames last 0.1 s of a
// manual clock. The flare manager lives for the whole program: each test frees the slots it
// took.
class FlareManagerTest : public RenderLoopTestBase
{
protected:
    // The manual clock is attached before ResetTime, so the reset and the updates after it run on
    // test time. The time manager is also put in the context before the first Update.
    void SetUp() override
    {
        RenderLoopTestBase::SetUp();
        m_Builtins = std::make_unique<BuiltinShadersForTests>();
        m_Builtins->Add("Internal-Flare.shader", kFlareShader);
        m_Time = static_cast<TimeManager*>(CreateManager(ClassID(TimeManager)));
        m_Time->SetRealtimeClock(&m_Clock);
        m_Time->ResetTime();
        SetManagerPtrInContext(ManagerContext::kTimeManager, m_Time);
        // Past the first two frames after a reset, which do not follow the clock.
        m_Time->Update();
        // These steps leave the delta time at 0.1 s, the value on which the brightness numbers in
        // the tests rest.
        Frame();
        Frame();
        AddFlareLayer(camera());
    }

    // The managers are destroyed after the base teardown, so they still exist while it runs. Each
    // context pointer is cleared before its manager is destroyed, so the context never points to a
    // dead object.
    void TearDown() override
    {
        m_Builtins.reset();
        RenderLoopTestBase::TearDown();
        // Set only in tests that called MakePhysics().
        if (m_Physics != nullptr)
        {
            SetManagerPtrInContext(ManagerContext::kPhysicsManager, nullptr);
            DestroySingleObject(m_Physics);
        }
        SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
        DestroySingleObject(m_Time);
        // Goes over every slot, including those a test or a destroyed component has already freed.
        for (size_t slot = 0; slot < manager().GetFlares().size(); ++slot)
            manager().DeleteFlare(static_cast<int>(slot));
    }

    static FlareManager& manager() { return FlareManager::Get(); }

    // Moves time only. Brightness changes in UpdateFor() or a render, so a test can take several
    // fade steps without calling this.
    void Frame()
    {
        m_Clock.now += 0.1;
        m_Time->Update();
    }

    FlareLayer& AddFlareLayer(Camera& target)
    {
        std::string error;
        FlareLayer* layer = static_cast<FlareLayer*>(
            AddComponent(*target.GetGameObject(), ClassID(FlareLayer), nullptr, &error));
        EXPECT_NE(layer, nullptr) << error;
        return *layer;
    }

    // One element over the whole white texture, 10 units across at any depth.
    Flare& MakeFlare()
    {
        Texture2D* texture = CreateObjectFromCode<Texture2D>();
        Keep(*texture);
        EXPECT_TRUE(texture->InitTexture(2, 2, kTextureFormatRGBA32));
        // Four pixels, one for each texel of the 2 x 2 texture.
        const std::vector<ColorRGBA32> white(4, kWhite);
        texture->SetPixels32(0, white.data());
        texture->UpdateImageData();
        Flare* flare = CreateObjectFromCode<Flare>();
        Keep(*flare);
        flare->SetTexture(texture);
        // With fog and zoom off, neither the fog settings nor the current fade changes the quad's
        // size or dims it further, so a pixel depends only on colour and brightness.
        flare->SetUseFog(false);
        Flare::FlareElement& element = flare->GetElements()[0];
        element.m_Color = ColorRGBAf(1, 1, 1, 1);
        element.m_Zoom = false;
        element.m_Size = 10.0F;
        return *flare;
    }

    // The red set here is multiplied by the white element and white texture, so a fully faded-in
    // flare shows as pure red.
    LensFlare& MakeLensFlare(const Vector3f& position, Flare* flare)
    {
        Vektu::GameObject& gameObject =
            CreateGameObject("Flare", "Transform", "LensFlare", nullptr);
        Keep(gameObject);
        gameObject.GetComponentT<Transform>().SetPosition(position);
        LensFlare& lensFlare = gameObject.GetComponentT<LensFlare>();
        lensFlare.SetFlare(flare);
        lensFlare.SetColor(ColorRGBAf(1, 0, 0, 1));
        return lensFlare;
    }

    // Physics is opt-in: until this is called there is no physics manager in the context, and
    // colliders play no part in visibility.
    void MakePhysics()
    {
        m_Physics = static_cast<PhysicsManager*>(CreateManager(ClassID(PhysicsManager)));
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, m_Physics);
    }

    Vektu::GameObject& MakeBox(const Vector3f& position, int layer)
    {
        Vektu::GameObject& box = CreateGameObject("Box", "BoxCollider", nullptr);
        Keep(box);
        box.SetLayer(layer);
        box.GetComponentT<Transform>().SetPosition(position);
        return box;
    }

    // The current brightness of the slot for the camera, -1 when the camera has none.
    static float Brightness(const Camera& of, int handle)
    {
        // Yields -1 both when the camera has no brightness list and when its list is too short for
        // the slot, so -1 differs from a dark slot's 0. Expects a handle of zero or more.
        const std::vector<float>* brightness = manager().GetBrightness(of.GetInstanceID());
        return brightness != nullptr && handle < static_cast<int>(brightness->size())
                   ? (*brightness)[handle]
                   : -1.0F;
    }

    // Visibility and fading as the camera's render does it.
    void UpdateFor(Camera& of)
    {
        // Update() takes no camera, so the current one must be set first. Two calls in a row
        // without Frame() still make two fade steps, because the delta time stays at 0.1 s.
        GetRenderManager().SetCurrentCamera(&of);
        manager().Update();
    }

private:
    std::unique_ptr<BuiltinShadersForTests> m_Builtins;
    ManualRealtimeClock m_Clock;
    TimeManager* m_Time = nullptr;
    PhysicsManager* m_Physics = nullptr;
};

TEST_F(FlareManagerTest, FreedSlotsAreReusedLowestFirstWithTheirBrightnessReset)
{
    const int first = manager().AddFlare();
    const int second = manager().AddFlare();
    EXPECT_EQ(second, first + 1);
    // Lights the first slot, so that the zero expected after its reuse shows a stored value being
    // cleared and not a slot that was never lit.
    manager().UpdateFlare(first, nullptr, Vector3f(0, 0, 5), false, 1.0F, ColorRGBAf(1, 1, 1, 1), 1,
                          0);
    UpdateFor(camera());
    EXPECT_GT(Brightness(camera(), first), 0.0F);

    manager().DeleteFlare(first);
    manager().DeleteFlare(second);
    EXPECT_EQ(manager().AddFlare(), first);
    EXPECT_EQ(Brightness(camera(), first), 0.0F) << "a reused slot starts dark in every camera";
    EXPECT_EQ(manager().AddFlare(), second);
    // Both freed slots are taken again by now, so this call has to lengthen the list and returns
    // its last index.
    const int appended = manager().AddFlare();
    EXPECT_EQ(appended, static_cast<int>(manager().GetFlares().size()) - 1);
    EXPECT_EQ(Brightness(camera(), appended), 0.0F) << "every camera gets the new slot";

    // Taken after the last AddFlare(), because growing the list could move its entries and leave
    // the reference dangling.
    const FlareManager::FlareEntry& fresh = manager().GetFlares()[appended];
    EXPECT_TRUE(fresh.used);
    EXPECT_EQ(fresh.layers, ~0U);
    EXPECT_EQ(fresh.ignoreLayers, ~0U);
    EXPECT_EQ(fresh.brightness, 0.0F);
}

TEST_F(FlareManagerTest, AFlareFadesInAndOutByTheFramesDeltaTime)
{
    // The expected values below hold for this step only: fading in runs at 3 per second and fading
    // out at 1.5, giving 0.3 and 0.15 for 0.1 s.
    ASSERT_FLOAT_EQ(GetTimeManager().GetDeltaTime(), 0.1F);
    LensFlare& flare = MakeLensFlare(Vector3f(0, 0, 5), &MakeFlare());
    const int handle = flare.GetHandle();
    // In: 0.3 a frame; out: 0.15 a frame.
    const float in[] = {0.3F, 0.6F, 0.9F, 1.0F};
    // The fourth step would reach 0.9 + 0.3 = 1.2 and is held at 1.
    for (float expected : in)
    {
        UpdateFor(camera());
        EXPECT_NEAR(Brightness(camera(), handle), expected, 1e-5F);
        Frame();
    }
    // Viewport x runs from 0 to 1 across the view, so 1.5 is half a view width past the right
    // edge. The flare stays in front of the camera at depth 10, and only its sideways position
    // hides it.
    flare.GetGameObject()->GetComponentT<Transform>().SetPosition(
        camera().ViewportToWorldPoint(Vector3f(1.5F, 0.5F, 10.0F)));
    const float out[] = {0.85F, 0.7F};
    // Starts from the full brightness of 1: 1 - 0.15 = 0.85, then 0.7.
    for (float expected : out)
    {
        UpdateFor(camera());
        EXPECT_NEAR(Brightness(camera(), handle), expected, 1e-5F);
        Frame();
    }
}

TEST_F(FlareManagerTest, WhatHidesAFlare)
{
    struct Case
    {
        const char* name;
        Vector3f position;
        int layer;
        bool visible;
    };
    const Case cases[] = {
        {"in view", Vector3f(1, 1, 5), 0, true},
        {"left of the view", Vector3f(-20, 0, 5), 0, false},
        {"beyond the far plane", Vector3f(0, 0, 200), 0, false},
        // Its layer lies inside the layers that never hide it: it is never updated.
        {"on layer 2", Vector3f(0, 0, 5), 2, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets its own flare, whose slot starts dark, so one update gives 0.3 when
        // visible and 0 when not.
        LensFlare& flare = MakeLensFlare(c.position, &MakeFlare());
        flare.GetGameObject()->SetLayer(c.layer);
        flare.SetBrightness(1.0F);
        UpdateFor(camera());
        EXPECT_EQ(Brightness(camera(), flare.GetHandle()), c.visible ? 0.3F : 0.0F);
        // Gives the slot back before the next case, so only one flare is registered at a time.
        flare.SetEnabled(false);
    }
}

TEST_F(FlareManagerTest, AColliderInTheWayHidesTheFlareUnlessItsLayerIsIgnored)
{
    LensFlare& flare = MakeLensFlare(Vector3f(0, 0, 5), &MakeFlare());
    UpdateFor(camera());
    EXPECT_NEAR(Brightness(camera(), flare.GetHandle()), 0.3F, 1e-5F)
        << "without a physics manager every flare in view is visible";

    MakePhysics();
    Vektu::GameObject& box = MakeBox(Vector3f(0, 0, 0), 0);
    // The box at the origin lies midway between the camera at z = -5 and the flare at z = 5. Each
    // update in this test is one step from the last value: 0.3 - 0.15 = 0.15, then 0.15 + 0.3 =
    // 0.45, then 0.75.
    UpdateFor(camera());
    EXPECT_NEAR(Brightness(camera(), flare.GetHandle()), 0.15F, 1e-5F) << "fading out";
    box.SetLayer(1);
    // A shift of 0.01 leaves the box on the line of sight, so the flare can brighten only because
    // layer 1 is ignored.
    box.GetComponentT<Transform>().SetPosition(Vector3f(0, 0, 0.01F));
    UpdateFor(camera());
    EXPECT_NEAR(Brightness(camera(), flare.GetHandle()), 0.45F, 1e-5F)
        << "a collider on an ignored layer does not hide it";
    // Beyond the flare the collider is not in the way.
    box.SetLayer(0);
    box.GetComponentT<Transform>().SetPosition(Vector3f(0, 0, 8));
    UpdateFor(camera());
    EXPECT_NEAR(Brightness(camera(), flare.GetHandle()), 0.75F, 1e-5F);
}

TEST_F(FlareManagerTest, ADirectionalFlareLiesAlongTheLightsAxisAndIsHiddenAlongIt)
{
    // Shining back towards the camera from 20 degrees right of its view.
    Light& light = MakeLight("sun", kLightDirectional, Vector3f(0, 0, 50),
                             AxisAngleToQuaternion(Vector3f::yAxis, Deg2Rad(200.0F)));
    // A turn of 200 degrees about y points the light along about (-0.34, 0, -0.94). The flare
    // appears the opposite way, at (0.34, 0, 0.94), which is 20 degrees right of the camera's +z
    // view.
    light.SetFlare(PPtr<Flare>(&MakeFlare()));
    const int handle = light.GetFlareHandle();
    // Stops the test here if no slot was taken, since the handle is used as an index next.
    ASSERT_GE(handle, 0);
    EXPECT_TRUE(manager().GetFlares()[handle].infinite);
    UpdateFor(camera());
    EXPECT_NEAR(Brightness(camera(), handle), 0.3F, 1e-5F);

    // A collider far along the view towards the sun hides it.
    MakePhysics();
    // Uses the same 20 degree direction as the flare, so the box lands about 171 right and 470
    // ahead of the camera. That is further away than the light's own position at z = 50, which
    // shows that a directional flare is tested along its direction and not up to its light.
    MakeBox(camera().GetPosition() +
                Vector3f(std::sin(Deg2Rad(20.0F)), 0, std::cos(Deg2Rad(20.0F))) * 500.0F,
            0);
    UpdateFor(camera());
    EXPECT_NEAR(Brightness(camera(), handle), 0.15F, 1e-5F);

    // Turned away beyond the view's edge.
    light.GetGameObject()->GetComponentT<Transform>().SetRotation(
        AxisAngleToQuaternion(Vector3f::yAxis, Deg2Rad(240.0F)));
    // At 240 degrees the flare appears 60 degrees to the right. One step out takes the remaining
    // 0.15 to 0.
    UpdateFor(camera());
    EXPECT_NEAR(Brightness(camera(), handle), 0.0F, 1e-5F);
}

TEST_F(FlareManagerTest, EachCameraKeepsItsOwnBrightnessKeyedByTheCamera)
{
    LensFlare& flare = MakeLensFlare(Vector3f(0, 0, 5), &MakeFlare());
    const int handle = flare.GetHandle();
    Camera& other = MakeCamera("Other");
    FlareLayer& layer = AddFlareLayer(other);
    // Two steps for the fixture's camera and one for the other give 0.6 and 0.3 for the same slot,
    // so neither camera's update touches the other's value.
    UpdateFor(camera());
    UpdateFor(camera());
    UpdateFor(other);
    EXPECT_NEAR(Brightness(camera(), handle), 0.6F, 1e-5F);
    EXPECT_NEAR(Brightness(other, handle), 0.3F, 1e-5F);

    // Disabling the layer drops the camera's whole list, hence -1 and not 0. Enabling it again
    // makes a new list of dark slots, so the earlier 0.3 is gone.
    layer.SetEnabled(false);
    EXPECT_EQ(Brightness(other, handle), -1.0F);
    layer.SetEnabled(true);
    EXPECT_EQ(Brightness(other, handle), 0.0F) << "a camera registered again starts over";

    // A destroyed camera's brightness goes with its layer.
    const int otherID = other.GetInstanceID();
    // The ID was read before this call, since the camera reference must not be used afterwards.
    DestroyObjectHighLevel(other.GetGameObject());
    EXPECT_EQ(manager().GetBrightness(otherID), nullptr);
}

TEST_F(FlareManagerTest, TheLensFlaresValuesReachItsSlotWhileRegistered)
{
    Flare& asset = MakeFlare();
    LensFlare& flare = MakeLensFlare(Vector3f(1, 2, 3), &asset);
    const int handle = flare.GetHandle();
    ASSERT_GE(handle, 0);
    const FlareManager::FlareEntry& entry = manager().GetFlares()[handle];
    EXPECT_EQ(entry.position, Vector3f(1, 2, 3));
    EXPECT_EQ(entry.flare, PPtr<Flare>(&asset));
    EXPECT_EQ(entry.color, ColorRGBAf(1, 0, 0, 1));
    // The value 6 has bits 1 and 2 set, so layers 1 and 2 never hide the flare. The object is on
    // layer 0, which gives the mask 1 << 0 = 1 below.
    EXPECT_EQ(entry.ignoreLayers, 6U);
    EXPECT_EQ(entry.layers, 1U);
    EXPECT_FALSE(entry.infinite);
    flare.SetBrightness(0.25F);
    EXPECT_EQ(manager().GetFlares()[handle].brightness, 0.25F) << "in the same call";
    // No manager update is needed: moving the transform changes the slot's position at once.
    flare.GetGameObject()->GetComponentT<Transform>().SetPosition(Vector3f(4, 5, 6));
    EXPECT_EQ(manager().GetFlares()[handle].position, Vector3f(4, 5, 6));

    flare.SetEnabled(false);
    // The component forgets its handle, while the local copy still names the old slot, so the test
    // can look at the freed entry.
    EXPECT_EQ(flare.GetHandle(), -1);
    EXPECT_FALSE(manager().GetFlares()[handle].used);
    flare.SetBrightness(0.75F);
    EXPECT_EQ(manager().GetFlares()[handle].brightness, 0.25F) << "only stored while disabled";
    flare.SetEnabled(true);
    // The handle is asked for again, because enabling takes a new slot that need not be the old
    // one. The brightness stored while disabled is written to it on registration.
    EXPECT_EQ(manager().GetFlares()[flare.GetHandle()].brightness, 0.75F);
    flare.SetFlare(nullptr);
    // Clearing the asset keeps the flare registered: it still has a slot, now with an empty
    // reference.
    EXPECT_EQ(manager().GetFlares()[flare.GetHandle()].flare, PPtr<Flare>());
}

TEST_F(FlareManagerTest, TheCamerasFlaresAreDrawnAfterItsScene)
{
    MakeLensFlare(Vector3f(0, 0, 5), &MakeFlare());
    // The first frame fades it in to 0.3; without zoom the size stays.
    RenderCamera();
    const ColorRGBA32 centre = headless.ReadPixel(kSize / 2, kSize / 2);
    EXPECT_TRUE(PixelNear(centre, ColorRGBA32(ColorRGBAf(0.3F, 0, 0, 1)), 3));
    EXPECT_TRUE(PixelNear(headless.ReadPixel(2, 2), kBlack, 2)) << "outside the quad";
    // Each render makes one fade step, so these three go from 0.3 to 0.6, 0.9 and the limit of 1,
    // which is full red.
    for (int frame = 0; frame < 3; ++frame)
        RenderCamera();
    EXPECT_TRUE(PixelNear(headless.ReadPixel(kSize / 2, kSize / 2), kRed, 3));

    // A flare without a texture, or a camera without an enabled flare layer, draws nothing.
    camera().GetGameObject()->GetComponentT<FlareLayer>().SetEnabled(false);
    // Created just before the render, so draws of the earlier frames are not counted. The lens
    // flare itself is still enabled, so the disabled layer alone accounts for the missing draw.
    GLCallCounter calls;
    RenderCamera();
    EXPECT_EQ(calls.Count("glDrawElements"), 0);
    EXPECT_TRUE(PixelNear(headless.ReadPixel(kSize / 2, kSize / 2), kBlack, 2));
}
} // namespace
