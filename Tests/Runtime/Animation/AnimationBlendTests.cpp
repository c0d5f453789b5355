/*
 * Checks how an Animation component mixes its states: how layers and weights are shared out, how
 * additive states add to a base, and how the result reaches transforms, component fields and
 * materials. Most tests build small clips on an arm and hand hierarchy, enable their states
 * directly, call Sample and read the scene objects back, while a few call CalculateWeights or
 * BoundMaterialOf with no scene at all. The clip helpers put keys at 0 and 1 second, and the
 * expected numbers are worked out from those. Loops that reuse one component remove its old clips
 * first, or leftover states would blend into the next result.
 */
#include "Runtime/Animation/AnimationBlend.h"

#include "Runtime/Animation/AnimationUtility.h"
#include "Tests/Runtime/Animation/AnimatedFieldsProbe.h"

#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Runtime/Animation/AnimatedHierarchy.h"

#include <cmath>
#include <string>

namespace
{
// Class ids for Add and AddFloat. A float curve on a component carries the same id the component
// was added with, while the material id goes with attributes that start with a slot number, such
// as [1]._Glow.
const int kAnimationBlendMaterial = 21;
const int kAnimationBlendMeshRenderer = 23;
const int kAnimationBlendLight = 108;

// Fixture whose helpers set layer, weight and enabled flag by hand instead of playing a state, so
// a test decides the exact blend that the next Sample sees.
class AnimationBlendTest : public AnimatedHierarchyTest
{
protected:
    // A state holding the arm (and, when hand is given, the hand) at an x position.
    AnimationState& Hold(const std::string& name, int layer, float weight, float armX,
                         const float* handX = nullptr)
    {
        AnimationClip& clip = NewClip(name.c_str());
        // Both end values are equal, so the curve yields armX at whatever time the state stands
        // and callers need not set one.
        AddPosition(clip, "Arm", Vector3f(armX, 0, 0), Vector3f(armX, 0, 0));
        // A null handX leaves the state without a hand curve, which differs from a hand curve at
        // 0: the state then has no say in the hand's blend.
        if (handX != nullptr)
            AddPosition(clip, "Arm/Hand", Vector3f(*handX, 0, 0), Vector3f(*handX, 0, 0));
        AnimationState& state = AddState(clip);
        Enable(state, layer, weight);
        return state;
    }
    static void Enable(AnimationState& state, int layer, float weight)
    {
        state.SetEnabled(true);
        state.SetLayer(layer);
        state.SetWeight(weight);
    }
    void RemoveAllClips()
    {
        m_Animation->Stop();
        // The loop walks a temporary list built from GetClips, because RemoveClip changes the
        // component's own list. References that resolve to null are skipped.
        for (const PPtr<AnimationClip>& clip : Animation::Animations(m_Animation->GetClips()))
            if (AnimationClip* resolved = clip)
                m_Animation->RemoveClip(*resolved);
    }
    // A renderer on the arm whose two slots hold the same material.
    Renderer& ArmRendererOfTwoSlots(Vektu::Material& shared)
    {
        // Sharing one material between both slots lets a test tell by pointer whether a slot has
        // since been given a copy of its own.
        Renderer& renderer = Add<Renderer>(*m_Arm, kAnimationBlendMeshRenderer);
        renderer.SetMaterialCount(2);
        renderer.SetMaterial(&shared, 0);
        renderer.SetMaterial(&shared, 1);
        return renderer;
    }
    float ArmX() { return TransformOf(*m_Arm).GetLocalPosition().x; }
    float HandX() { return TransformOf(*m_Hand).GetLocalPosition().x; }
};

TEST(AnimationWeightsTest, LayersTakeWeightFirstAndTheSharesAreNormalised)
{
    struct StateSpec
    {
        int layer;
        float weight;
    };
    struct Case
    {
        std::vector<StateSpec> states;
        std::vector<float> expected;
    };
    // Layers are served from the highest down, and a lower layer gets what is left. With layers 2,
    // 1, 0 and weights 0.5, 0.5, 1 the top takes 0.5, the next half of the remaining 0.5, the last
    // the final 0.25. A lone 0.2 is scaled up to 1, but 0.00005 is too small for that and gives 0.
    const Case cases[] = {
        {{{0, 1.0F}, {0, 1.0F}}, {0.5F, 0.5F}},
        {{{1, 1.0F}, {0, 1.0F}}, {1.0F, 0.0F}},
        {{{1, 0.25F}, {0, 1.0F}}, {0.25F, 0.75F}},
        {{{0, 0.2F}}, {1.0F}},
        {{{2, 0.5F}, {1, 0.5F}, {0, 1.0F}}, {0.5F, 0.25F, 0.25F}},
        {{{1, 0.3F}, {1, 0.1F}, {0, 2.0F}}, {0.3F, 0.1F, 0.6F}},
        {{{0, 0.00005F}}, {0.0F}},
    };
    // Taken by reference, since the failure message derives the case number from the element's
    // address within the array.
    for (const Case& c : cases)
    {
        // Sized once before pointers into it are taken, as growing the vector later would leave
        // them dangling.
        std::vector<AnimationState> storage(c.states.size());
        std::vector<AnimationState*> states;
        for (size_t i = 0; i < c.states.size(); ++i)
        {
            storage[i].SetLayer(c.states[i].layer);
            storage[i].SetWeight(c.states[i].weight);
            states.push_back(&storage[i]);
        }
        std::vector<float> weights(states.size());
        // The mask has one bit a state, all set here: three states give 0b111.
        CalculateWeights<true>(states.data(), static_cast<int>(states.size()), 0, weights.data(),
                               (1u << states.size()) - 1);
        for (size_t i = 0; i < weights.size(); ++i)
            EXPECT_NEAR(weights[i], c.expected[i], 1e-6) << "case " << &c - cases << " state " << i;
    }
}

TEST(AnimationWeightsTest, AStateTakingNoPartNeitherSplitsNorJoinsSlots)
{
    std::vector<AnimationState> storage(3);
    const int layers[] = {1, 0, 1};
    std::vector<AnimationState*> states;
    for (int i = 0; i < 3; ++i)
    {
        storage[i].SetLayer(layers[i]);
        storage[i].SetWeight(0.5F);
        states.push_back(&storage[i]);
    }
    // Left uninitialised, so the 0 expected for the state outside the mask has to be written by
    // CalculateWeights itself.
    float weights[3];
    // The layer-0 state in between takes no part: both layer-1 states share one slot.
    CalculateWeights<true>(states.data(), 3, 0, weights, 0b101);
    // Were the two layer-1 states split into separate slots, they would take 0.5 and then 0.25, or
    // two thirds and one third after normalising, instead of equal halves.
    EXPECT_NEAR(weights[0], 0.5F, 1e-6);
    EXPECT_EQ(weights[1], 0.0F);
    EXPECT_NEAR(weights[2], 0.5F, 1e-6);
}

TEST_F(AnimationBlendTest, LayersAndWeightsOnTheTransforms)
{
    const float handFive = 5.0F;
    Hold("Low", 0, 1.0F, 0.0F, &handFive);
    AnimationState& high = Hold("High", 1, 1.0F, 10.0F);
    m_Animation->Sample();
    // The higher layer hides the lower only on its own curves.
    EXPECT_NEAR(ArmX(), 10.0F, 1e-5);
    EXPECT_NEAR(HandX(), 5.0F, 1e-5);

    // The upper layer now covers a quarter and leaves three quarters to the lower: 0.25 * 10 +
    // 0.75 * 0 = 2.5.
    high.SetWeight(0.25F);
    m_Animation->Sample();
    EXPECT_NEAR(ArmX(), 2.5F, 1e-5);

    // On one layer with equal weights the two states average, (0 + 10) / 2 = 5. Nothing is sorted
    // by hand here, so Sample has to notice the new layer.
    high.SetLayer(0);
    high.SetWeight(1.0F);
    m_Animation->Sample();
    EXPECT_NEAR(ArmX(), 5.0F, 1e-5);
}

TEST_F(AnimationBlendTest, ASingleWeakStateDrivesFully)
{
    // With no other state to share with, the weight 0.2 is normalised to 1 and the arm reaches 7,
    // not 1.4.
    Hold("Only", 0, 0.2F, 7.0F);
    m_Animation->Sample();
    EXPECT_NEAR(ArmX(), 7.0F, 1e-5);
}

TEST_F(AnimationBlendTest, MoreStatesThanTheMaskHoldsBlendTheSame)
{
    // The weight mask is an unsigned int with one bit a state, so 32 states just fit and 33 do
    // not. Both counts must give the plain average: 496 / 32 = 15.5 and 528 / 33 = 16.
    for (int count : {32, 33})
    {
        SCOPED_TRACE(count);
        RemoveAllClips();
        float sum = 0.0F;
        for (int i = 0; i < count; ++i)
        {
            // Starting at 100 keeps the names equally long, so their alphabetical order is also
            // their numeric order.
            Hold("State" + std::to_string(100 + i), 0, 1.0F, static_cast<float>(i));
            sum += static_cast<float>(i);
        }
        m_Animation->Sample();
        EXPECT_NEAR(ArmX(), sum / static_cast<float>(count), 1e-5);
    }
}

// Only a material curve names a bound material, and only one of the owner's: a field curve's
// material index is 0 even when the owner bound no material.
TEST(BoundMaterialOfTest, OnlyMaterialCurvesNameOneOfTheOwnersMaterials)
{
    const BoundMaterials none;
    // The material pointers may be null because the test compares the addresses of the entries,
    // not what they refer to.
    const BoundMaterials two = {{0, nullptr}, {1, nullptr}};
    struct Case
    {
        const BoundMaterials* materials;
        int bindType;
        int material;
        const BoundMaterial* expected;
    };
    // The bind type decides first, so a field curve gets null even where index 0 exists. For
    // material curves the index must lie in the list: of two entries, 2 and -1 both give null.
    for (const Case c :
         {Case{&none, kBindFloat, 0, nullptr}, Case{&none, kBindBool, 0, nullptr},
          Case{&two, kBindFloat, 0, nullptr}, Case{&none, kBindMaterialFloat, 0, nullptr},
          Case{&two, kBindMaterialColor, 1, &two[1]},
          Case{&two, kBindMaterialScaleAndOffset, 0, &two[0]},
          Case{&two, kBindMaterialFloat, 2, nullptr},
          Case{&two, kBindMaterialTextureRotation, -1, nullptr}})
    {
        BoundCurve bound;
        bound.bindType = c.bindType;
        bound.material = c.material;
        EXPECT_EQ(BoundMaterialOf(*c.materials, bound), c.expected)
            << c.bindType << " " << c.material;
    }
}

TEST_F(AnimationBlendTest, ABoolFieldIsTrueBeyondAThousandthFromZero)
{
    Light& light = Add<Light>(*m_Arm, kAnimationBlendLight);
    struct Case
    {
        float value;
        bool enabled;
    };
    for (const Case c :
         {Case{0.0005F, false}, Case{-0.002F, true}, Case{0.5F, true}, Case{-0.0009F, false}})
    {
        // The light stays the same from row to row while the clip is replaced, so the last row
        // must switch off what the row before it switched on.
        RemoveAllClips();
        AnimationClip& clip = NewClip("Toggle");
        AddFloat(clip, "Arm", kAnimationBlendLight, "m_Enabled",
                 {Key(0.0F, c.value), Key(1.0F, c.value)});
        Enable(AddState(clip), 0, 1.0F);
        m_Animation->Sample();
        EXPECT_EQ(light.GetEnabled(), c.enabled) << c.value;
    }
}

TEST_F(AnimationBlendTest, AdditiveStatesAddTheirChangeSinceTheFirstKeyClampedToOne)
{
    Hold("Base", 0, 1.0F, 1.0F);
    AnimationClip& clip = NewClip("Lean");
    AddPosition(clip, "Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0));
    AddRotation(clip, "Arm", Quaternionf::identity, AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.0F));
    AnimationState& lean = AddState(clip);
    // The weight 2 is above the limit on purpose: an additive state counts with at most 1.
    Enable(lean, 0, 2.0F);
    lean.SetBlendMode(AnimationState::kAdditive);
    m_Animation->Sample();
    // At its first key it adds nothing.
    EXPECT_NEAR(ArmX(), 1.0F, 1e-5);
    EXPECT_NEAR(TransformOf(*m_Arm).GetLocalRotation().w, 1.0F, 1e-5);

    lean.SetTime(1.0F);
    m_Animation->Sample();
    // The base gives 1 and the additive state its change since the first key, 2 - 0, times the
    // clamped weight 1, which makes 3. Unclamped it would be 1 + 2 * 2 = 5.
    EXPECT_NEAR(ArmX(), 3.0F, 1e-5);
    const Quaternionf turned = AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.0F);
    // A dot product of 1 means equal quaternions; the same rotation with opposite sign would give
    // -1 and fail.
    EXPECT_NEAR(Dot(TransformOf(*m_Arm).GetLocalRotation(), turned), 1.0F, 1e-5);
}

TEST_F(AnimationBlendTest, AStateThatEndsLeavesItsLastPose)
{
    AnimationClip& clip = NewClip("Reach");
    AddPosition(clip, "Arm", Vector3f(0, 0, 0), Vector3f(4, 0, 0));
    AddState(clip);
    m_Animation->Play(std::string("Reach"), Animation::kStopSameLayer);
    m_Animation->UpdateAnimation(0.5);
    // The wide tolerance asks just for a pose about halfway along the move from 0 to 4.
    EXPECT_NEAR(ArmX(), 2.0F, 0.5F);
    // This carries the state beyond the clip's last key at 1 second. The state stops, yet the pose
    // of that last key must still be written rather than the one from the previous update.
    m_Animation->UpdateAnimation(3.0);
    EXPECT_FALSE(m_Animation->IsPlaying());
    EXPECT_NEAR(ArmX(), 4.0F, 1e-5);
}

TEST_F(AnimationBlendTest, StatesSortByLayerThenNameDescending)
{
    Hold("b", 0, 1.0F, 0.0F);
    Hold("c", 1, 1.0F, 0.0F);
    Hold("a", 0, 1.0F, 0.0F);
    Hold("d", 0, 1.0F, 0.0F);
    m_Animation->SortAnimationStates();
    std::string order;
    for (const AnimationState* state : m_Animation->GetAnimationStates())
        order += state->GetName();
    // Layer 1 comes first with c, then layer 0 in falling name order: d, b, a.
    EXPECT_EQ(order, "cdba");
}

TEST_F(AnimationBlendTest, MaterialCurvesWriteTheRenderersOwnCopy)
{
    Vektu::Material* shared = CreateObjectFromCode<Vektu::Material>();
    Renderer& renderer = ArmRendererOfTwoSlots(*shared);
    AnimationClip& clip = NewClip("Glow");
    AddFloat(clip, "Arm", kAnimationBlendMaterial, "[1]._Glow",
             {Key(0.0F, 0.75F), Key(1.0F, 0.75F)});
    // The renderer has two slots, so index 7 names none of them, and this curve must leave both
    // materials as they are.
    AddFloat(clip, "Arm", kAnimationBlendMaterial, "[7]._Glow", {Key(0.0F, 0.5F), Key(1.0F, 0.5F)});
    Enable(AddState(clip), 0, 1.0F);
    m_Animation->Sample();

    ASSERT_EQ(renderer.GetMaterialCount(), 2);
    Vektu::Material* own = renderer.GetMaterial(1);
    ASSERT_NE(own, shared);
    EXPECT_FLOAT_EQ(own->GetFloat(ShadeForm::FastPropertyName("_Glow")), 0.75F);
    EXPECT_EQ(renderer.GetMaterial(0).GetInstanceID(), shared->GetInstanceID());
    EXPECT_NE(shared->GetFloat(ShadeForm::FastPropertyName("_Glow")), 0.75F);
    DestroySingleObject(own);
    DestroySingleObject(shared);
}

// Each slot's curve writes that slot's own copy: naming the wrong bound material would write one
// copy twice and leave the other slot shared.
TEST_F(AnimationBlendTest, EachMaterialCurveWritesTheCopyOfItsOwnSlot)
{
    Vektu::Material* shared = CreateObjectFromCode<Vektu::Material>();
    Renderer& renderer = ArmRendererOfTwoSlots(*shared);
    AnimationClip& clip = NewClip("Glow");
    AddFloat(clip, "Arm", kAnimationBlendMaterial, "[0]._Glow",
             {Key(0.0F, 0.25F), Key(1.0F, 0.25F)});
    // A field curve placed between the two material curves has no bound material, so the lookup
    // must not carry a slot over from one curve to the next.
    AddFloat(clip, "Arm", kAnimationBlendMeshRenderer, "m_Enabled",
             {Key(0.0F, 0.0F), Key(1.0F, 0.0F)});
    AddFloat(clip, "Arm", kAnimationBlendMaterial, "[1]._Glow",
             {Key(0.0F, 0.75F), Key(1.0F, 0.75F)});
    Enable(AddState(clip), 0, 1.0F);
    m_Animation->Sample();

    const ShadeForm::FastPropertyName glow("_Glow");
    Vektu::Material* first = renderer.GetMaterial(0);
    Vektu::Material* second = renderer.GetMaterial(1);
    ASSERT_NE(first, shared);
    ASSERT_NE(second, shared);
    // A fatal check, because both pointers are destroyed below and one shared copy would be
    // destroyed twice.
    ASSERT_NE(first, second);
    EXPECT_FLOAT_EQ(first->GetFloat(glow), 0.25F);
    EXPECT_FLOAT_EQ(second->GetFloat(glow), 0.75F);
    EXPECT_FALSE(renderer.GetEnabled()) << "the field curve between them";
    DestroySingleObject(first);
    DestroySingleObject(second);
    DestroySingleObject(shared);
}

// Fields written by the component's sample are told so once per object, with the default mode;
// a clip sampled once onto a game object tells the object after each write.
TEST_F(AnimationBlendTest, EachObjectWhoseFieldsAreWrittenIsToldOnceASample)
{
    AnimatedFieldsProbe& arm = Add<AnimatedFieldsProbe>(*m_Arm, ClassID(AnimatedFieldsProbe));
    AnimatedFieldsProbe& hand = Add<AnimatedFieldsProbe>(*m_Hand, ClassID(AnimatedFieldsProbe));
    AnimatedFieldsProbe& untouched =
        Add<AnimatedFieldsProbe>(*m_Root, ClassID(AnimatedFieldsProbe));
    AnimationClip& clip = NewClip("Grow");
    const int probe = ClassID(AnimatedFieldsProbe);
    AddFloat(clip, "Arm", probe, "m_Height", {Key(0.0F, 0.0F), Key(1.0F, 2.0F)});
    AddFloat(clip, "Arm", probe, "m_Width", {Key(0.0F, 0.0F), Key(1.0F, 4.0F)});
    AddFloat(clip, "Arm/Hand", probe, "m_Height", {Key(0.0F, 1.0F), Key(1.0F, 3.0F)});
    AddPosition(clip, "Arm", Vector3f(0, 0, 0), Vector3f(0, 2, 0));
    AnimationState& state = AddState(clip);
    Enable(state, 0, 1.0F);
    state.SetTime(0.5F);
    // Drops whatever was recorded during set-up, so the lists hold just what sampling causes.
    for (AnimatedFieldsProbe* each : {&arm, &hand, &untouched})
        each->awakeModes.clear();

    m_Animation->Sample();
    EXPECT_FLOAT_EQ(arm.height, 1.0F);
    EXPECT_FLOAT_EQ(arm.width, 2.0F);
    EXPECT_FLOAT_EQ(hand.height, 2.0F);
    // Two float curves write this probe, yet it is told once. The position curve on the same
    // object adds nothing to this list.
    EXPECT_EQ(arm.awakeModes, std::vector<int>{kDefaultAwakeFromLoad});
    EXPECT_EQ(hand.awakeModes, std::vector<int>{kDefaultAwakeFromLoad});
    EXPECT_TRUE(untouched.awakeModes.empty());

    m_Animation->Sample();
    EXPECT_EQ(arm.awakeModes.size(), 2u) << "once again with the next sample";
    EXPECT_EQ(hand.awakeModes.size(), 2u);

    SampleAnimation(*m_Root, clip, 0.25F);
    // The keys have flat slopes, so a quarter of the way the curve has covered 3 * 0.25² - 2 *
    // 0.25³ = 0.15625 of its rise of 2.
    EXPECT_FLOAT_EQ(arm.height, 0.3125F);
    // Two entries from the two Sample calls plus one for height and one for width make 4; the hand
    // has a single float curve and ends with 3.
    EXPECT_EQ(arm.awakeModes, std::vector<int>(4, kDefaultAwakeFromLoad)) << "two writes";
    EXPECT_EQ(hand.awakeModes, std::vector<int>(3, kDefaultAwakeFromLoad));
    EXPECT_TRUE(untouched.awakeModes.empty());
}

// The transform-changed message names the channels the curves move (1 position, 2 rotation,
// 8 scale) and, for a component animating in physics time, 0x10, which lets a kinematic body
// follow the move instead of jumping.
TEST_F(AnimationBlendTest, TheTransformChangedMaskNamesTheChannelsAndPhysicsTime)
{
    AnimatedFieldsProbe& arm = Add<AnimatedFieldsProbe>(*m_Arm, ClassID(AnimatedFieldsProbe));
    struct Row
    {
        bool position;
        bool rotation;
        bool scale;
        int mask;
    } const rows[] = {
        {true, false, false, 1},
        {false, true, false, 2},
        {false, false, true, 8},
        {true, true, true, 11},
    };
    for (bool physics : {false, true})
        for (const Row& row : rows)
        {
            SCOPED_TRACE(testing::Message() << "mask " << row.mask << ", physics " << physics);
            RemoveAllClips();
            m_Animation->SetAnimatePhysics(physics);
            AnimationClip& clip = NewClip(("Move" + std::to_string(row.mask)).c_str());
            if (row.position)
                AddPosition(clip, "Arm", Vector3f(0, 0, 0), Vector3f(0, 2, 0));
            if (row.rotation)
                AddRotation(clip, "Arm", Quaternionf::identity,
                            Quaternionf(0.0F, 0.70710677F, 0.0F, 0.70710677F));
            if (row.scale)
                AddScale(clip, "Arm", Vector3f(1, 1, 1), Vector3f(3, 3, 3));
            Enable(AddState(clip), 0, 1.0F);
            arm.transformMasks.clear();
            m_Animation->Sample();
            // The braces make a list of one element, so three moved channels must still arrive as
            // one message. All channels in physics time give 11 | 0x10 = 27.
            EXPECT_EQ(arm.transformMasks, std::vector<int>{row.mask | (physics ? 0x10 : 0)});
        }
}
} // namespace

namespace
{
TEST_F(AnimationBlendTest, SampleAnimationWritesAClipOntoAGameObject)
{
    AnimationClip& clip = NewClip("Bob");
    AddPosition(clip, "Arm", Vector3f(0, 0, 0), Vector3f(0, 2, 0));
    // No object has this path, so the curve must be passed over without disturbing the others.
    AddPosition(clip, "Missing", Vector3f(0, 0, 0), Vector3f(0, 2, 0));
    AddScale(clip, "Arm/Hand", Vector3f(1, 1, 1), Vector3f(3, 3, 3));
    SampleAnimation(*m_Root, clip, 0.5F);
    EXPECT_NEAR(TransformOf(*m_Arm).GetLocalPosition().y, 1.0F, 1e-5);
    EXPECT_NEAR(TransformOf(*m_Hand).GetLocalScale().x, 2.0F, 1e-5);
    // Anything but a clip is ignored.
    SampleAnimation(*m_Root, *m_Animation, 0.5F);
    // SampleAnimation writes straight to the objects below the root, so the component has built no
    // bindings of its own.
    EXPECT_TRUE(m_Animation->GetBoundCurves().empty());
}
} // namespace
