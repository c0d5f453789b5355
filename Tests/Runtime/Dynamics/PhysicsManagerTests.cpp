/*
 * Checks the physics manager as the link between stored settings and the running physics kit. Some
 * settings live in the kit and are read back from it, while gravity and the layer matrix are kept
 * by the manager and pushed to the scene. The tests change settings through the manager and then
 * look at the kit or scene, or edit a written record, read it back and awake the manager. The
 * later ones cover clothing scenes, replacing the scene, and a kit that is missing or starts
 * without cooking.
 */
#include "PlatformDependent/zIzedoRadiru/SystemInfo.h"
#include "Runtime/Dynamics/KitConversions.h"
#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"
#include "Tests/Runtime/BaseClasses/ObjectTransfers.h"
#include "Tests/Runtime/Dynamics/PhysicsTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

#include <cmath>
#include <cstring>
#include <limits>

using physicskit::Scene;
using physicskit::Sdk;

namespace
{
const float kPhysicsManagerNaN = std::numeric_limits<float>::quiet_NaN();

// Valid only while the kit runs: GetDynamicsSDK returns null after StopKit, and this dereferences
// it unchecked.
Sdk& Kit()
{
    return *GetDynamicsSDK();
}

// Asks for the scene on each call, so a test that recreates the scene does not keep a reference to
// the old one. It needs a running kit, since there is no scene without one.
Scene& ActiveScene()
{
    return *GetDynamicsScene();
}

// The stored matrix is the last field: its row count, then the rows.
size_t MatrixCountOffset(const dynamic_array<unsigned char>& bytes)
{
    // With 32 layers the matrix takes 4 + 4 * 32 = 132 bytes at the end. This holds only for a
    // record written with the full number of rows.
    return bytes.size() - 4 - 4 * PhysicsManager::kLayerCount;
}

// A record with the rows given in place of the stored matrix.
dynamic_array<unsigned char> WithMatrix(PhysicsManager& manager, const std::vector<uint32_t>& rows)
{
    dynamic_array<unsigned char> bytes = WriteObject(manager);
    // The offset counts from the end, so it must be taken before the resize changes the size.
    const size_t offset = MatrixCountOffset(bytes);
    // The record may shrink or grow: 5 rows leave 4 + 20 bytes after the offset, and 40 rows leave
    // 4 + 160. Bytes gained here are uninitialised until the copies below fill them.
    bytes.resize_uninitialized(offset + 4 + 4 * rows.size());
    const uint32_t count = static_cast<uint32_t>(rows.size());
    memcpy(bytes.data() + offset, &count, 4);
    // The data pointer of an empty vector may be null, which memcpy does not allow even for zero
    // bytes.
    if (!rows.empty())
        memcpy(bytes.data() + offset + 4, rows.data(), 4 * rows.size());
    return bytes;
}

// Compares the whole text. The two messages about a failed start differ only in a trailing space,
// so a search for part of the text could not tell them apart.
bool HasMessage(const LogCapture& log, const std::string& text)
{
    for (const LogCapture::Message& message : log.Messages())
        if (message.text == text)
            return true;
    return false;
}

// Adds nothing to PhysicsTest but gives these tests a suite name of their own.
class PhysicsManagerTest : public PhysicsTest
{
};

TEST_F(PhysicsManagerTest, ANewManagerSetsUpTheKitAndItsScene)
{
    EXPECT_FLOAT_EQ(Kit().GetParameter(physicskit::kParameterMinPenetration), 0.01F);
    EXPECT_EQ(Kit().GetParameter(physicskit::kParameterContinuousCollision), 1.0F);
    EXPECT_FLOAT_EQ(Kit().GetParameter(physicskit::kParameterContinuousCollisionTolerance), 0.01F);
    EXPECT_EQ(Kit().GetParameter(physicskit::kParameterReserved98), 0.0F);
    EXPECT_EQ(manager->GetColliderClassIDs(),
              (std::vector<int>{64, 65, 135, 136, 140, 143, 146, 154}));
    EXPECT_EQ(manager->GetSolverIterationCount(), 6);
    EXPECT_TRUE(manager->GetRaycastsHitTriggers());
    EXPECT_TRUE(manager->IsTransformMessageEnabled());

    Scene& scene = ActiveScene();
    Vector3f gravity = FromKit(scene.GetGravity());
    EXPECT_FLOAT_EQ(gravity.y, -9.81F);
    float step = 0.0F;
    int iterations = 0;
    int method = 0;
    scene.GetTiming(&step, &iterations, &method);
    EXPECT_EQ(step, 1.0F);
    EXPECT_EQ(iterations, 8);
    EXPECT_EQ(method, physicskit::kTimestepVariable);
    struct Pair
    {
        int a;
        int b;
        uint32_t flags;
    };
    // The higher group of a pair decides its flags: 0 with 0 gives none, group 1 brings 6, and
    // group 2 brings 14, which is 6 with the bit of value 8 added.
    const Pair pairs[] = {{0, 0, 0}, {0, 1, 6}, {1, 1, 6}, {0, 2, 14}, {1, 2, 14}, {2, 2, 14}};
    for (const Pair& pair : pairs)
        EXPECT_EQ(scene.GetActorGroupPairFlags(pair.a, pair.b), pair.flags)
            << pair.a << " " << pair.b;
    // Materials 1 and 2 belong to the scene itself and differ in their flags; material 0 is the
    // default material checked below them.
    EXPECT_EQ(scene.GetMaterialFromIndex(1)->GetFlags(), 0u);
    EXPECT_EQ(scene.GetMaterialFromIndex(2)->GetFlags(), uint32_t(physicskit::kMaterialNoFriction));
    EXPECT_FLOAT_EQ(KitDefaultMaterial().GetDynamicFriction(), 0.6F);
    EXPECT_FLOAT_EQ(KitDefaultMaterial().GetStaticFriction(), 0.6F);
    EXPECT_NE(GetInactiveDynamicsScene(), nullptr);
    EXPECT_NE(GetInactiveDynamicsScene(), &scene);
}

// The kit wants some settings in another form, so the manager converts on the way in and back on
// the way out. Both directions are checked for each setting.
TEST_F(PhysicsManagerTest, SettingsReachTheKitNegatedSquaredOrAsTheyAre)
{
    struct Case
    {
        const char* name;
        void (PhysicsManager::*set)(float);
        float (PhysicsManager::*get)() const;
        physicskit::SdkParameter parameter;
        float value;
        float kitValue;
    };
    // The bounce threshold is negated, 2 to -2. The sleep velocities are squared, 0.15 to 0.0225
    // and 0.3 to 0.09. The last two go through unchanged.
    const Case cases[] = {
        {"bounce threshold", &PhysicsManager::SetBounceThreshold,
         &PhysicsManager::GetBounceThreshold, physicskit::kParameterBounceThreshold, 2.0F, -2.0F},
        {"sleep velocity", &PhysicsManager::SetSleepVelocity, &PhysicsManager::GetSleepVelocity,
         physicskit::kParameterSleepLinearVelocitySquared, 0.15F, 0.0225F},
        {"sleep angular velocity", &PhysicsManager::SetSleepAngularVelocity,
         &PhysicsManager::GetSleepAngularVelocity,
         physicskit::kParameterSleepAngularVelocitySquared, 0.3F, 0.09F},
        {"maximum angular velocity", &PhysicsManager::SetMaxAngularVelocity,
         &PhysicsManager::GetMaxAngularVelocity, physicskit::kParameterMaxAngularVelocity, 12.0F,
         12.0F},
        {"min penetration for penalty", &PhysicsManager::SetMinPenetrationForPenalty,
         &PhysicsManager::GetMinPenetrationForPenalty, physicskit::kParameterMinPenetration, 0.05F,
         0.05F},
    };
    for (const Case& c : cases)
    {
        (manager->*c.set)(c.value);
        EXPECT_FLOAT_EQ(Kit().GetParameter(c.parameter), c.kitValue) << c.name;
        EXPECT_FLOAT_EQ((manager->*c.get)(), c.value) << c.name;
    }

    // In the same order as the cases, since one index serves both. A value that is not a number
    // brings back the default and not the value set before: the maximum angular velocity goes from
    // 12 to 7.
    const float defaults[] = {2.0F, 0.15F, 0.14F, 7.0F, 0.01F};
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        LogCapture log;
        (manager->*cases[i].set)(kPhysicsManagerNaN);
        EXPECT_TRUE(log.Contains(std::string("The physics setting ") + cases[i].name +
                                 " is not a finite number"))
            << cases[i].name;
        EXPECT_FLOAT_EQ((manager->*cases[i].get)(), defaults[i]) << cases[i].name;
    }

    // A value the kit refuses is reported by it and changes nothing.
    LogCapture log;
    // Negated, -1 reaches the kit as 1, which is the value named in the message. The threshold
    // stays at the 2.0 that the loop above left behind.
    manager->SetBounceThreshold(-1.0F);
    EXPECT_TRUE(log.Contains("parameter 4 of the physics kit cannot take the value 1"));
    EXPECT_FLOAT_EQ(manager->GetBounceThreshold(), 2.0F);
}

TEST_F(PhysicsManagerTest, SolverIterationsAreClampedAndGravityMustBeFinite)
{
    // The count is held between 1 and 100: 250 becomes 100, and both 0 and -5 become 1.
    const int counts[][2] = {{0, 1}, {250, 100}, {-5, 1}, {6, 6}, {100, 100}};
    for (const auto& count : counts)
    {
        manager->SetSolverIterationCount(count[0]);
        EXPECT_EQ(manager->GetSolverIterationCount(), count[1]) << count[0];
    }

    manager->SetGravity(Vector3f(1.0F, -2.0F, 3.0F));
    EXPECT_EQ(FromKit(ActiveScene().GetGravity()).z, 3.0F);
    LogCapture log;
    // The setter refuses the whole vector and keeps the gravity from before, so x is still 1.
    manager->SetGravity(Vector3f(kPhysicsManagerNaN, 0.0F, 0.0F));
    EXPECT_TRUE(log.Contains("Gravity must be a finite vector"));
    EXPECT_EQ(manager->GetGravity().x, 1.0F);

    // A stored gravity that is not finite gives way to the default when the manager awakes.
    dynamic_array<unsigned char> bytes = WriteObject(*manager);
    // Gravity is the first field of the record, so the first four bytes are its x component. Going
    // through the record gets past the check in the setter and leaves the awake to deal with the
    // value.
    memcpy(bytes.data(), &kPhysicsManagerNaN, sizeof(kPhysicsManagerNaN));
    ReadObject(*manager, bytes);
    manager->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_TRUE(log.Contains("gravity is not finite; (0, -9.81, 0) is used instead"));
    EXPECT_FLOAT_EQ(manager->GetGravity().y, -9.81F);
    EXPECT_FLOAT_EQ(FromKit(ActiveScene().GetGravity()).y, -9.81F);
}

TEST_F(PhysicsManagerTest, IgnoringLayersKeepsTheMatrixSymmetricAndSurvivesAnAwake)
{
    // A set bit means that the two layers collide. Ignoring 8 and 9 clears bit 9 of row 8 and bit
    // 8 of row 9, and the scene's group flag has to follow.
    manager->IgnoreCollision(8, 9, true);
    EXPECT_EQ(manager->GetLayerCollisionMatrix()[8] >> 9 & 1u, 0u);
    EXPECT_EQ(manager->GetLayerCollisionMatrix()[9] >> 8 & 1u, 0u);
    EXPECT_FALSE(ActiveScene().GetGroupCollisionFlag(9, 8));
    EXPECT_TRUE(manager->GetIgnoreCollision(9, 8));
    // An awake applies the matrix to the scene again, so a pair that had been changed only in the
    // scene would be lost here.
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_TRUE(manager->GetIgnoreCollision(8, 9));
    manager->IgnoreCollision(9, 8, false);
    EXPECT_FALSE(manager->GetIgnoreCollision(8, 9));
    EXPECT_EQ(manager->GetLayerCollisionMatrix()[8], 0xFFFFFFFFu);

    // Valid layers run from 0 to 31, so 32 is already out of range.
    const int layers[][2] = {{32, 0}, {0, -1}, {40, 40}};
    for (const auto& pair : layers)
    {
        LogCapture log;
        manager->IgnoreCollision(pair[0], pair[1], true);
        EXPECT_FALSE(manager->GetIgnoreCollision(pair[0], pair[1]));
        // The setter and the getter are called once each, which makes two messages in all, even
        // for 40 and 40 where both numbers are bad.
        EXPECT_EQ(log.Messages().size(), 2u);
        EXPECT_TRUE(HasMessage(log, "layer numbers must be between 0 and 32"));
    }
}

TEST_F(PhysicsManagerTest, OnlyTheUpperTriangleOfAStoredMatrixCounts)
{
    std::vector<uint32_t> rows(PhysicsManager::kLayerCount, 0xFFFFFFFFu);
    rows[3] &= ~(1u << 5); // row 3 forbids 3-5, row 5 allows it
    rows[7] &= ~(1u << 2); // below the diagonal: ignored
    ReadObject(*manager, WithMatrix(*manager, rows));
    // The awake takes the pair 3-5 from row 3 and applies it both ways. For 2-7 it looks at row 2,
    // where bit 7 is still set, so those layers go on colliding.
    manager->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_TRUE(manager->GetIgnoreCollision(3, 5));
    EXPECT_TRUE(manager->GetIgnoreCollision(5, 3));
    EXPECT_FALSE(manager->GetIgnoreCollision(2, 7));
}

TEST_F(PhysicsManagerTest, AStoredMatrixOfAnotherRowCountIsMadeThirtyTwoRows)
{
    struct Case
    {
        size_t rows;
        const char* message;
    };
    const Case cases[] = {
        {0, "has 0 rows instead of 32; the missing layers collide with every layer"},
        {5, "has 5 rows instead of 32; the missing layers collide with every layer"},
        {40, "has 40 rows instead of 32; the rows beyond are ignored"},
    };
    // The same manager serves every case. This works because reading brings the matrix back to 32
    // rows, which MatrixCountOffset relies on when the next record is written.
    for (const Case& c : cases)
    {
        // Stored rows that let no layer touch another.
        std::vector<uint32_t> rows(c.rows, 0u);
        LogCapture log;
        ReadObject(*manager, WithMatrix(*manager, rows));
        EXPECT_TRUE(log.Contains(c.message)) << c.rows;
        const std::vector<uint32_t>& matrix = manager->GetLayerCollisionMatrix();
        ASSERT_EQ(matrix.size(), 32u) << c.rows;
        // Missing rows are filled with ones. With 5 stored rows, rows 0 to 4 are zero and rows 5
        // to 31 have every bit set. This is checked before the awake, so the reading itself must
        // repair the size.
        for (size_t row = 0; row < 32; ++row)
            EXPECT_EQ(matrix[row], row < c.rows ? 0u : 0xFFFFFFFFu) << c.rows << " row " << row;
        manager->AwakeFromLoad(kDidLoadFromDisk);
        // Row 31 comes from the record only in the case of 40 rows, where it is zero. In the other
        // two it was filled in, so layer 31 still collides with itself.
        EXPECT_EQ(manager->GetIgnoreCollision(31, 31), c.rows == 40) << c.rows;
    }
}

TEST_F(PhysicsManagerTest, StoredRecordsHoldWhatTheKitUsesAndReadThroughTheOldName)
{
    manager->SetBounceThreshold(2.0F);
    manager->SetSleepVelocity(0.25F);
    manager->SetMaxAngularVelocity(9.0F);
    manager->SetSolverIterationCount(12);
    manager->SetRaycastsHitTriggers(false);
    manager->IgnoreCollision(4, 6, true);
    manager->SetGravity(Vector3f(0.0F, -20.0F, 0.0F));
    const dynamic_array<unsigned char> stored = WriteObject(*manager);
    // Writing the record must leave the kit's own negated value as it was.
    EXPECT_FLOAT_EQ(Kit().GetParameter(physicskit::kParameterBounceThreshold), -2.0F);

    PhysicsManager* loaded = MakeManager(false);
    ReadObject(*loaded, stored);
    loaded->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_FLOAT_EQ(loaded->GetBounceThreshold(), 2.0F);
    EXPECT_FLOAT_EQ(loaded->GetSleepVelocity(), 0.25F);
    EXPECT_EQ(loaded->GetSolverIterationCount(), 12);
    EXPECT_FALSE(loaded->GetRaycastsHitTriggers());
    EXPECT_TRUE(loaded->GetIgnoreCollision(6, 4));
    EXPECT_EQ(loaded->GetGravity().y, -20.0F);
    // Comparing the bytes of a second record covers every field at once, including those without a
    // check of their own above.
    const dynamic_array<unsigned char> again = WriteObject(*loaded);
    ASSERT_EQ(again.size(), stored.size());
    EXPECT_EQ(memcmp(again.data(), stored.data(), stored.size()), 0)
        << "a written record holds the bounce threshold as given, not negated";

    // Records with the older spelling of this field are read through this table, so the entry must
    // stay for them to load.
    const auto found =
        gAllowNameConversion.find(std::make_pair("PhysicsManager", "m_BounceThreshold"));
    ASSERT_NE(found, gAllowNameConversion.end());
    EXPECT_EQ(found->second.count("m_BounceTreshold"), 1u);
    std::vector<std::string> names;
    for (const TypeTree& field : DescribeObject(*manager).m_Children)
        names.push_back(field.m_FieldName);
    EXPECT_EQ(names,
              (std::vector<std::string>{
                  "m_Gravity", "m_DefaultMaterial", "m_BounceThreshold", "m_SleepVelocity",
                  "m_SleepAngularVelocity", "m_MaxAngularVelocity", "m_MinPenetrationForPenalty",
                  "m_SolverIterationCount", "m_RaycastsHitTriggers", "m_LayerCollisionMatrix"}));
}

TEST_F(PhysicsManagerTest, ClothingScenesAreSizedByTheProcessorsAndMadeOnDemand)
{
    // Four slots for each processor, up to 32: 2 gives 8, 4 gives 16, and 8 or 64 give 32. One
    // processor gets a single slot, and so does a count of 0.
    const int counts[][2] = {{1, 1}, {0, 1}, {2, 8}, {4, 16}, {8, 32}, {64, 32}};
    for (const auto& count : counts)
        EXPECT_EQ(PhysicsManager::ClothingSceneSlotCount(count[0]), count[1]) << count[0];
    // Held by reference, because the scene made further down has to show up in slot 0 of this same
    // list.
    const std::vector<Scene*>& slots = PhysicsManager::GetClothingScenes();
    EXPECT_EQ(static_cast<int>(slots.size()),
              PhysicsManager::ClothingSceneSlotCount(systeminfo::GetProcessorCount()));
    Scene* first = manager->GetClothingScene();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(slots[0], first);
    EXPECT_NE(first, GetDynamicsScene());
    EXPECT_FLOAT_EQ(FromKit(first->GetGravity()).y, -9.81F);
    EXPECT_EQ(manager->GetClothingScene(), first) << "an empty clothing scene is the first choice";
    // A machine with one processor has just one slot, so slot 1 may not exist. Where it does, it
    // stays empty until it is needed.
    if (slots.size() > 1)
    {
        EXPECT_EQ(slots[1], nullptr);
    }
}

TEST_F(PhysicsManagerTest, RecreatingTheSceneWaitsForAnEmptySceneAndKeepsTheMaterials)
{
    PhysicMaterial* ice = MakeMaterial("Ice");
    ice->SetDynamicFriction(0.05F);
    ice->SetBounciness(0.3F);
    manager->SetDefaultMaterial(ice);
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    manager->GetClothingScene();
    // Set at the kit and not through the manager. It must still be 11 after the scene is
    // recreated, so that step may neither restart the kit nor reset its parameters.
    Kit().SetParameter(physicskit::kParameterMaxAngularVelocity, 11.0F);
    Scene* inactive = GetInactiveDynamicsScene();

    // A scene that still holds a static shape stays.
    physicskit::ShapeDescription shape;
    physicskit::ActorDescription wall;
    wall.shapes = &shape;
    wall.shapeCount = 1;
    physicskit::Actor* actor = ActiveScene().CreateActor(wall);
    // This gravity serves as a mark. Recreating the scene would bring back the manager's -9.81, so
    // reading 1 afterwards proves that the occupied scene was left in place, and its clothing
    // scene with it.
    ActiveScene().SetGravity(physicskit::Vec3{0.0F, 1.0F, 0.0F});
    manager->PhysicsRecreateScene();
    EXPECT_EQ(FromKit(ActiveScene().GetGravity()).y, 1.0F);
    EXPECT_NE(PhysicsManager::GetClothingScenes()[0], nullptr);

    // The wall was the only thing put into the scene, so with it gone the same call goes through.
    // The clothing scenes are dropped as well, while the inactive scene remains the same object.
    ActiveScene().ReleaseActor(*actor);
    manager->PhysicsRecreateScene();
    EXPECT_FLOAT_EQ(FromKit(ActiveScene().GetGravity()).y, -9.81F) << "the manager awoke again";
    EXPECT_EQ(PhysicsManager::GetClothingScenes()[0], nullptr);
    EXPECT_EQ(GetInactiveDynamicsScene(), inactive);
    EXPECT_EQ(Kit().GetParameter(physicskit::kParameterMaxAngularVelocity), 11.0F);
    ASSERT_NE(ice->GetKitMaterial(), nullptr);
    // The index and the kit material are read again after the change, since pointers taken from
    // the former scene may no longer hold.
    EXPECT_EQ(ActiveScene().GetMaterialFromIndex(ice->GetMaterialIndex()), ice->GetKitMaterial());
    EXPECT_FLOAT_EQ(ice->GetKitMaterial()->GetDynamicFriction(), 0.05F);
    EXPECT_FLOAT_EQ(KitDefaultMaterial().GetDynamicFriction(), 0.05F);
    EXPECT_FLOAT_EQ(KitDefaultMaterial().GetRestitution(), 0.3F);
    EXPECT_EQ(ActiveScene().GetMaterialFromIndex(2)->GetFlags(),
              uint32_t(physicskit::kMaterialNoFriction));
}

// Runs the manager and a material with no kit at all, then starts the kit with cooking refused,
// and at last starts it fully. Kit() and ActiveScene() must not be used in the first part.
TEST_F(PhysicsManagerTest, AKitThatDoesNotStartLeavesEveryOperationHarmless)
{
    PhysicsManager::StopKit();
    EXPECT_EQ(GetDynamicsSDK(), nullptr);
    {
        LogCapture log;
        EXPECT_FALSE(PhysicsManager::StartKit(physicskit::kPhysicsKitVersion + 1,
                                              physicskit::kCookedFormatVersion));
        EXPECT_TRUE(HasMessage(log, "Couldn't load physics"));
    }
    EXPECT_EQ(GetDynamicsSDK(), nullptr);
    EXPECT_EQ(GetDynamicsScene(), nullptr);

    PhysicsManager* orphan = MakeManager(false);
    EXPECT_EQ(orphan->GetMinPenetrationForPenalty(), 1.0F);
    EXPECT_EQ(orphan->GetBounceThreshold(), 2.0F);
    // This setting is kept in the kit, so without one the new value is lost and the getter answers
    // with the default. The solver iteration count behaves in the same way.
    orphan->SetBounceThreshold(5.0F);
    EXPECT_EQ(orphan->GetBounceThreshold(), 2.0F);
    orphan->SetSolverIterationCount(40);
    EXPECT_EQ(orphan->GetSolverIterationCount(), 6);
    // Gravity and the layer matrix are held by the manager itself, so they can be changed and read
    // back without a scene.
    orphan->SetGravity(Vector3f(0.0F, -1.0F, 0.0F));
    EXPECT_EQ(orphan->GetGravity().y, -1.0F);
    orphan->IgnoreCollision(1, 2, true);
    EXPECT_TRUE(orphan->GetIgnoreCollision(2, 1));
    EXPECT_EQ(orphan->GetClothingScene(), nullptr);
    // These three calls have no expectations; they only have to return without a kit or a scene.
    orphan->PhysicsRecreateScene();
    orphan->AwakeFromLoad(kDefaultAwakeFromLoad);
    ReadObject(*orphan, WriteObject(*orphan));

    PhysicMaterial* material = MakeMaterial("Without kit");
    // An index of -1 stands for having no material in the kit. The stored friction can still be
    // set and read.
    EXPECT_EQ(material->GetMaterialIndex(), -1);
    material->SetDynamicFriction(0.9F);
    material->SetFrictionDirection2(Vector3f(0.0F, 1.0F, 0.0F));
    EXPECT_EQ(material->GetDynamicFriction(), 0.9F);
    // Both objects are destroyed before the kit starts again, so that their cleanup also runs
    // without one.
    DestroySingleObject(material);
    DestroySingleObject(orphan);

    {
        LogCapture log;
        // A wrong cooked format does not stop the kit: the start succeeds and there is a scene,
        // but cooking stays off and a message is logged.
        EXPECT_TRUE(PhysicsManager::StartKit(physicskit::kPhysicsKitVersion,
                                             physicskit::kCookedFormatVersion + 1));
        EXPECT_TRUE(HasMessage(log, "Couldn't load physics "));
        EXPECT_FALSE(physicskit::IsCookingInitialized());
    }
    EXPECT_NE(GetDynamicsScene(), nullptr);
    // Cooking is set up by StartKit, so the kit has to be stopped and started again with both
    // versions right. The test ends with a kit running, as it began.
    PhysicsManager::StopKit();
    EXPECT_TRUE(
        PhysicsManager::StartKit(physicskit::kPhysicsKitVersion, physicskit::kCookedFormatVersion));
    EXPECT_TRUE(physicskit::IsCookingInitialized());
}

TEST_F(PhysicsManagerTest, TheTransformMessageSwitchIsRemembered)
{
    // The switch is on in a new manager, so it is turned off first; turning it on alone would
    // prove nothing.
    manager->SetTransformMessageEnabled(false);
    EXPECT_FALSE(manager->IsTransformMessageEnabled());
    manager->SetTransformMessageEnabled(true);
    EXPECT_TRUE(manager->IsTransformMessageEnabled());
}
} // namespace
