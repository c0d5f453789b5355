/*
 * Builds sheets of cloth, some held by box colliders, and checks the kit cloth behind the
 * component. Most tests store parameters first and assign the mesh last, since assigning it to an
 * active component creates the kit cloth from what is stored. Later changes either reach the live
 * kit cloth or make a new one, which the tests tell apart by its address, flags or buffer sizes.
 * The last tests let a sheet hang to rest and take the attachment list through its byte record,
 * whole and cut short.
 */
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Runtime/BaseClasses/ObjectTransfers.h"
#include "Tests/Runtime/Dynamics/ClothTestSupport.h"

#include <algorithm>
#include <cstring>

using Vektu::ClothAttachment;
using Vektu::InteractiveCloth;

namespace
{
class InteractiveClothTest : public ClothTest
{
protected:
    InteractiveCloth& LiveCloth(float tearFactor = 0.0F)
    {
        InteractiveCloth& cloth = MakeCloth(nullptr);
        // The tear factor is set before the mesh because it decides whether the kit cloth is
        // created tearable.
        cloth.SetTearFactor(tearFactor);
        cloth.SetMesh(PPtr<Mesh>(&MakeSheet(4, 1.0F)));
        EXPECT_NE(cloth.GetKitCloth(), nullptr);
        return cloth;
    }

    static bool Tearable(const InteractiveCloth& cloth)
    {
        return (cloth.GetKitCloth()->GetFlags() & physicskit::kClothTearable) != 0;
    }
};

TEST_F(InteractiveClothTest, CreationFillsTheKitClothFromTheStoredParameters)
{
    InteractiveCloth& cloth = MakeCloth(nullptr);
    cloth.GetGameObject()->SetLayer(7);
    cloth.SetFriction(0.3F);
    cloth.SetDensity(2.0F);
    cloth.SetPressure(0.5F);
    cloth.SetCollisionResponse(0.4F);
    cloth.SetAttachmentResponse(0.6F);
    cloth.SetAttachmentTearFactor(0.25F);
    cloth.SetDamping(0.1F);
    // All parameters are in place before the mesh, so the values below were read at creation and
    // not passed on by single setters.
    cloth.SetMesh(PPtr<Mesh>(&MakeSheet(2, 1.0F)));
    const physicskit::Cloth& kit = *cloth.GetKitCloth();
    EXPECT_EQ(&kit.GetScene(), GetDynamicsScene());
    EXPECT_EQ(kit.GetUserData(), &cloth);
    EXPECT_EQ(kit.GetGroup(), 7);
    EXPECT_EQ(kit.GetFriction(), 0.3F);
    EXPECT_EQ(kit.GetDensity(), 2.0F);
    EXPECT_EQ(kit.GetPressure(), 0.5F);
    EXPECT_EQ(kit.GetCollisionResponseCoefficient(), 0.4F);
    EXPECT_EQ(kit.GetAttachmentResponseCoefficient(), 0.6F);
    // The kit's tear factors are the stored ones plus 1, so 0.25 becomes 1.25.
    EXPECT_EQ(kit.GetAttachmentTearFactor(), 1.25F);
    EXPECT_EQ(kit.GetTearFactor(), 1.5F) << "the kit's default for an untearable cloth";
    EXPECT_EQ(kit.GetThickness(), 0.2F);
    EXPECT_EQ(kit.GetSelfCollisionThickness(), 0.2F);
    EXPECT_TRUE(kit.GetClothMesh().IsTearable()) << "the mesh is always cooked tearable";
    // The flags are compared as a whole, so this also shows that the tearable flag is absent.
    EXPECT_EQ(kit.GetFlags(), physicskit::kClothGravity | physicskit::kClothPressure |
                                  physicskit::kClothCollisionTwoWay | physicskit::kClothDamping);
}

TEST_F(InteractiveClothTest, TearabilityAndDensityChangesRecreateTheClothAndOthersDoNot)
{
    InteractiveCloth& cloth = LiveCloth();
    EXPECT_FALSE(Tearable(cloth));
    // A sheet of 4 by 4 cells has 5 * 5 = 25 vertices.
    EXPECT_EQ(cloth.GetVertices().size(), 25u);
    // Counted while one cloth is live. An equal count after the re-creation shows that no cooked
    // mesh was left behind.
    const int clothMeshes = KitClothMeshes();

    cloth.SetTearFactor(0.5F);
    ASSERT_NE(cloth.GetKitCloth(), nullptr);
    EXPECT_TRUE(Tearable(cloth)) << "re-created tearable";
    // This 1.5 is 0.5 + 1. It equals the kit's default for untearable cloth, so the flag check
    // above is what tells the two apart.
    EXPECT_EQ(cloth.GetKitCloth()->GetTearFactor(), 1.5F);
    EXPECT_EQ(cloth.GetVertices().size(), 50u) << "with doubled buffers";
    EXPECT_EQ(KitClothMeshes(), clothMeshes) << "the old mesh went with the old cloth";

    // From here the address of the kit cloth serves as its identity: the cloth is already
    // tearable, so another positive tear factor must go to the live one.
    physicskit::Cloth* live = cloth.GetKitCloth();
    cloth.SetTearFactor(2.0F);
    EXPECT_EQ(cloth.GetKitCloth(), live);
    EXPECT_EQ(live->GetTearFactor(), 3.0F);
    cloth.SetFriction(0.9F);
    cloth.SetPressure(0.0F);
    cloth.SetCollisionResponse(0.0F);
    cloth.SetAttachmentResponse(1.0F);
    cloth.SetAttachmentTearFactor(3.0F);
    EXPECT_EQ(cloth.GetKitCloth(), live);

    cloth.SetDensity(1.0F);
    EXPECT_EQ(cloth.GetKitCloth(), live) << "the density the kit already has";
    cloth.SetDensity(2.0F);
    ASSERT_NE(cloth.GetKitCloth(), nullptr);
    EXPECT_EQ(cloth.GetKitCloth()->GetDensity(), 2.0F);

    // Back to 0 the cloth must be made again without tearing, and the vertex buffer loses its
    // spare half.
    cloth.SetTearFactor(0.0F);
    ASSERT_NE(cloth.GetKitCloth(), nullptr);
    EXPECT_FALSE(Tearable(cloth));
    EXPECT_EQ(cloth.GetVertices().size(), 25u);
}

TEST_F(InteractiveClothTest, ParametersOutOfRangeAreClampedWithTheirMessages)
{
    // One setter with a value out of range, the message it must log, and the getter that shows
    // what was stored. The lambdas capture nothing, so they fit plain function pointers.
    struct Case
    {
        const char* name;
        void (*set)(InteractiveCloth&);
        const char* message;
        float (*stored)(const InteractiveCloth&);
        float expected;
    };
    const Case cases[] = {
        {"friction above 1", [](InteractiveCloth& c) { c.SetFriction(3.0F); },
         "value must be smaller than or equal to 1",
         [](const InteractiveCloth& c) { return c.GetFriction(); }, 1.0F},
        {"density 0", [](InteractiveCloth& c) { c.SetDensity(0.0F); },
         "value must be greater than 0", [](const InteractiveCloth& c) { return c.GetDensity(); },
         Vektu::Cloth::kSmallestPositive},
        {"pressure below 0", [](InteractiveCloth& c) { c.SetPressure(-1.0F); },
         "value must be greater than or equal to 0",
         [](const InteractiveCloth& c) { return c.GetPressure(); }, 0.0F},
        {"tear factor below 0", [](InteractiveCloth& c) { c.SetTearFactor(-2.0F); },
         "value must be greater than or equal to 0",
         [](const InteractiveCloth& c) { return c.GetTearFactor(); }, 0.0F},
        {"attachment response above 1", [](InteractiveCloth& c) { c.SetAttachmentResponse(2.0F); },
         "value must be smaller than or equal to 1",
         [](const InteractiveCloth& c) { return c.GetAttachmentResponse(); }, 1.0F},
    };
    for (const Case& c : cases)
    {
        // A new cloth for each case, so that one clamped value cannot affect the next.
        InteractiveCloth& cloth = LiveCloth();
        // The recorder starts only after the cloth is built and so hears just the setter. The
        // message must carry this cloth's instance ID.
        ErrorRecorder errors;
        c.set(cloth);
        EXPECT_EQ(errors.ObjectIDOf(c.message), cloth.GetInstanceID()) << c.name;
        EXPECT_EQ(c.stored(cloth), c.expected) << c.name;
        EXPECT_NE(cloth.GetKitCloth(), nullptr) << c.name << ": the kit takes the clamped value";
    }
}

TEST_F(InteractiveClothTest, AnAttachmentTearFactorOfZeroStillGivesAKitCloth)
{
    InteractiveCloth& cloth = MakeCloth(nullptr);
    cloth.SetAttachmentTearFactor(0.0F);
    cloth.SetMesh(PPtr<Mesh>(&MakeSheet(2, 1.0F)));
    ASSERT_NE(cloth.GetKitCloth(), nullptr);
    // Stored 0 plus 1 would be exactly 1, but the kit's value has to lie above that. The stored 0
    // stays as it is.
    EXPECT_GT(cloth.GetKitCloth()->GetAttachmentTearFactor(), 1.0F);
    EXPECT_EQ(cloth.GetAttachmentTearFactor(), 0.0F);
}

TEST_F(InteractiveClothTest, SetMeshRebuildsALiveComponentAtOnceAndAnInactiveOneOnActivation)
{
    InteractiveCloth& cloth = LiveCloth();
    Mesh* first = cloth.GetMesh();
    physicskit::Cloth* live = cloth.GetKitCloth();
    // Assigning the mesh already in use must not cost a rebuild, so the kit cloth keeps its
    // address.
    cloth.SetMesh(PPtr<Mesh>(first));
    EXPECT_EQ(cloth.GetKitCloth(), live) << "the mesh it was built from";

    // Disabled and inactive differ here: a disabled component on an active object still gets its
    // kit cloth, though a paused one, while an inactive object gets none until it is activated.
    cloth.SetEnabled(false);
    Mesh& other = MakeSheet(3, 1.0F);
    cloth.SetMesh(PPtr<Mesh>(&other));
    ASSERT_NE(cloth.GetKitCloth(), nullptr) << "even disabled";
    EXPECT_EQ(cloth.GetNumVertices(), 16u);
    EXPECT_EQ(cloth.GetCachedMesh(), PPtr<Mesh>(&other));
    EXPECT_TRUE(cloth.GetKitCloth()->IsSleeping()) << "and paused, as its component is off";
    EXPECT_NE(cloth.GetKitCloth()->GetFlags() & physicskit::kClothStatic, 0u);

    cloth.GetGameObject()->Deactivate(kDeactivateNormal);
    cloth.SetMesh(PPtr<Mesh>(first));
    EXPECT_EQ(cloth.GetKitCloth(), nullptr) << "an inactive component gets no kit cloth";
    // Activation builds from the mesh assigned meanwhile: 25 vertices again, not the 16 of the
    // sheet with 3 by 3 cells.
    cloth.GetGameObject()->Activate();
    ASSERT_NE(cloth.GetKitCloth(), nullptr);
    EXPECT_EQ(cloth.GetNumVertices(), 25u);
}

TEST_F(InteractiveClothTest, PausingMakesTheClothStaticAndCollisionFreeAndResumingUndoesIt)
{
    InteractiveCloth& cloth = LiveCloth();
    // The reference is held through every pause and resume below, so these have to change the kit
    // cloth in place.
    physicskit::Cloth& kit = *cloth.GetKitCloth();
    const uint32_t paused = physicskit::kClothStatic | physicskit::kClothDisableCollision;
    cloth.SetEnabled(false);
    // Masked and compared with the whole mask, so both flags must be set and not just one of them.
    EXPECT_EQ(kit.GetFlags() & paused, paused);
    EXPECT_TRUE(kit.IsSleeping());
    cloth.SetEnabled(true);
    EXPECT_EQ(kit.GetFlags() & paused, 0u);
    EXPECT_FALSE(kit.IsSleeping());

    cloth.SetSuspended(true);
    ASSERT_TRUE(cloth.IsSuspended());
    // A force would normally wake the cloth, as the last lines of the test show, so the suspended
    // state has to hold it back.
    cloth.AddForceAtPosition(Vector3f(0, 1, 0), Vector3f::zero, 1.0F, 0);
    EXPECT_TRUE(kit.IsSleeping()) << "a force does not wake a suspended cloth";
    cloth.SetSuspended(false);
    EXPECT_EQ(kit.GetFlags() & paused, 0u);
    cloth.AddForceAtPosition(Vector3f(0, 1, 0), Vector3f::zero, 1.0F, 0);
    EXPECT_FALSE(kit.IsSleeping());
}

TEST_F(InteractiveClothTest, AttachmentsAreMadeFromTheStoredListAndByScripts)
{
    // The three bars lie at heights 0, -1 and -0.5, where the sheet has rows of five vertices. A
    // bar that wrongly took part would add its own row to the count.
    Collider& bar = MakeBar(Vector3f(0.5F, 0, 0), Vector3f(1.2F, 0.04F, 0.04F));
    Collider& inactive = MakeBar(Vector3f(0.5F, -1, 0), Vector3f(1.2F, 0.04F, 0.04F));
    inactive.GetGameObject()->Deactivate(kDeactivateNormal);
    Collider& gone = MakeBar(Vector3f(0.5F, -0.5F, 0), Vector3f(1.2F, 0.04F, 0.04F));
    InteractiveCloth& cloth = MakeCloth(nullptr);
    ClothAttachment first;
    first.m_Collider = &bar;
    first.m_TwoWayInteraction = true;
    ClothAttachment second;
    second.m_Collider = &inactive;
    ClothAttachment third;
    third.m_Collider = &gone;
    cloth.SetAttachedColliders({first, second, third});
    // The collider is destroyed after the list is stored and before the cloth is created, so
    // creation meets a reference to an object that is gone.
    DestroyObjectHighLevel(gone.GetGameObject());
    cloth.SetMesh(PPtr<Mesh>(&MakeSheet(4, 1.0F)));
    ASSERT_NE(cloth.GetKitCloth(), nullptr);
    EXPECT_EQ(cloth.GetKitCloth()->GetAttachedParticleCount(), 5)
        << "the top row; missing and inactive colliders hold nothing";

    // The inactive collider holds no particles, so detaching from it must leave the bar's five
    // alone.
    cloth.DetachFromCollider(&inactive);
    EXPECT_EQ(cloth.GetKitCloth()->GetAttachedParticleCount(), 5);
    cloth.DetachFromCollider(&bar);
    EXPECT_EQ(cloth.GetKitCloth()->GetAttachedParticleCount(), 0);
    Step(1);
    cloth.AttachToCollider(&bar, false, false);
    EXPECT_EQ(cloth.GetKitCloth()->GetAttachedParticleCount(), 5);
    EXPECT_TRUE(cloth.GetNeedToWakeUp()) << "the next step wakes the cloth";
    // A new density re-creates the kit cloth. Attachments made on the old one are lost with it,
    // and the stored list supplies the new ones.
    cloth.SetDensity(3.0F);
    EXPECT_EQ(cloth.GetKitCloth()->GetAttachedParticleCount(), 5)
        << "creation makes the stored ones again, here the same bar";

    InteractiveCloth& asleep = MakeCloth(nullptr);
    asleep.GetGameObject()->Deactivate(kDeactivateNormal);
    // Attaching with no kit cloth must do nothing, and in particular must not create one.
    asleep.AttachToCollider(&bar, false, false);
    EXPECT_EQ(asleep.GetKitCloth(), nullptr);
}

TEST_F(InteractiveClothTest, ASheetHeldAlongItsTopEdgeHangsAndComesToRestBelowIt)
{
    MakeBar(Vector3f(0.5F, 0, 0), Vector3f(1.2F, 0.04F, 0.04F));
    InteractiveCloth& cloth = MakeCloth(nullptr);
    ClothAttachment bar;
    // The bar is the first object this test makes, which is why it stands at the front of the
    // list. Making anything before it would pick the wrong object here.
    bar.m_Collider = made.front()->QueryComponentT<Collider>();
    cloth.SetAttachedColliders({bar});
    // Damping takes the swing out of the sheet so that it can fall asleep within the steps below.
    cloth.SetDamping(0.05F);
    cloth.SetThickness(0.05F);
    cloth.SetMesh(PPtr<Mesh>(&MakeSheet(6, 1.0F, false)));
    ASSERT_NE(cloth.GetKitCloth(), nullptr);
    // Four hundred steps are 8 s at 0.02 s each.
    Step(400);
    // Called after the last step and before the vertices are read, so that the loop looks at the
    // sheet in its final state.
    cloth.ProcessMeshForRenderer();
    float lowest = 0.0F;
    for (uint32_t i = 0; i < cloth.GetNumVertices(); ++i)
    {
        EXPECT_LE(cloth.GetVertices()[i].y, 0.01F);
        lowest = std::min(lowest, cloth.GetVertices()[i].y);
    }
    // The sheet is 1 high and held at height 0. Its lowest vertex should therefore end near -1,
    // with some room for stretch below and for folds above.
    EXPECT_LT(lowest, -0.9F) << "it hangs down";
    EXPECT_GT(lowest, -1.15F) << "a little stretched";
    EXPECT_TRUE(cloth.GetKitCloth()->IsSleeping()) << "and comes to rest";
}

TEST_F(InteractiveClothTest, TheStoredAttachmentListIsAnUnalignedVectorAndATruncatedOneIsRefused)
{
    Collider& bar = MakeBar(Vector3f::zero, Vector3f::one);
    InteractiveCloth& cloth = MakeCloth(nullptr);
    ClothAttachment attachment;
    attachment.m_Collider = &bar;
    attachment.m_Tearable = true;
    // The same attachment is stored twice, so its collider must be visited twice. One visit would
    // mean that the walk stopped after the first element.
    cloth.SetAttachedColliders({attachment, attachment});
    Mesh& sheet = MakeSheet(1, 1.0F);
    cloth.SetMesh(PPtr<Mesh>(&sheet));
    RemapTable references;
    RemapObject(cloth, references, false);
    std::vector<int> visited;
    for (const std::pair<int, TransferMetaFlags>& reference : references.visited)
        visited.push_back(reference.first);
    EXPECT_EQ(std::count(visited.begin(), visited.end(), sheet.GetInstanceID()), 1);
    EXPECT_EQ(std::count(visited.begin(), visited.end(), bar.GetInstanceID()), 2)
        << "every attachment's collider";
    dynamic_array<unsigned char> bytes = WriteObject(cloth);
    // The count, then per element the reference (file ID and path ID) and two one-byte flags.
    const size_t element = 4 + 4 + 2;
    // The list is the last thing in the record, so its start is found from the end: 4 bytes of
    // count and two elements of 10 bytes each.
    const size_t listStart = bytes.size() - 4 - 2 * element;
    int32_t count = 0;
    // Copied byte by byte because the offset need not suit an int32_t.
    std::memcpy(&count, &bytes[listStart], 4);
    EXPECT_EQ(count, 2);
    // Within an element the reference takes bytes 0 to 7, two-way is byte 8 and tearable is byte
    // 9.
    EXPECT_EQ(bytes[listStart + 4 + 8], 0) << "two-way";
    EXPECT_EQ(bytes[listStart + 4 + 9], 1) << "tearable";
    // The second element starts 10 bytes after the first. Padding each element to 4 bytes would
    // move it to 12, and this byte would no longer be its tearable flag.
    EXPECT_EQ(bytes[listStart + 4 + element + 9], 1) << "the second element follows unaligned";

    InteractiveCloth& copy = MakeCloth(nullptr);
    // The copy's own game object is noted before the reading replaces the pointer. It is held as
    // const, hence the cast when it is put back.
    const Vektu::GameObject* own = copy.GetGameObject();
    ReadObject(copy, bytes);
    copy.GetGameObjectPtrInternal() = const_cast<Vektu::GameObject*>(own);
    EXPECT_EQ(copy.GetAttachedColliders().size(), 2u);
    EXPECT_TRUE(copy.GetAttachedColliders()[1].m_Tearable);

    // The record now ends after the first element while its count still says two, so the reader
    // runs out of bytes inside the list.
    bytes.resize_uninitialized(listStart + 4 + element);
    ErrorRecorder errors;
    InteractiveCloth& truncated = MakeCloth(nullptr);
    const Vektu::GameObject* itsOwn = truncated.GetGameObject();
    ReadObject(truncated, bytes);
    truncated.GetGameObjectPtrInternal() = const_cast<Vektu::GameObject*>(itsOwn);
    EXPECT_FALSE(errors.Errors().empty());
    // A failed reading must leave a component that can still build a kit cloth once it gets a
    // mesh.
    truncated.SetMesh(PPtr<Mesh>(&MakeSheet(2, 1.0F)));
    EXPECT_NE(truncated.GetKitCloth(), nullptr) << "what was read is used safely";
}
} // namespace
