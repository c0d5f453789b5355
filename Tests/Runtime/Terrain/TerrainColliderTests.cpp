/*
 * Checks that a terrain collider's physics shape agrees with the heightmap and follows its
 * changes. The fixture sets up the physics manager, then the terrain data, then a collider that
 * gets the data, and the tests cast rays down through the scene and compare the hits with heights
 * interpolated from the heightmap. Further tests cover what makes the shape go away, its
 * independence of rotation and scale, a falling body, and the capsules built from planted trees.
 * Setting terrain data that is already set does nothing, so a test that needs a rebuild sets null
 * in between.
 */
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/KitConversions.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/RotationConversion.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Tests/Runtime/Terrain/TerrainTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// No coordinate of the place is zero and the size differs on all three axes, so a forgotten offset
// or a swapped axis changes the results.
const Vector3f kPlace(40.0F, -30.0F, -100.0F);
const Vector3f kSize(64.0F, 10.0F, 32.0F);

// A physics manager, a 33 x 33 terrain of kSize rising along x and z, and a game object at
// kPlace with a terrain collider over it.
class TerrainColliderTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }
    // The manager is put into the context before it wakes, and both come before the collider,
    // whose shape goes into the manager's scene.
    void SetUp() override
    {
        m_Manager = static_cast<PhysicsManager*>(
            Object::Produce(ClassID(PhysicsManager), 0, kMemBaseObject, kCreateOnMainThread));
        m_Manager->Reset();
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, m_Manager);
        m_Manager->AwakeFromLoad(kDefaultAwakeFromLoad);
        m_Data = NewTerrainData();
        Heightmap& heightmap = m_Data->GetHeightmap();
        heightmap.SetResolution(33);
        heightmap.SetSize(kSize);
        // The ramp runs from 0 at sample (0, 0) to (96 + 64) / 160 = 1 at sample (32, 32), so it
        // uses the full height range without leaving it. Sample (16, 8) gives 64 / 160 = 0.4, or 4
        // units above the base.
        const std::vector<float> heights =
            HeightsOf(33, [](int x, int y) { return (x * 3 + y * 2) / 160.0F; });
        heightmap.SetHeights(0, 0, 33, 33, heights.data(), false);
        m_Ground = Make("ground");
    }
    // The game objects go first, while the data and the scene their colliders use still exist. The
    // manager goes last.
    void TearDown() override
    {
        for (int id : m_Objects)
            DestroyObjectHighLevel(Object::IDToPointer(id));
        DestroySingleObject(m_Data);
        // The fixture keeps no list of physic materials, so the remaining ones are found by their
        // type.
        std::vector<Object*> materials;
        Object::FindObjectsOfType(ClassID(PhysicMaterial), &materials, false);
        for (Object* material : materials)
            DestroySingleObject(material);
        DestroySingleObject(m_Manager);
    }

    // Makes a game object with a terrain collider and, if given, one more component. The list of
    // names ends at the first null, so a null extra simply ends it sooner. The position is set
    // before the data, so the shape is first built with the object already in place.
    TerrainCollider* Make(const char* name, const char* extra = nullptr)
    {
        Vektu::GameObject& made = CreateGameObject(name, "TerrainCollider", extra, nullptr);
        m_Objects.push_back(made.GetInstanceID());
        made.GetComponentT<Transform>().SetPosition(kPlace);
        TerrainCollider* collider = made.QueryComponentT<TerrainCollider>();
        collider->SetTerrainData(m_Data);
        return collider;
    }
    Heightmap& heightmap() { return m_Data->GetHeightmap(); }
    // The scene's ray straight down at the normalised place of the terrain.
    bool RayDown(float u, float v, physicskit::RaycastHit* hit, physicskit::Shape** shape = nullptr)
    {
        // The place (0.5, 0.25) becomes x = 40 + 32 = 72 and z = -100 + 8 = -92. The ray starts at
        // y = 500 and is 1000 long, so it passes well below the terrain's base at -30. It works
        // with kSize, not with a size set later.
        const physicskit::Vec3 from{kPlace.x + u * kSize.x, 500.0F, kPlace.z + v * kSize.z};
        physicskit::Shape* met = GetDynamicsScene()->RaycastClosestShape(
            from, physicskit::Vec3{0, -1, 0}, physicskit::kAllShapes, hit, 0xFFFFFFFF, 1000.0F);
        if (shape != nullptr)
            *shape = met;
        return met != nullptr;
    }
    // The expected world height, taken from the heightmap and not from the physics shape, so a
    // comparison sets two separate computations against each other.
    float Ground(float u, float v) { return kPlace.y + heightmap().GetInterpolatedHeight(u, v); }
    // Sends the message straight to the collider's game object, so a test can give it flags
    // without changing the terrain data.
    static void Send(TerrainCollider& collider, int flags)
    {
        collider.GetGameObject()->SendMessage(kTerrainChanged, flags, ClassID(int));
    }
    // A tree prefab with a capsule of the radius and height about (0, 3, 0).
    Vektu::GameObject* TreePrefab(float radius, float height, int layer = 4)
    {
        Vektu::GameObject& made = CreateGameObject("tree", "CapsuleCollider", nullptr);
        m_Objects.push_back(made.GetInstanceID());
        made.SetLayer(layer);
        CapsuleCollider& capsule = made.GetComponentT<CapsuleCollider>();
        capsule.SetRadius(radius);
        capsule.SetHeight(height);
        capsule.SetCenter(Vector3f(0.0F, 3.0F, 0.0F));
        // The prefab's own capsule is not what is tested: keep it out of the scene.
        made.Deactivate(kDeactivateNormal);
        return &made;
    }
    // Writes the lists of the tree database in place. The tests then set the terrain data to null
    // and back to have the collider build its capsules from them.
    void Plant(const std::vector<TreeInstance>& trees, const std::vector<Vektu::GameObject*>& kinds)
    {
        std::vector<TreePrototype> prototypes(kinds.size());
        for (size_t i = 0; i < kinds.size(); ++i)
            prototypes[i].prefab = kinds[i];
        m_Data->GetTreeDatabase().GetTreePrototypes() = prototypes;
        m_Data->GetTreeDatabase().GetInstances() = trees;
    }
    // The position is a fraction of the terrain's size, so the fixed y of 0.5 means 5 units above
    // the base, whatever the ground's height is there.
    static TreeInstance Tree(float x, float z, float width, float height, int index = 0)
    {
        TreeInstance tree;
        tree.position = Vector3f(x, 0.5F, z);
        tree.widthScale = width;
        tree.heightScale = height;
        tree.index = index;
        return tree;
    }

    PhysicsManager* m_Manager = nullptr;
    TerrainData* m_Data = nullptr;
    TerrainCollider* m_Ground = nullptr;
    std::vector<int> m_Objects;
};

TEST_F(TerrainColliderTest, RaysHitTheHeightmapsHeightAndNameTheirPlace)
{
    physicskit::Shape* shape = m_Ground->GetShape();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->GetKind(), physicskit::kShapeHeightField);
    EXPECT_EQ(shape->GetUserData(), m_Ground);
    // A height of 1 is stored as 32766, so one step of a sample is the height of 10 divided by
    // 32766.
    EXPECT_FLOAT_EQ(shape->GetHeightScale(), 10.0F / 32766.0F);
    // Rows run along x and columns along z: 33 samples span 32 cells, giving 64 / 32 = 2 and 32 /
    // 32 = 1.
    EXPECT_FLOAT_EQ(shape->GetRowScale(), 2.0F);
    EXPECT_FLOAT_EQ(shape->GetColumnScale(), 1.0F);
    EXPECT_EQ(shape->GetHoleMaterial(), 0);
    EXPECT_EQ(shape->GetMeshFlags(), physicskit::kMeshSmoothSphereCollisions);
    EXPECT_EQ(m_Ground->GetInverseSize(), Vector3f(1.0F / 64.0F, 0.1F, 1.0F / 32.0F));
    EXPECT_EQ(heightmap().GetColliders(), std::vector<TerrainCollider*>{m_Ground});
    // The first two places fall on samples, the others between them; 0.31 is sample 9.92 along x.
    // The ramp is a plane, so it does not matter which way a cell is split into triangles.
    const float places[][2] = {{0.0F, 0.0F}, {0.5F, 0.5F}, {0.31F, 0.77F}, {0.9F, 0.12F}};
    for (const auto& place : places)
    {
        physicskit::RaycastHit hit;
        ASSERT_TRUE(RayDown(place[0], place[1], &hit));
        EXPECT_NEAR(hit.point.y, Ground(place[0], place[1]), 2e-3F) << place[0] << " " << place[1];
        // Goes the other way, from the point that was hit back to the fraction of the terrain it
        // lies at.
        const Vector2f texcoord = CalculateTerrainColliderTexcoord(*m_Ground, FromKit(hit.point));
        EXPECT_NEAR(texcoord.x, place[0], 1e-4F);
        EXPECT_NEAR(texcoord.y, place[1], 1e-4F);
    }
}

TEST_F(TerrainColliderTest, TheSameTerrainDataAgainChangesNothing)
{
    physicskit::Shape* shape = m_Ground->GetShape();
    // The group marks this very shape: a rebuilt one would not have the 7.
    shape->SetGroup(7);
    m_Ground->SetTerrainData(m_Data);
    EXPECT_EQ(m_Ground->GetShape()->GetGroup(), 7);
    m_Ground->SetTerrainData(PPtr<TerrainData>());
    EXPECT_EQ(m_Ground->GetShape(), nullptr);
    EXPECT_TRUE(heightmap().GetColliders().empty());
}

TEST_F(TerrainColliderTest, TheShapeFollowsEveryHeightmapChange)
{
    physicskit::RaycastHit hit;
    const float raised = 0.75F;
    // Sample (16, 8) of 32 cells is the place (0.5, 0.25), and 0.75 of the height of 10 is 7.5.
    heightmap().SetHeights(16, 8, 1, 1, &raised, false);
    ASSERT_TRUE(RayDown(0.5F, 0.25F, &hit));
    EXPECT_NEAR(hit.point.y, kPlace.y + 7.5F, 2e-3F);

    heightmap().SetSize(Vector3f(128.0F, 20.0F, 64.0F));
    EXPECT_FLOAT_EQ(m_Ground->GetShape()->GetRowScale(), 4.0F);
    // Built by hand, since RayDown still works with the old size. With the size doubled, 64 of 128
    // and 16 of 64 reach the same sample, which now stands at 0.75 * 20 = 15.
    const physicskit::Vec3 from{kPlace.x + 64.0F, 500.0F, kPlace.z + 16.0F};
    ASSERT_NE(GetDynamicsScene()->RaycastClosestShape(from, physicskit::Vec3{0, -1, 0},
                                                      physicskit::kAllShapes, &hit, 0xFFFFFFFF,
                                                      1000.0F),
              nullptr);
    EXPECT_NEAR(hit.point.y, kPlace.y + 15.0F, 3e-3F);

    // A new resolution starts with flat ground at height 0, so the ray meets the base. The exact
    // place is of no matter then, as long as it is on the terrain.
    heightmap().SetResolution(65);
    ASSERT_NE(m_Ground->GetShape(), nullptr);
    EXPECT_EQ(m_Ground->GetShape()->GetHeightField()->GetRows(), 65U);
    ASSERT_TRUE(RayDown(0.3F, 0.6F, &hit));
    EXPECT_NEAR(hit.point.y, kPlace.y, 2e-3F);
}

TEST_F(TerrainColliderTest, OnlyTheDestructionOfTheDataCleansUp)
{
    // The destruction flag cleans up only when it comes alone; together with another flag the
    // shape stays.
    Send(*m_Ground, TerrainData::kDataDestroyed | TerrainData::kHeightsChanged);
    EXPECT_NE(m_Ground->GetShape(), nullptr);
    Send(*m_Ground, TerrainData::kHeightsChanged);
    EXPECT_NE(m_Ground->GetShape(), nullptr);
    Send(*m_Ground, TerrainData::kDataDestroyed);
    EXPECT_EQ(m_Ground->GetShape(), nullptr);
    EXPECT_TRUE(heightmap().GetColliders().empty());

    // Data destroyed under a collider leaves it without a shape, and the field is released.
    m_Ground->SetTerrainData(PPtr<TerrainData>());
    // The collider still holds the data after the message, and setting the same data would change
    // nothing, so null comes first.
    m_Ground->SetTerrainData(m_Data);
    ASSERT_NE(m_Ground->GetShape(), nullptr);
    const int fields = GetDynamicsSDK()->GetHeightFieldCount();
    DestroySingleObject(m_Data);
    // The fixture needs live data for its tear-down, so a new asset takes the destroyed one's
    // place.
    m_Data = NewTerrainData();
    EXPECT_EQ(m_Ground->GetShape(), nullptr);
    EXPECT_EQ(GetDynamicsSDK()->GetHeightFieldCount(), fields - 1);
}

TEST_F(TerrainColliderTest, TheFieldTakesThePositionOnlyNeverRotationOrScale)
{
    Transform& transform = m_Ground->GetGameObject()->GetComponentT<Transform>();
    transform.SetRotation(EulerToQuaternion(Vector3f(0.3F, 0.8F, 0.1F)));
    transform.SetLocalScale(Vector3f(2.0F, 3.0F, 0.5F));
    physicskit::RaycastHit hit;
    ASSERT_TRUE(RayDown(0.4F, 0.6F, &hit));
    EXPECT_NEAR(hit.point.y, Ground(0.4F, 0.6F), 2e-3F);
    const physicskit::Pose pose = m_Ground->GetShape()->GetGlobalPose();
    // A w of 1 in a unit quaternion means no rotation.
    EXPECT_EQ(pose.rotation.w, 1.0F);

    // Ground works from kPlace, so the move of 5 is added to the expected height below.
    transform.SetPosition(kPlace + Vector3f(0.0F, 5.0F, 0.0F));
    ASSERT_TRUE(RayDown(0.4F, 0.6F, &hit));
    EXPECT_NEAR(hit.point.y, Ground(0.4F, 0.6F) + 5.0F, 2e-3F);
}

TEST_F(TerrainColliderTest, ADroppedBodyComesToRestOnTheTerrain)
{
    Vektu::GameObject& ball = CreateGameObject("ball", "SphereCollider", "Rigidbody", nullptr);
    m_Objects.push_back(ball.GetInstanceID());
    const float u = 0.45F, v = 0.55F;
    ball.GetComponentT<Transform>().SetPosition(
        Vector3f(kPlace.x + u * kSize.x, Ground(u, v) + 4.0F, kPlace.z + v * kSize.z));
    physicskit::Scene* scene = GetDynamicsScene();
    // Steps the scene directly for 200 * 0.02 = 4 seconds. The results of one step are fetched
    // before the next one starts.
    for (int i = 0; i < 200; ++i)
    {
        ASSERT_TRUE(scene->Simulate(0.02F));
        scene->FlushStream();
        ASSERT_TRUE(scene->FetchResults(true));
    }
    // The place is read from the physics actor, because the loop drives the scene and not the
    // manager.
    const Vector3f rest =
        FromKit(ball.GetComponentT<Rigidbody>().GetActor()->GetGlobalPose().position);
    // The ground is a slope and the ball may roll, so the height is taken under its final place
    // and not under its start.
    const float underneath = Ground((rest.x - kPlace.x) / kSize.x, (rest.z - kPlace.z) / kSize.z);
    EXPECT_GT(rest.y, underneath + 0.3F);
    EXPECT_LT(rest.y, underneath + 0.7F);
}

TEST_F(TerrainColliderTest, ABodyOnTheTerrainObjectIsRefused)
{
    // The capture starts before the object is made, since the message comes while the collider
    // gets its data.
    LogCapture log;
    TerrainCollider* falling = Make("falling", "Rigidbody");
    EXPECT_EQ(falling->GetShape(), nullptr);
    EXPECT_TRUE(log.Contains("not valid"));
}

// A capsule's radius is the prefab's times the width scale, and its height the prefab's times the
// height scale less twice that radius. The first tree gives 0.5 * 2 = 1 and 3 * 1 - 2 = 1. The
// second gives 1.5 - 2, which is negative, so a tiny height of 1e-5 stands in.
TEST_F(TerrainColliderTest, TreesGetUprightCapsules)
{
    Vektu::GameObject* pine = TreePrefab(0.5F, 3.0F);
    Plant({Tree(0.25F, 0.5F, 2.0F, 1.0F), Tree(0.75F, 0.25F, 2.0F, 0.5F), Tree(0.5F, 0.5F, 1, 1, 3),
           Tree(0.1F, 0.1F, 1, 1, 1)},
          {pine, nullptr});
    LogCapture log;
    // The terrain object is turned before the rebuild, to show that the capsules do not turn with
    // it.
    m_Ground->GetGameObject()->GetComponentT<Transform>().SetRotation(
        EulerToQuaternion(Vector3f(0.0F, 1.0F, 0.0F)));
    m_Ground->SetTerrainData(PPtr<TerrainData>());
    m_Ground->SetTerrainData(m_Data);
    // Index 3 of two prototypes is reported; the prototype without a prefab gets nothing.
    EXPECT_TRUE(log.Contains("Prototype for tree missing."));
    const std::vector<physicskit::Shape*>& trees = m_Ground->GetTreeShapes();
    ASSERT_EQ(trees.size(), 2U);
    EXPECT_FLOAT_EQ(trees[0]->GetRadius(), 1.0F);
    EXPECT_FLOAT_EQ(trees[0]->GetHeight(), 1.0F);
    EXPECT_FLOAT_EQ(trees[1]->GetHeight(), 1e-5F);
    // The capsule's group is the prefab's layer, while its user data names the terrain collider,
    // so a hit on a tree leads to the terrain.
    EXPECT_EQ(trees[0]->GetGroup(), 4);
    EXPECT_EQ(trees[0]->GetUserData(), m_Ground);
    EXPECT_FALSE(trees[0]->GetActor().IsDynamic());
    const physicskit::Pose pose = trees[0]->GetGlobalPose();
    // The first tree stands at 0.25 * 64 = 16 along x and 0.5 * 32 = 16 along z. Its height is 0.5
    // * 10 = 5 plus the capsule's centre of 3 times the height scale of 1.
    EXPECT_NEAR(pose.position.x, kPlace.x + 16.0F, 1e-4F);
    EXPECT_NEAR(pose.position.y, kPlace.y + 5.0F + 3.0F, 1e-4F);
    EXPECT_NEAR(pose.position.z, kPlace.z + 16.0F, 1e-4F);
    EXPECT_EQ(pose.rotation.w, 1.0F);
    // With a height scale of 0.5 the centre is only 1.5 above the tree's foot.
    EXPECT_NEAR(trees[1]->GetGlobalPose().position.y, kPlace.y + 5.0F + 1.5F, 1e-4F);

    const int actors = GetDynamicsScene()->GetActorCount();
    m_Ground->Cleanup();
    EXPECT_TRUE(m_Ground->GetTreeShapes().empty());
    // Three actors go: the two trees and the height field.
    EXPECT_EQ(GetDynamicsScene()->GetActorCount(), actors - 3);
}

TEST_F(TerrainColliderTest, ARefusedTreeActorReleasesEveryTree)
{
    Vektu::GameObject* pine = TreePrefab(0.5F, 3.0F);
    // The last tree's capsule lies beyond every finite place.
    Plant({Tree(0.2F, 0.2F, 1, 1), Tree(0.4F, 0.4F, 1, 1), Tree(0.6F, 0.6F, 1, 1)}, {pine});
    m_Data->GetTreeDatabase().GetInstances()[2].position.y = 1.0F;
    // The centre's offset of 3 times 3e38 is more than a float can hold and becomes infinite.
    m_Data->GetTreeDatabase().GetInstances()[2].heightScale = 3e38F;
    const int actors = GetDynamicsScene()->GetActorCount();
    LogCapture log;
    m_Ground->SetTerrainData(PPtr<TerrainData>());
    m_Ground->SetTerrainData(m_Data);
    EXPECT_TRUE(log.Contains("Could not create tree colliders. Maybe there are more Trees then the "
                             "physics kit can handle?"));
    // The two capsules that could be made are released as well, while the terrain's own shape
    // stays. The actor count is thus the same as before the rebuild.
    EXPECT_TRUE(m_Ground->GetTreeShapes().empty());
    EXPECT_NE(m_Ground->GetShape(), nullptr);
    EXPECT_EQ(GetDynamicsScene()->GetActorCount(), actors);
}
} // namespace
