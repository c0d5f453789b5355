/*
 * Tests how a curve's path, class and attribute name become a BoundCurve, and how an Animation
 * binds all its clips at once. The first tests check the parts: the curve ID hash and lookup, and
 * CalculateTargetPtr() on transforms, materials and native fields, through Bind(). The later ones
 * add clips, call RebuildStateForEverything() and inspect the result: one list of bound curves
 * shared by the states, and in each state an array of curve pointers with the same indices. The
 * last test follows when that list is dropped.
 */
#include "Runtime/Animation/AnimationBinder.h"

#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Runtime/Animation/AnimatedHierarchy.h"

#include <cstring>

namespace
{
const int kTransform = 4;
const int kMaterial = 21;
const int kMeshRenderer = 23;
const int kLight = 108;
const int kAnimation = 111;

class AnimationBinderTest : public AnimatedHierarchyTest
{
protected:
    // Binds one attribute, checks success or refusal, and returns the result so that the caller
    // can check the kind and target. After a refusal bindType has to be kUnbound.
    BoundCurve Bind(int classID, Object* target, const char* attribute, bool expected)
    {
        BoundCurve bound;
        EXPECT_EQ(GetAnimationBinder().CalculateTargetPtr(classID, target, attribute, bound),
                  expected)
            << attribute;
        if (!expected)
        {
            EXPECT_EQ(bound.bindType, kUnbound) << attribute;
        }
        return bound;
    }
};

TEST(CurveIDTest, TheHashIsTheElfHashOfPathAndAttributeWithTheClassAndNeverZeroOrOne)
{
    EXPECT_EQ(hash_cstring(""), 0u);
    EXPECT_EQ(hash_cstring("a"), 97u);
    // The hash so far moves up four bits before the next byte is added: 97 * 16 + 98 = 1650.
    EXPECT_EQ(hash_cstring("ab"), (97u << 4) + 98u);
    // Bytes above 127 count as negative.
    EXPECT_EQ(hash_cstring("\xff"), 0xFFFFFFFFu ^ 0xF0000000u ^ 0xF0u);
    EXPECT_EQ(CurveID::CalculateHash("Arm", 4, "m_LocalRotation"),
              hash_cstring("Arm") ^ hash_cstring("m_LocalRotation") ^ 4u);
    // The plain xor gives 0 here and 1 on the next line; both are moved to 2.
    EXPECT_EQ(CurveID::CalculateHash("", 0, ""), 2u);
    EXPECT_EQ(CurveID::CalculateHash("", 1, ""), 2u);

    int count = 0;
    const CurveID a("Arm", 4, nullptr, "m_LocalRotation", 0);
    EXPECT_EQ(a.hash, CurveID::CalculateHash("Arm", 4, "m_LocalRotation"));
    // The std::string holds the same text at another address, so equality has to compare
    // characters, not pointers.
    EXPECT_TRUE(a == CurveID(std::string("Arm").c_str(), 4, nullptr, "m_LocalRotation", 0));
    EXPECT_FALSE(a == CurveID("Arm", 4, nullptr, "m_LocalPosition", 0));
    EXPECT_FALSE(a ==
                 CurveID("Arm", 4, reinterpret_cast<MonoScript*>(&count), "m_LocalRotation", 0));

    CurveIDLookup lookup;
    InsertCurveIDIntoLookup(a, lookup, count);
    InsertCurveIDIntoLookup(CurveID("Hand", 4, nullptr, "m_LocalRotation", 0), lookup, count);
    // Equal to a, so it adds no entry: count stays at 2 and a keeps index 0.
    InsertCurveIDIntoLookup(CurveID("Arm", 4, nullptr, "m_LocalRotation", 0), lookup, count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(lookup[a], 0);
}

TEST_F(AnimationBinderTest, TransformChannelsAndSingleAxes)
{
    Transform& arm = TransformOf(*m_Arm);
    EXPECT_EQ(Bind(kTransform, &arm, "m_LocalPosition", true).target, arm.GetLocalPositionPtr());
    EXPECT_EQ(Bind(kTransform, &arm, "m_LocalPosition", true).bindType, kBindPosition);
    EXPECT_EQ(Bind(kTransform, &arm, "m_LocalScale", true).target, arm.GetLocalScalePtr());
    EXPECT_EQ(Bind(kTransform, &arm, "m_LocalScale", true).bindType, kBindScale);
    EXPECT_EQ(Bind(kTransform, &arm, "m_LocalRotation", true).target, arm.GetLocalRotationPtr());
    EXPECT_EQ(Bind(kTransform, &arm, "m_LocalRotation", true).bindType, kBindRotation);

    const BoundCurve axis = Bind(kTransform, &arm, "m_LocalPosition.y", true);
    EXPECT_EQ(axis.bindType, kBindFloat);
    EXPECT_EQ(axis.target, &arm.GetLocalPositionPtr()->y);
    // A name that is merely a prefix of a known channel must not match.
    Bind(kTransform, &arm, "m_LocalPositio", false);
    Bind(kTransform, &arm, "m_Children", false);
}

TEST_F(AnimationBinderTest, MaterialAttributes)
{
    struct Case
    {
        const char* attribute;
        bool binds;
        int kind;
        int materialIndex;
        const char* name;
        int component;
    };
    // The text splits into an optional slot in brackets, a property name and a suffix:
    // "[1]._Color.a" gives slot 1, _Color, component 3. Without brackets the slot is 0. Scale and
    // offset share four components: scale.x 0, scale.y 1, offset.x 2, offset.y 3. The refused
    // slots have a sign, a hex prefix, no digits or too large a number, and "[1]_Color" lacks the
    // dot after the slot.
    const Case cases[] = {
        {"_Glow", true, kBindMaterialFloat, 0, "_Glow", 0},
        {"[1]._Color.a", true, kBindMaterialColor, 1, "_Color", 3},
        {"_Color.w", true, kBindMaterialColor, 0, "_Color", 3},
        {"_Color.b", true, kBindMaterialColor, 0, "_Color", 2},
        {"_Color.z", true, kBindMaterialColor, 0, "_Color", 2},
        {"_Color.g", true, kBindMaterialColor, 0, "_Color", 1},
        {"_Color.y", true, kBindMaterialColor, 0, "_Color", 1},
        {"_Color.x", true, kBindMaterialColor, 0, "_Color", 0},
        {"_Color.r", true, kBindMaterialColor, 0, "_Color", 0},
        {"[12]._MainTex.rotation", true, kBindMaterialTextureRotation, 12, "_MainTex", 0},
        {"_MainTex.scale.x", true, kBindMaterialScaleAndOffset, 0, "_MainTex", 0},
        {"_MainTex.scale.y", true, kBindMaterialScaleAndOffset, 0, "_MainTex", 1},
        {"_MainTex.offset.x", true, kBindMaterialScaleAndOffset, 0, "_MainTex", 2},
        {"_MainTex.offset.y", true, kBindMaterialScaleAndOffset, 0, "_MainTex", 3},
        // A built-in name keeps its kind bits.
        {"_Object2World", true, kBindMaterialFloat, 0, "_Object2World", 0},
        {"_Color.q", false, 0, 0, "", 0},
        {"[1]_Color", false, 0, 0, "", 0},
        {"[1]", false, 0, 0, "", 0},
        {"[-1]._Color.a", false, 0, 0, "", 0},
        {"[+1]._Color.a", false, 0, 0, "", 0},
        {"[0x1]._Color.a", false, 0, 0, "", 0},
        {"[]._Color.a", false, 0, 0, "", 0},
        {"[99999999999]._Color.a", false, 0, 0, "", 0},
        {"[1]..a", false, 0, 0, "", 0},
    };
    // This test sets no materials on it, yet slot 12 has to bind; GetInstantiatedMaterial() is
    // what refuses a slot out of range.
    Renderer& renderer = Add<Renderer>(*m_Arm, kMeshRenderer);
    for (const Case& c : cases)
    {
        // The curve names the material class, but the target object is the renderer that holds the
        // slots.
        const BoundCurve bound = Bind(kMaterial, &renderer, c.attribute, c.binds);
        if (!c.binds)
            continue;
        EXPECT_EQ(bound.bindType, c.kind) << c.attribute;
        EXPECT_EQ(bound.material, c.materialIndex) << c.attribute;
        EXPECT_EQ(bound.propertyName, ShadeForm::FastPropertyName(c.name).index) << c.attribute;
        EXPECT_EQ(bound.component, c.component) << c.attribute;
    }
}

TEST_F(AnimationBinderTest, NativeFieldsByTheirTypeTree)
{
    Light& light = Add<Light>(*m_Arm, kLight);
    const BoundCurve intensity = Bind(kLight, &light, "m_Intensity", true);
    EXPECT_EQ(intensity.bindType, kBindFloat);
    *static_cast<float*>(intensity.target) = 3.5F;
    // The write went through the bound pointer, so this shows that it points into the light
    // itself.
    EXPECT_EQ(light.GetIntensity(), 3.5F);
    EXPECT_EQ(Bind(kLight, &light, "m_Enabled", true).bindType, kBindBool);
    EXPECT_EQ(Bind(kAnimation, m_Animation, "m_PlayAutomatically", true).bindType, kBindBool);
    Bind(kAnimation, m_Animation, "m_WrapMode", false);
    Bind(kLight, &light, "m_Color", false);
    Bind(kLight, &light, "m_Nothing", false);
    // The same attribute bound above, so the null object alone is the reason to refuse.
    Bind(kLight, nullptr, "m_Intensity", false);
}

TEST_F(AnimationBinderTest, InstantiatedMaterialsOnlyForTheRenderersSlots)
{
    Renderer& renderer = Add<Renderer>(*m_Arm, kMeshRenderer);
    renderer.SetMaterialCount(2);
    Vektu::Material* shared = CreateObjectFromCode<Vektu::Material>();
    renderer.SetMaterial(shared, 1);
    Vektu::Material* copy = GetInstantiatedMaterial({1, &renderer});
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, shared);
    // A second call returns the existing copy instead of making another.
    EXPECT_EQ(GetInstantiatedMaterial({1, &renderer}), copy);
    // Slots run from 0 to 1 here, so 2 is one past the end. Asking must not grow the list, hence
    // the count check below.
    EXPECT_EQ(GetInstantiatedMaterial({2, &renderer}), nullptr);
    EXPECT_EQ(GetInstantiatedMaterial({-1, &renderer}), nullptr);
    EXPECT_EQ(renderer.GetMaterialCount(), 2);
    DestroySingleObject(copy);
    DestroySingleObject(shared);
}

// Walk rotates the arm and moves a missing child and the hand; Wave rotates the arm too and
// sets the arm light's intensity with one key and its range with two.
TEST_F(AnimationBinderTest, BindCurvesSharesChannelsDropsMissesAndMarksTheMovedTransforms)
{
    Add<Light>(*m_Arm, kLight);
    AnimationClip& walk = NewClip("Walk");
    AddRotation(walk, "Arm", Quaternionf::identity, Quaternionf(0, 0, 1, 0));
    AddPosition(walk, "Arm/Missing", Vector3f(0, 0, 0), Vector3f(1, 0, 0));
    AddPosition(walk, "Arm/Hand", Vector3f(0, 0, 0), Vector3f(1, 0, 0));
    AnimationClip& wave = NewClip("Wave");
    AddRotation(wave, "Arm", Quaternionf::identity, Quaternionf(1, 0, 0, 0));
    AddFloat(wave, "Arm", kLight, "m_Intensity", {Key(0.0F, 2.0F)});
    AddFloat(wave, "Arm", kLight, "m_Range", {Key(0.0F, 2.0F), Key(1.0F, 4.0F)});
    AnimationState& walkState = AddState(walk);
    AnimationState& waveState = AddState(wave);
    m_Animation->RebuildStateForEverything();

    const BoundCurves& bound = m_Animation->GetBoundCurves();
    // Six curves name five channels, as both clips rotate the arm; the missing child's is dropped,
    // which leaves four: arm rotation, hand position, intensity and range.
    ASSERT_EQ(bound.size(), 4u);
    EXPECT_EQ(m_Animation->GetDirtyMask() & AnimationState::kRebuildBindings, 0);
    EXPECT_EQ(m_Animation->GetTransformChangeMask(), 3);
    // The hand moves too but lies under the arm, so the arm is the sole root.
    EXPECT_EQ(m_Animation->GetCachedTransformRoots(), TransformRoots{&TransformOf(*m_Arm)});
    EXPECT_NE(TransformOf(*m_Arm).GetTemporaryFlags() & kAnimatedTransform, 0);
    EXPECT_NE(TransformOf(*m_Hand).GetTemporaryFlags() & kAnimatedTransform, 0);
    EXPECT_EQ(TransformOf(*m_Root).GetTemporaryFlags(), 0);

    int rotation = -1;
    for (size_t k = 0; k < bound.size(); ++k)
    {
        EXPECT_NE(bound[k].bindType, kUnbound);
        EXPECT_NE(bound[k].targetObject, nullptr);
        if (bound[k].bindType == kBindRotation)
            rotation = static_cast<int>(k);
    }
    ASSERT_GE(rotation, 0);
    ASSERT_EQ(walkState.GetCurveCount(), 4);
    ASSERT_EQ(waveState.GetCurveCount(), 4);
    // The states point at the curves inside the clips, not at copies, and both use the shared
    // index.
    EXPECT_EQ(walkState.GetCurves()[rotation], &walk.GetRotationCurves()[0].curve);
    EXPECT_EQ(waveState.GetCurves()[rotation], &wave.GetRotationCurves()[0].curve);
    int assignedToWave = 0;
    for (int k = 0; k < 4; ++k)
        assignedToWave += waveState.GetCurves()[k] != nullptr ? 1 : 0;
    // The one-key intensity binds but is never assigned.
    EXPECT_EQ(assignedToWave, 2);
    // Binding stores the hash in the clip's own curve.
    EXPECT_NE(walk.GetRotationCurves()[0].hash, 0u);
}

TEST_F(AnimationBinderTest, MixingTransformsFilterOnlyTransformCurves)
{
    Add<Light>(*m_Arm, kLight);
    AnimationClip& wave = NewClip("Wave");
    AddRotation(wave, "Arm", Quaternionf::identity, Quaternionf(1, 0, 0, 0));
    AddRotation(wave, "Arm/Hand", Quaternionf::identity, Quaternionf(1, 0, 0, 0));
    AddFloat(wave, "Arm", kLight, "m_Range", {Key(0.0F, 2.0F), Key(1.0F, 4.0F)});
    AnimationState& state = AddState(wave);
    state.AddMixingTransform(TransformOf(*m_Hand), true);
    m_Animation->RebuildStateForEverything();

    const BoundCurves& bound = m_Animation->GetBoundCurves();
    ASSERT_EQ(bound.size(), 3u);
    for (size_t k = 0; k < bound.size(); ++k)
    {
        const bool arm = bound[k].targetObject == &TransformOf(*m_Arm);
        // The arm's rotation still binds, but this state gets null for it, as only the hand was
        // added. The light sits on the arm too, yet its target object is the Light, not the
        // transform, so its curve stays.
        EXPECT_EQ(state.GetCurves()[k] == nullptr, arm) << k;
    }
}

TEST_F(AnimationBinderTest, BindingsGoWithADestroyedTargetADeactivationAndTheComponent)
{
    Light& light = Add<Light>(*m_Arm, kLight);
    AnimationClip& wave = NewClip("Wave");
    AddRotation(wave, "Arm", Quaternionf::identity, Quaternionf(1, 0, 0, 0));
    AddFloat(wave, "Arm", kLight, "m_Range", {Key(0.0F, 2.0F), Key(1.0F, 4.0F)});
    AddState(wave);
    m_Animation->RebuildStateForEverything();
    ASSERT_EQ(m_Animation->GetBoundCurves().size(), 2u);

    DestroyObjectHighLevel(&light, true);
    // One lost target drops the whole list, the arm's rotation included. The dirty bit checked
    // next makes the following rebuild bind what is left, a single curve.
    EXPECT_TRUE(m_Animation->GetBoundCurves().empty());
    EXPECT_NE(m_Animation->GetDirtyMask() & AnimationState::kRebuildBindings, 0);

    m_Animation->RebuildStateForEverything();
    ASSERT_EQ(m_Animation->GetBoundCurves().size(), 1u);
    m_Animation->Deactivate(kDeactivateNormal);
    EXPECT_TRUE(m_Animation->GetBoundCurves().empty());

    // The destroyed component no longer listens: destroying a target afterwards is harmless.
    m_Animation->RebuildStateForEverything();
    DestroyObjectHighLevel(m_Animation, true);
    m_Animation = nullptr;
    // Destroying the arm takes the hand with it, so both pointers are cleared; TearDown() finds by
    // ID that the objects are gone.
    DestroyObjectHighLevel(m_Arm, true);
    m_Arm = nullptr;
    m_Hand = nullptr;
}
} // namespace
