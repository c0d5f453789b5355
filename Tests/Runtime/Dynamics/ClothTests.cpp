/*
 * Checks the behaviour of the cloth component apart from its buffers: setters and their clamping,
 * waking, random acceleration, suspension, the life of the kit cloth and the stored record. Most
 * tests start from a small live cloth and compare what the component stores with what its kit
 * cloth reports. Some change the kit cloth directly, behind the component, to tell a repeated kit
 * call from a skipped one. Cloths draw from one shared random sequence, so the order of their
 * updates matters.
 */
#include "Runtime/Dynamics/KitConversions.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Runtime/BaseClasses/ObjectTransfers.h"
#include "Tests/Runtime/Dynamics/ClothTestSupport.h"

#include <cstring>
#include <limits>

using Vektu::Cloth;
using Vektu::InteractiveCloth;

namespace
{
// NaN compares false with every number, so a range check that merely asks whether the value is too
// small would let it through.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const char* const kAtLeastZero = "value must be greater than or equal to 0";
const char* const kAtMostOne = "value must be smaller than or equal to 1";
const char* const kAboveZero = "value must be greater than 0";

class ClothBaseTest : public ClothTest
{
protected:
    InteractiveCloth& LiveCloth()
    {
        InteractiveCloth& cloth = MakeCloth(&MakeSheet(2, 1.0F));
        EXPECT_NE(cloth.GetKitCloth(), nullptr);
        return cloth;
    }
};

TEST_F(ClothBaseTest, SettersClampWithTheirMessagesAndPassTheValueToTheKit)
{
    // A null message means that no error may be reported, a null kit getter skips the comparison
    // with the kit's value, and a flag of 0 skips the flag check. The functions are lambdas
    // without captures, which convert to plain pointers.
    struct Case
    {
        const char* name;
        void (*set)(Cloth&);
        const char* message;
        float (*stored)(const Cloth&);
        float (*kit)(const physicskit::Cloth&);
        float expected;
        uint32_t flag;
        bool flagSet;
    };
    // A bending stiffness clamped to 0 also turns the kit's bending flag off, while 0.25 turns it
    // on. Values that must be above 0 cannot be clamped to 0 itself and become kSmallestPositive.
    const Case cases[] = {
        {"bending below 0", [](Cloth& c) { c.SetBendingStiffness(-0.5F); }, kAtLeastZero,
         [](const Cloth& c) { return c.GetBendingStiffness(); }, nullptr, 0.0F,
         physicskit::kClothBending, false},
        {"bending", [](Cloth& c) { c.SetBendingStiffness(0.25F); }, nullptr,
         [](const Cloth& c) { return c.GetBendingStiffness(); },
         [](const physicskit::Cloth& k) { return k.GetBendingStiffness(); }, 0.25F,
         physicskit::kClothBending, true},
        {"damping above 1", [](Cloth& c) { c.SetDamping(2.0F); }, kAtMostOne,
         [](const Cloth& c) { return c.GetDamping(); },
         [](const physicskit::Cloth& k) { return k.GetDampingCoefficient(); }, 1.0F,
         physicskit::kClothDamping, true},
        {"stretching 0", [](Cloth& c) { c.SetStretchingStiffness(0.0F); }, kAboveZero,
         [](const Cloth& c) { return c.GetStretchingStiffness(); },
         [](const physicskit::Cloth& k) { return k.GetStretchingStiffness(); },
         Cloth::kSmallestPositive, 0, false},
        {"stretching not a number", [](Cloth& c) { c.SetStretchingStiffness(kNaN); }, kAboveZero,
         [](const Cloth& c) { return c.GetStretchingStiffness(); },
         [](const physicskit::Cloth& k) { return k.GetStretchingStiffness(); },
         Cloth::kSmallestPositive, 0, false},
        {"thickness below 0", [](Cloth& c) { c.SetThickness(-1.0F); }, kAboveZero,
         [](const Cloth& c) { return c.GetThickness(); },
         [](const physicskit::Cloth& k) { return k.GetSelfCollisionThickness(); },
         Cloth::kSmallestPositive, 0, false},
    };
    for (const Case& c : cases)
    {
        InteractiveCloth& cloth = LiveCloth();
        // Made after the cloth, so that errors from building it would not be counted against the
        // setter.
        ErrorRecorder errors;
        c.set(cloth);
        if (c.message != nullptr)
            EXPECT_EQ(errors.ObjectIDOf(c.message), cloth.GetInstanceID()) << c.name;
        else
            EXPECT_TRUE(errors.Errors().empty()) << c.name;
        EXPECT_EQ(c.stored(cloth), c.expected) << c.name;
        if (c.kit != nullptr)
        {
            EXPECT_EQ(c.kit(*cloth.GetKitCloth()), c.expected) << c.name;
        }
        if (c.flag != 0)
        {
            EXPECT_EQ((cloth.GetKitCloth()->GetFlags() & c.flag) != 0, c.flagSet) << c.name;
        }
        // Checked in each case: the kit's thickness has to agree with the component's, including
        // after a clamp. The thickness case compares the self-collision thickness as well.
        EXPECT_EQ(cloth.GetKitCloth()->GetThickness() == cloth.GetThickness(), true) << c.name;
    }
}

TEST_F(ClothBaseTest, AnUnchangedValueCallsTheKitAgainWithoutWakingAndAnUnchangedVectorDoesNothing)
{
    InteractiveCloth& cloth = LiveCloth();
    // A step uses up the wake request left from building, so that later requests can be told
    // apart.
    Step(1);
    ASSERT_FALSE(cloth.GetNeedToWakeUp());
    physicskit::Cloth& kit = *cloth.GetKitCloth();
    // Clears the flag behind the component, which still stores gravity as on. The flag can come
    // back only if the setter calls the kit even for an unchanged value.
    kit.SetFlags(kit.GetFlags() & ~physicskit::kClothGravity);
    cloth.SetUseGravity(true);
    EXPECT_NE(kit.GetFlags() & physicskit::kClothGravity, 0u) << "the kit call is made again";
    cloth.SetExternalAcceleration(Vector3f::zero);
    cloth.SetRandomAcceleration(Vector3f::zero);
    EXPECT_FALSE(cloth.GetNeedToWakeUp());

    cloth.SetSelfCollision(true);
    EXPECT_TRUE(cloth.GetNeedToWakeUp());
    EXPECT_NE(kit.GetFlags() & physicskit::kClothSelfCollision, 0u);
    // Puts the kit cloth to sleep while the wake request is pending, so that finding it awake
    // after the step shows that the request was carried out.
    kit.PutToSleep();
    Step(1);
    EXPECT_FALSE(cloth.GetNeedToWakeUp());
    EXPECT_FALSE(kit.IsSleeping()) << "the next step woke it";

    ErrorRecorder errors;
    cloth.SetExternalAcceleration(Vector3f(kNaN, 0, 0));
    // A vector with a NaN is not clamped like the single values: the old vector stays and one
    // error is reported.
    EXPECT_EQ(cloth.GetExternalAcceleration(), Vector3f::zero) << "refused";
    EXPECT_EQ(errors.Errors().size(), 1u);
}

TEST_F(ClothBaseTest, EveryStepDrawsTheRandomAccelerationFromTheOneSharedSequence)
{
    InteractiveCloth& first = LiveCloth();
    InteractiveCloth& second = LiveCloth();
    first.SetExternalAcceleration(Vector3f(0, 1, 0));
    first.SetRandomAcceleration(Vector3f(2, 3, 4));
    second.SetExternalAcceleration(Vector3f(5, 0, 0));
    // A copy of the shared generator, taken just before the first update. It replays the same
    // draws without advancing the original.
    Rand expected = Vektu::GetClothRandom();
    for (int step = 0; step < 3; ++step)
    {
        // FixedUpdate is called directly to fix the order of the draws, which the expected values
        // below must repeat: first, then second.
        first.FixedUpdate();
        second.FixedUpdate();
        const Vector3f r1 = RandomPointInsideCube(expected, Vector3f(2, 3, 4));
        // The result is zero, but the call must stay: it moves the copy on by three numbers, as
        // the second cloth's update does with the original.
        const Vector3f r2 = RandomPointInsideCube(expected, Vector3f::zero);
        EXPECT_TRUE(VectorNear(FromKit(first.GetKitCloth()->GetExternalAcceleration()),
                               Vector3f(0, 1, 0) + r1, 0.0F));
        EXPECT_TRUE(VectorNear(FromKit(second.GetKitCloth()->GetExternalAcceleration()),
                               Vector3f(5, 0, 0) + r2, 0.0F))
            << "no random acceleration still draws three numbers";
    }
    // Three steps of two cloths at three numbers each make 18 draws, after which both generators
    // must agree.
    EXPECT_EQ(expected.w, Vektu::GetClothRandom().w);
}

TEST_F(ClothBaseTest, SuspendRequestsCountAndOnlyTheLastResumeWakesTheCloth)
{
    InteractiveCloth& cloth = LiveCloth();
    physicskit::Cloth& kit = *cloth.GetKitCloth();
    // The count goes 1, 2, 1 and then 0 with the resume further down; the kit cloth sleeps until
    // it reaches 0.
    cloth.SetSuspended(true);
    cloth.SetSuspended(true);
    cloth.SetSuspended(false);
    EXPECT_EQ(cloth.GetSuspendCount(), 1);
    EXPECT_TRUE(kit.IsSleeping());
    EXPECT_TRUE(cloth.IsSuspended());
    cloth.SetSuspended(false);
    EXPECT_EQ(cloth.GetSuspendCount(), 0);
    EXPECT_FALSE(kit.IsSleeping());
    EXPECT_FALSE(cloth.IsSuspended());

    // A suspension remembers whether it was the one that stopped the cloth. Here the cloth was
    // asleep already, so the resume must not wake it.
    kit.PutToSleep();
    cloth.SetSuspended(true);
    EXPECT_FALSE(cloth.IsSuspended()) << "the kit had put it to sleep by itself";
    cloth.SetSuspended(false);
    EXPECT_TRUE(kit.IsSleeping()) << "so the resume leaves it asleep";

    InteractiveCloth& bare = MakeCloth(nullptr);
    bare.SetSuspended(true);
    bare.SetSuspended(false);
    bare.SetSuspended(false);
    // One request and two resumes give 1 - 1 - 1 = -1, so the count is not held at zero.
    EXPECT_EQ(bare.GetSuspendCount(), -1) << "without a kit cloth requests only count";
}

TEST_F(ClothBaseTest, DisablingSuspendsAndOutstandingRequestsSurviveAwaking)
{
    InteractiveCloth& cloth = LiveCloth();
    cloth.SetEnabled(false);
    // Disabling and then waking up disabled must count as one request, otherwise the single enable
    // below could not bring the count back to 0.
    cloth.AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(cloth.GetSuspendCount(), 1) << "a component that wakes up disabled";
    EXPECT_TRUE(cloth.GetKitCloth()->IsSleeping());
    cloth.SetEnabled(true);
    EXPECT_EQ(cloth.GetSuspendCount(), 0);
    EXPECT_FALSE(cloth.GetKitCloth()->IsSleeping());

    // A renderer out of view suspended the cloth; activation must not forget it.
    cloth.SetSuspended(true);
    cloth.AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(cloth.GetSuspendCount(), 1);
    cloth.SetSuspended(false);
    EXPECT_EQ(cloth.GetSuspendCount(), 0);
    EXPECT_FALSE(cloth.GetKitCloth()->IsSleeping()) << "back in view, it simulates";
}

TEST_F(ClothBaseTest, DeactivationReleasesTheKitClothAndItsMeshAndActivationBuildsThemAnew)
{
    // Taken as a baseline, so the checks on the kit's meshes hold whatever number existed before.
    const int meshes = KitClothMeshes();
    InteractiveCloth& cloth = LiveCloth();
    EXPECT_EQ(KitClothMeshes(), meshes + 1);
    EXPECT_EQ(GetDynamicsScene()->GetClothCount(), 1);
    cloth.GetGameObject()->Deactivate(kDeactivateNormal);
    EXPECT_EQ(cloth.GetKitCloth(), nullptr);
    EXPECT_EQ(KitClothMeshes(), meshes);
    EXPECT_EQ(GetDynamicsScene()->GetClothCount(), 0);
    EXPECT_EQ(cloth.GetNumVertices(), 0u);
    EXPECT_EQ(cloth.GetNumRenderIndices(), 0u);
    // Two cells a side give 3 x 3 = 9 vertices. The count in use drops to 0 while the array keeps
    // its size, so code must go by GetNumVertices and not by the size of the array.
    EXPECT_EQ(cloth.GetVertices().size(), 9u) << "the buffers keep their storage";
    // These calls run without a kit cloth and must cope with that. The stiffness is stored and
    // reaches the new kit cloth on activation, and the suspend and resume cancel out.
    cloth.SetBendingStiffness(0.5F);
    cloth.SetSuspended(true);
    cloth.SetSuspended(false);
    cloth.FixedUpdate();
    cloth.GetGameObject()->Activate();
    ASSERT_NE(cloth.GetKitCloth(), nullptr);
    EXPECT_EQ(cloth.GetKitCloth()->GetBendingStiffness(), 0.5F);
    EXPECT_EQ(KitClothMeshes(), meshes + 1);
    DestroyObjectHighLevel(cloth.GetGameObject());
    EXPECT_EQ(KitClothMeshes(), meshes);
}

TEST_F(ClothBaseTest, TheStoredRecordKeepsTheFieldOrderAndReadsBackWithoutSetters)
{
    InteractiveCloth& cloth = LiveCloth();
    cloth.SetBendingStiffness(0.25F);
    cloth.SetUseGravity(false);
    cloth.SetSelfCollision(true);
    cloth.SetRandomAcceleration(Vector3f(1, 2, 3));
    // The order is part of the stored format: the component's own two fields come first, then
    // those shared by cloths, then those from m_Mesh on.
    const char* const expected[] = {"m_GameObject",
                                    "m_Enabled",
                                    "m_BendingStiffness",
                                    "m_StretchingStiffness",
                                    "m_Damping",
                                    "m_Thickness",
                                    "m_UseGravity",
                                    "m_SelfCollision",
                                    "m_ExternalAcceleration",
                                    "m_RandomAcceleration",
                                    "m_Mesh",
                                    "m_Friction",
                                    "m_Density",
                                    "m_Pressure",
                                    "m_CollisionResponse",
                                    "m_AttachmentTearFactor",
                                    "m_AttachmentResponse",
                                    "m_TearFactor",
                                    "m_AttachedColliders"};
    const TypeTree tree = DescribeObject(cloth);
    std::vector<std::string> names;
    for (const TypeTree& field : tree.m_Children)
        names.push_back(field.m_FieldName);
    EXPECT_EQ(names, std::vector<std::string>(std::begin(expected), std::end(expected)));
    EXPECT_EQ(tree.m_Children.back().m_TypeName, "vector");

    InteractiveCloth& copy = MakeCloth(nullptr);
    ErrorRecorder errors;
    // Gives the copy a thickness other than the source's 0.2, so that finding 0.2 later proves it
    // was read. The error this raises is cleared, leaving the recorder empty for the read.
    copy.SetThickness(-1.0F);
    errors.Clear();
    // Reading also overwrites the copy's game object reference with that of the source, so its own
    // is saved here and put back right after the read.
    const Vektu::GameObject* own = copy.GetGameObject();
    ReadObject(copy, WriteObject(cloth));
    copy.GetGameObjectPtrInternal() = const_cast<Vektu::GameObject*>(own);
    EXPECT_EQ(copy.GetBendingStiffness(), 0.25F);
    EXPECT_FALSE(copy.GetUseGravity());
    EXPECT_TRUE(copy.GetSelfCollision());
    EXPECT_EQ(copy.GetThickness(), 0.2F);
    EXPECT_EQ(copy.GetRandomAcceleration(), Vector3f(1, 2, 3));
    EXPECT_TRUE(errors.Errors().empty()) << "reading calls no setter";
}
} // namespace
