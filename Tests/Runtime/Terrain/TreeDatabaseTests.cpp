/*
 * Checks the terrain's tree database: how it turns prefabs into prototypes with their own material
 * copies, repairs instances, seats them on the heightmap and removes them by radius. The tests
 * reach it through a terrain whose recorded user collects the change flags, so a test can see both
 * the new data and the notice sent for it. Shaders are installed before any material is made,
 * because materials find their shader by name. Created objects are remembered by instance ID and
 * destroyed in reverse order once the terrain is gone.
 */
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/ScriptMapper.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"
#include "Tests/Runtime/Terrain/TerrainTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
// The bark has a _Color but no _Cutoff and names a billboard shader; the leaves have a _Cutoff but
// neither of the others. Between them they cover the value read and the fallback for each
// property.
const char kBark[] = "Shader \"Test/Bark\" { Properties { _Color (\"Main Color\", Color) = (0.5, "
                     "0.25, 1, 1) } SubShader { Pass { } } Dependency \"BillboardShader\" = "
                     "\"Test/Bark Billboard\" }";
const char kBarkBillboard[] = "Shader \"Test/Bark Billboard\" { SubShader { Pass { } } }";
const char kLeaves[] = "Shader \"Test/Leaves\" { Properties { _Cutoff (\"Cut\", Range(0, 1)) = "
                       "0.25 } SubShader { Pass { } } }";
// The tree's name in the message is the one Prefab gives its object, so the two must change
// together.
const char kSoftOcclusion[] = "The tree oak must use the Nature/Soft Occlusion shader. Otherwise "
                              "billboarding/lighting will not work correctly.";

// A 33 x 33 terrain of 100 x 20 x 50 sloping up along x, its users recorded, and prefabs of
// trees made on demand.
class TreeDatabaseTest : public ShaderAssetTest
{
protected:
    void SetUp() override
    {
        ShaderAssetTest::SetUp();
        InstallShaderMap({kBark, kBarkBillboard, kLeaves}, &m_Objects);
        m_Terrain = NewTerrainData();
        Heightmap& heightmap = m_Terrain->GetHeightmap();
        heightmap.SetResolution(33);
        heightmap.SetSize(Vector3f(100.0F, 20.0F, 50.0F));
        // The height at column x is x / 32 of the full height, so a tree at fraction x of the
        // width should get y equal to x.
        const std::vector<float> heights = HeightsOf(33, [](int x, int) { return x / 32.0F; });
        heightmap.SetHeights(0, 0, 33, 33, heights.data(), false);
        m_User = NewRecordingUser("user");
        m_Objects.push_back(m_User->GetGameObject()->GetInstanceID());
        m_Terrain->AddUser(m_User->GetGameObject());
    }
    void TearDown() override
    {
        // The terrain goes while its user still exists. The mapper is then taken out of the
        // context before the recorded objects are destroyed, and those go in reverse, so a prefab
        // is destroyed before the mesh and materials it refers to.
        DestroySingleObject(m_Terrain);
        SetManagerPtrInContext(ManagerContext::kScriptMapper, nullptr);
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroyObjectHighLevel(Object::IDToPointer(*it));
        ShaderAssetTest::TearDown();
    }
    TreeDatabase& trees() { return m_Terrain->GetTreeDatabase(); }

    // The name must be one of those installed in SetUp, since the shader found is dereferenced at
    // once.
    Vektu::Material* MaterialOf(const char* shaderName)
    {
        Shader* shader = GetScriptMapper().FindShader(shaderName);
        Vektu::Material* material = Vektu::Material::CreateMaterial(*shader, 0);
        m_Objects.push_back(material->GetInstanceID());
        return material;
    }
    // A mesh boxed from low to high.
    Mesh* MeshOf(const Vector3f& low, const Vector3f& high)
    {
        Mesh* mesh = CreateObjectFromCode<Mesh>();
        m_Objects.push_back(mesh->GetInstanceID());
        // The first two vertices alone fix the box; the third lies on one of its corners and only
        // completes a triangle. low must not exceed high on any axis.
        const Vector3f vertices[3] = {low, high, Vector3f(low.x, high.y, low.z)};
        const uint16_t triangles[3] = {0, 1, 2};
        mesh->SetVertices(vertices, 3);
        mesh->SetTriangles(triangles, 3, 0, false);
        return mesh;
    }
    // Without a renderer the materials are ignored, as the query finds no component to put them
    // on. A null mesh or a null entry among the materials is allowed and yields the broken prefabs
    // of the logging test.
    Vektu::GameObject* Prefab(Mesh* mesh, const std::vector<Vektu::Material*>& materials,
                              bool withRenderer = true)
    {
        Vektu::GameObject& made =
            withRenderer ? CreateGameObject("oak", "MeshFilter", "MeshRenderer", nullptr)
                         : CreateGameObject("oak", "MeshFilter", nullptr);
        m_Objects.push_back(made.GetInstanceID());
        made.GetComponentT<MeshFilter>().SetSharedMesh(mesh);
        if (Renderer* renderer = made.QueryComponentT<Renderer>())
        {
            renderer->SetMaterialCount(static_cast<int>(materials.size()));
            for (size_t i = 0; i < materials.size(); ++i)
                renderer->SetMaterial(materials[i], static_cast<int>(i));
        }
        return &made;
    }
    Vektu::GameObject* Oak()
    {
        return Prefab(MeshOf(Vector3f(-2, 0, -1), Vector3f(3, 10, 1)),
                      {MaterialOf("Test/Bark"), MaterialOf("Test/Leaves")});
    }
    void SetPrototypes(const std::vector<Vektu::GameObject*>& prefabs)
    {
        std::vector<TreePrototype> prototypes(prefabs.size());
        for (size_t i = 0; i < prefabs.size(); ++i)
        {
            prototypes[i].prefab = prefabs[i];
            // Bend factors run 0.5, 1.5, 2.5 by index, so prototypes made from like prefabs can
            // still be told apart.
            prototypes[i].bendFactor = 0.5F + float(i);
        }
        trees().SetTreePrototypes(prototypes);
    }
    // x and z are fractions of the terrain's size; y is left at 0 for the database to fill in when
    // the tree is added.
    static TreeInstance Tree(float x, float z, int index = 0)
    {
        TreeInstance tree;
        tree.position = Vector3f(x, 0.0F, z);
        tree.index = index;
        return tree;
    }

    TerrainData* m_Terrain = nullptr;
    TerrainChangeRecorder* m_User = nullptr;
    std::vector<int> m_Objects;
};

TEST_F(TreeDatabaseTest, APrototypeCopiesItsMaterialsAndMeasuresItsMesh)
{
    LogCapture log;
    SetPrototypes({Oak()});
    ASSERT_EQ(trees().GetPrototypes().size(), 1U);
    const TreeDatabase::Prototype& oak = trees().GetPrototypes()[0];
    EXPECT_FLOAT_EQ(oak.treeHeight, 10.0F);
    EXPECT_FLOAT_EQ(oak.treeVisibleHeight, 10.0F);
    // The mesh spans x from -2 to 3, and its farthest reach from the trunk is 3: 1.9 * 3 = 5.7.
    // Using half the box's width, 2.5, would give 4.75.
    EXPECT_FLOAT_EQ(oak.treeWidth, 5.7F);
    // Width over height: 5.7 / 10.
    EXPECT_FLOAT_EQ(oak.treeAspectRatio, 0.57F);
    EXPECT_FLOAT_EQ(oak.bendFactor, 0.5F);
    EXPECT_EQ(oak.bounds.GetCenter(), Vector3f(0.5F, 5.0F, 0.0F));
    // _Cutoff 0.25 gives 2, no _Cutoff 1; no _Color gives white.
    EXPECT_EQ(oak.inverseAlphaCutoff, (std::vector<float>{1.0F, 2.0F}));
    EXPECT_EQ(oak.originalMaterialColors[0], ColorRGBAf(0.5F, 0.25F, 1.0F, 1.0F));
    EXPECT_EQ(oak.originalMaterialColors[1], ColorRGBAf(1.0F, 1.0F, 1.0F, 1.0F));
    ASSERT_EQ(oak.materials.size(), 2U);
    ASSERT_EQ(oak.imposterMaterials.size(), 2U);
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(oak.materials[i]->GetHideFlags(), 13);
        EXPECT_EQ(oak.imposterMaterials[i]->GetHideFlags(), 13);
    }
    // The bark's imposter copy draws with its billboard shader; the leaves name none.
    EXPECT_STREQ(oak.imposterMaterials[0]->GetShader()->GetName(), "Test/Bark Billboard");
    EXPECT_STREQ(oak.materials[0]->GetShader()->GetName(), "Test/Bark");
    EXPECT_STREQ(oak.imposterMaterials[1]->GetShader()->GetName(), "Test/Leaves");
    // Neither test shader is the one the message asks for. The complaint is only logged, and the
    // prototype is still built in full, as the checks above show.
    EXPECT_TRUE(log.Contains(kSoftOcclusion));
    // The users are told to flush.
    ASSERT_FALSE(m_User->flags.empty());
    EXPECT_EQ(m_User->flags.back(), TerrainData::kFlushImmediately);
}

TEST_F(TreeDatabaseTest, RefreshingDestroysTheOldCopies)
{
    SetPrototypes({Oak()});
    // The IDs are read before the refresh because it destroys these copies and leaves no pointer
    // to ask.
    const int copy = trees().GetPrototypes()[0].materials[0]->GetInstanceID();
    const int imposter = trees().GetPrototypes()[0].imposterMaterials[1]->GetInstanceID();
    trees().RefreshPrototypes();
    EXPECT_EQ(Object::IDToPointer(copy), nullptr);
    EXPECT_EQ(Object::IDToPointer(imposter), nullptr);
    EXPECT_EQ(trees().GetPrototypes()[0].materials.size(), 2U);
}

TEST_F(TreeDatabaseTest, BrokenPrefabsAreLoggedAndLeaveNoMaterials)
{
    Mesh* mesh = MeshOf(Vector3f(-1, 0, -1), Vector3f(1, 2, 1));
    struct Case
    {
        Vektu::GameObject* prefab;
        const char* message;
    };
    // A missing renderer and a missing mesh give the same message, while a single null material
    // among good ones is reported on its own and is enough to reject the prefab.
    const Case cases[] = {
        {nullptr, "A tree couldn't be loaded because the prefab is missing"},
        {Prefab(mesh, {MaterialOf("Test/Bark")}, false),
         "The tree oak couldn't be instanced because the prefab contains no valid mesh renderer"},
        {Prefab(nullptr, {MaterialOf("Test/Bark")}),
         "The tree oak couldn't be instanced because the prefab contains no valid mesh renderer"},
        {Prefab(mesh, {MaterialOf("Test/Bark"), nullptr}),
         "The tree oak couldn't be instanced because one of the materials is missing"},
    };
    for (const Case& test : cases)
    {
        LogCapture log;
        SetPrototypes({test.prefab});
        EXPECT_TRUE(log.Contains(test.message)) << test.message;
        // The broken prototype keeps its place in the list, so the indices held by trees still
        // point at the right entries; just its materials are left out.
        EXPECT_TRUE(trees().GetPrototypes()[0].materials.empty());
    }
}

TEST_F(TreeDatabaseTest, SetMaterialOutsideTheListsChangesNothing)
{
    TreeDatabase::Prototype empty;
    // An index past the end of both lists is ignored and still reported as true.
    EXPECT_TRUE(empty.SetMaterial(0, *MaterialOf("Test/Leaves")));
    EXPECT_TRUE(empty.materials.empty());
}

TEST_F(TreeDatabaseTest, AFlatMeshHasAnAspectRatioOfOne)
{
    // The mesh has no height, so width over height would divide 1.9 by 0; the ratio falls back to
    // 1.
    SetPrototypes(
        {Prefab(MeshOf(Vector3f(-1, 0, -1), Vector3f(1, 0, 1)), {MaterialOf("Test/Bark")})});
    EXPECT_EQ(trees().GetPrototypes()[0].treeHeight, 0.0F);
    EXPECT_EQ(trees().GetPrototypes()[0].treeAspectRatio, 1.0F);
}

TEST_F(TreeDatabaseTest, ValidationRepairsEveryField)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    SetPrototypes({Oak(), Oak(), Oak()});
    // A reference to the database's own list: the repairs below are seen through it, and it stays
    // valid when the list is assigned anew.
    std::vector<TreeInstance>& list = trees().GetInstances();
    list = {Tree(1.2F, -0.5F, 7), Tree(nan, infinity, -3), Tree(0.5F, 0.5F, 1)};
    list[1].widthScale = nan;
    list[1].heightScale = -infinity;
    list[2].widthScale = 2.0F;
    trees().UpdateTreeInstances();
    // x 1.2 is clamped to 1 and z -0.5 to 0. y stays 0 although the slope is at full height here,
    // so this update does not seat trees on the ground.
    EXPECT_EQ(list[0].position, Vector3f(1.0F, 0.0F, 0.0F));
    // With three prototypes the valid indices are 0 to 2: 7 falls to 2, and -3 rises to 0 below.
    EXPECT_EQ(list[0].index, 2);
    // Values that are not finite become 0 rather than the nearest limit; an infinite z would
    // otherwise have been clamped to 1.
    EXPECT_EQ(list[1].position, Vector3f(0.0F, 0.0F, 0.0F));
    EXPECT_EQ(list[1].index, 0);
    // Scales that are not finite become 1, the neutral size, while a finite scale such as 2 is
    // kept.
    EXPECT_EQ(list[1].widthScale, 1.0F);
    EXPECT_EQ(list[1].heightScale, 1.0F);
    EXPECT_EQ(list[2].widthScale, 2.0F);
    EXPECT_EQ(list[2].index, 1);
    EXPECT_EQ(m_User->flags.back(), TerrainData::kTreesChanged);

    // Setting the prototypes checks the trees again without a separate update. With no prototype
    // left there is no valid index, so they get -1.
    trees().SetTreePrototypes({});
    EXPECT_EQ(list[0].index, -1);
    EXPECT_EQ(list[2].index, -1);
}

TEST_F(TreeDatabaseTest, TreesStandOnTheHeightmap)
{
    trees().AddTree(Tree(0.5F, 0.25F));
    trees().AddTree(Tree(0.25F, 0.75F));
    // y is a fraction of the terrain's height: at x 0.5 the slope has risen to 16 / 32 = 0.5.
    EXPECT_NEAR(trees().GetInstances()[0].position.y, 0.5F, 1e-4F);
    EXPECT_NEAR(trees().GetInstances()[1].position.y, 0.25F, 1e-4F);
    EXPECT_EQ(m_User->flags.back(), TerrainData::kTreesChanged);

    const std::vector<float> flat = HeightsOf(33, [](int, int) { return 0.75F; });
    m_Terrain->GetHeightmap().SetHeights(0, 0, 33, 33, flat.data(), false);
    // Seats the trees again after the ground under them has changed; both must now follow the flat
    // 0.75 instead of their old slope heights.
    trees().RecalculateTreePositions();
    for (const TreeInstance& tree : trees().GetInstances())
        EXPECT_NEAR(tree.position.y, 0.75F, 1e-4F);
}

TEST_F(TreeDatabaseTest, RemoveTreesTakesThoseWithinTheRadius)
{
    SetPrototypes({Oak(), Oak(), Oak()});
    // Distances from the centre (0.5, 0.5) are 0, 0.25, 0.1 and about 0.57, in fractions of the
    // terrain and not in metres.
    const std::vector<TreeInstance> planted = {Tree(0.5F, 0.5F, 0), Tree(0.75F, 0.5F, 2),
                                               Tree(0.5F, 0.6F, 2), Tree(0.9F, 0.9F, 2)};
    // A prototype of -1 matches trees of any kind. keptX lists the survivors in stored order, so
    // the test also fails if removal reorders them.
    struct Case
    {
        int prototype;
        int removed;
        std::vector<float> keptX;
    };
    // The tree at (0.75, 0.5) stands exactly at the radius and goes.
    const Case cases[] = {
        {-1, 3, {0.9F}},
        {2, 2, {0.5F, 0.9F}},
        {1, 0, {0.5F, 0.75F, 0.5F, 0.9F}},
    };
    for (const Case& test : cases)
    {
        trees().GetInstances() = planted;
        // Cleared so that the check on the flags at the end of the loop sees just this removal:
        // users are told only when a tree really went.
        m_User->flags.clear();
        EXPECT_EQ(trees().RemoveTrees(Vector2f(0.5F, 0.5F), 0.25F, test.prototype), test.removed);
        std::vector<float> keptX;
        for (const TreeInstance& tree : trees().GetInstances())
            keptX.push_back(tree.position.x);
        EXPECT_EQ(keptX, test.keptX) << test.prototype;
        EXPECT_EQ(m_User->flags.empty(), test.removed == 0);
    }
}

TEST_F(TreeDatabaseTest, PrototypesAreNotRemovedAtRunTime)
{
    SetPrototypes({Oak()});
    LogCapture log;
    // Outside the editor the call logs its message and leaves the list as it was.
    trees().RemoveTreePrototype(0);
    EXPECT_TRUE(log.Contains("only implemented in editor"));
    EXPECT_EQ(trees().GetTreePrototypes().size(), 1U);
}
} // namespace
