// The terrain's tree renderer for a camera on the headless device: the bands of distance, the
// space partition's walk and its billboard meshes, the light and draw values and the picture of
// near trees.
#include "External/shadeform/Library/properties.h"
#include "External/shadeform/Library/shadeform.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/ScalarMath.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/ScriptMapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Terrain/TreeRenderer.h"
#include "Runtime/Terrain/Wind.h"
#include "Tests/Runtime/Terrain/TerrainTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/GLCallCounter.h"
#include "Tests/Support/Runtime/MeshForTests.h"
#include "Tests/Support/Runtime/RenderLoopForTests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The terrain stands at the origin, so a tree's world place is its position times this size; Plant
// divides by it to go the other way.
const Vector3f kTreeRendererTerrainSize(200.0F, 20.0F, 200.0F);
// A camera on the terrain's near edge, 5 m up, looking along +z over its middle.
const Vector3f kEye(100.0F, 5.0F, 0.0F);

// A flat 200 x 20 x 200 m terrain with one tree kind: a 2 m cube of red bark (sub-mesh 0) and
// green leaves (sub-mesh 1) on the built-in tree shaders; trees placed by the test.
class TreeRendererTest : public RenderLoopTestBase
{
protected:
    void SetUp() override
    {
        RenderLoopTestBase::SetUp();
        // The capability is a global that RaiseImposters may switch on. It is saved here and put
        // back in TearDown, so later tests do not inherit it.
        m_HadPrograms = gGraphicsCaps.hasGPUProgram;
        InstallShaderMap({ReadBuiltinShaderText("TreeBillboard.shadeform"),
                          ReadBuiltinShaderText("TreeTrunk.shadeform"),
                          ReadBuiltinShaderText("TreeFoliage.shadeform")},
                         &m_Objects);
        m_Data = NewTerrainData();
        m_Data->GetHeightmap().SetResolution(33);
        m_Data->GetHeightmap().SetSize(kTreeRendererTerrainSize);
        camera().SetFar(1000.0F);
        Place(kEye, 0.0F);
    }
    void TearDown() override
    {
        // The order matters: the queued draws use materials and meshes of the renderer, so they go
        // first, and the renderer refers to the database inside m_Data, so it goes before the
        // terrain.
        ClearIntermediateRendererList(camera().GetIntermediateRenderers(), 0);
        m_Renderer.reset();
        gGraphicsCaps.hasGPUProgram = m_HadPrograms;
        DestroySingleObject(m_Data);
        SetManagerPtrInContext(ManagerContext::kScriptMapper, nullptr);
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroyObjectHighLevel(Object::IDToPointer(*it));
        RenderLoopTestBase::TearDown();
    }

    Vektu::Material* MaterialOf(const char* shaderName, const ColorRGBAf& color)
    {
        Shader* shader = GetScriptMapper().FindShader(shaderName);
        EXPECT_NE(shader, nullptr) << shaderName;
        Vektu::Material* material = Vektu::Material::CreateMaterial(*shader, 0);
        m_Objects.push_back(material->GetInstanceID());
        material->SetColor(ShadeForm::FastPropertyName("_Color"), color);
        return material;
    }
    Vektu::GameObject* TreePrefab(bool withMaterials = true)
    {
        Mesh* mesh = NewMesh();
        m_Objects.push_back(mesh->GetInstanceID());
        MakeCube(*mesh, 2.0F);
        // The cube's triangles are copied into a second sub-mesh, so bark and leaves cover the
        // same faces and a mesh tree always costs two draws, one for each material.
        dynamic_array<uint32_t> triangles;
        mesh->GetTriangles(triangles, 0);
        mesh->SetSubMeshCount(2);
        mesh->SetTriangles(triangles.data(), uint32_t(triangles.size()), 1, false);
        Vektu::GameObject& prefab = CreateGameObject("tree", "MeshFilter", "MeshRenderer", nullptr);
        m_Objects.push_back(prefab.GetInstanceID());
        prefab.GetComponentT<MeshFilter>().SetSharedMesh(mesh);
        if (withMaterials)
        {
            Renderer& renderer = *prefab.QueryComponentT<Renderer>();
            renderer.SetMaterialCount(2);
            renderer.SetMaterial(MaterialOf("Nature/Tree Trunk", ColorRGBAf(1, 0, 0, 1)), 0);
            renderer.SetMaterial(MaterialOf("Nature/Tree Foliage", ColorRGBAf(0, 1, 0, 1)), 1);
        }
        return &prefab;
    }
    // Trees at the world places given in x and z, then the renderer.
    void Plant(const std::vector<Vector2f>& places, bool withMaterials = true)
    {
        // Prototypes are set before the instances are checked, since the check limits a tree's
        // index to the prototypes that exist and would turn it into -1 if there were none.
        std::vector<TreePrototype> prototypes(1);
        prototypes[0].prefab = TreePrefab(withMaterials);
        prototypes[0].bendFactor = 0.5F;
        trees().SetTreePrototypes(prototypes);
        std::vector<TreeInstance>& instances = trees().GetInstances();
        instances.clear();
        for (const Vector2f& place : places)
        {
            TreeInstance tree;
            // World metres become fractions of the terrain: a place of (100, 20) is stored as
            // (0.5, 0, 0.1).
            tree.position = Vector3f(place.x / kTreeRendererTerrainSize.x, 0.0F,
                                     place.y / kTreeRendererTerrainSize.z);
            instances.push_back(tree);
        }
        // The list must be complete and repaired before the renderer is made, because the renderer
        // builds its partition from it then and works on its own copy. Trees changed later need a
        // ReloadTrees. The -1 below means no lightmap.
        trees().UpdateTreeInstances();
        m_Renderer = std::make_unique<TreeRenderer>(trees(), Vector3f(0, 0, 0), -1);
    }
    // Trees straight ahead of the eye at these distances.
    void PlantAhead(const std::vector<float>& distances)
    {
        std::vector<Vector2f> places;
        for (float distance : distances)
            places.emplace_back(kEye.x, kEye.z + distance);
        Plant(places);
    }
    // Turned about y by the yaw, then looking down by the angle.
    void Place(const Vector3f& position, float downAngle, float yaw = 0.0F)
    {
        // Angles are in radians. The product tilts the eye first and then turns it about the
        // world's y axis; the other order would turn it about a tilted axis and roll the view.
        Transform& eye = camera().GetGameObject()->GetComponentT<Transform>();
        eye.SetPosition(position);
        eye.SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), yaw) *
                        AxisAngleToQuaternion(Vector3f(1, 0, 0), downAngle));
    }
    // Vertex programs and render textures, as a device that runs the billboards has.
    void RaiseImposters()
    {
        // A failed assertion leaves only this helper, not the test that called it, and the
        // capability then stays as it was.
        ASSERT_TRUE(RenderTexture::IsEnabled());
        gGraphicsCaps.hasGPUProgram = true;
    }
    std::vector<IntermediateRenderer*> Render(float billboard, float tree, float crossFade,
                                              int maximumMeshTrees = 50,
                                              const std::vector<Light*>& lights = {})
    {
        // Clearing first makes the result hold this frame's draws alone. The pointers from an
        // earlier call are dead after this line, so a test must finish with them before it renders
        // again.
        ClearIntermediateRendererList(camera().GetIntermediateRenderers(), 0);
        m_Renderer->Render(camera(), lights, billboard, tree, crossFade, maximumMeshTrees, 0);
        return camera().GetIntermediateRenderers();
    }
    // Horizontal distances of the list's trees from the eye, in list order.
    std::vector<float> Distances(const std::vector<TreeInstance>& list) const
    {
        // temporaryDistance is a squared distance. The root is rounded to whole metres so that the
        // lists can be compared exactly with the distances planted.
        std::vector<float> distances;
        for (const TreeInstance& tree : list)
            distances.push_back(std::round(std::sqrt(tree.temporaryDistance)));
        return distances;
    }
    std::vector<IntermediateRenderer*> MeshDraws(const std::vector<IntermediateRenderer*>& draws)
    {
        // Billboards are told from mesh trees by their material alone. The order is kept, so a
        // tree's two sub-mesh draws stay next to each other.
        std::vector<IntermediateRenderer*> meshes;
        for (IntermediateRenderer* draw : draws)
            if (draw->GetMaterial(0) != PPtr<Vektu::Material>(m_Renderer->GetBillboardMaterial()))
                meshes.push_back(draw);
        return meshes;
    }
    TreeDatabase& trees() { return m_Data->GetTreeDatabase(); }

    TerrainData* m_Data = nullptr;
    std::unique_ptr<TreeRenderer> m_Renderer;
    std::vector<int> m_Objects;
    bool m_HadPrograms = false;
};

std::vector<float> Values(const IntermediateRenderer& draw, const char* name, int count)
{
    // A property that was not set gives an empty vector, so comparing it with expected values
    // fails instead of reading through null. count must not exceed the number of floats stored.
    const float* values = PropertyValues(draw.GetCustomProperties(), name);
    return values != nullptr ? std::vector<float>(values, values + count) : std::vector<float>();
}

TEST_F(TreeRendererTest, ARendererWithoutMaterialsIsInertAndTheBillboardShaderIsLookedUp)
{
    // The prefab has a mesh and a renderer but no materials, so its prototype ends up with none,
    // and there is nothing to draw the tree with.
    Plant({Vector2f(100, 20)}, false);
    EXPECT_TRUE(m_Renderer->IsInert());
    EXPECT_EQ(m_Renderer->GetBillboardMaterial(), nullptr);
    EXPECT_TRUE(Render(50, 200, 10).empty());

    Plant({Vector2f(100, 20)});
    EXPECT_FALSE(m_Renderer->IsInert());
    ASSERT_NE(m_Renderer->GetBillboardMaterial(), nullptr);
    EXPECT_EQ(m_Renderer->GetBillboardMaterial()->GetHideFlags(), 13);
    EXPECT_EQ(m_Renderer->GetBillboardMaterial()->GetShader(),
              GetScriptMapper().FindShader("Hidden/TerrainEngine/BillboardTree"));
    ASSERT_NE(m_Renderer->GetTreeBinaryTree(), nullptr);
    ASSERT_NE(m_Renderer->GetImposterRenderTexture(), nullptr);
    // The imposter object exists even where the device cannot run it, so callers ask IsSupported
    // and not whether the pointer is null.
    EXPECT_FALSE(m_Renderer->GetImposterRenderTexture()->IsSupported());

    // Without a mapper the shader cannot be found. The renderer logs that and still makes a
    // material, so the later code has one to use.
    SetManagerPtrInContext(ManagerContext::kScriptMapper, nullptr);
    LogCapture log;
    TreeRenderer missing(trees(), Vector3f(0, 0, 0), -1);
    EXPECT_TRUE(log.Contains("Unable to find Hidden/TerrainEngine/BillboardTree shader"));
    EXPECT_NE(missing.GetBillboardMaterial(), nullptr);
}

TEST_F(TreeRendererTest, DistancesSplitTreesIntoMeshesAndBillboards)
{
    RaiseImposters();
    PlantAhead({20, 55, 59, 61, 120, 199, 201, 300});
    struct Case
    {
        const char* label;
        float billboard, tree, crossFade;
        int maximum;
        std::vector<float> meshes, billboards;
    };
    // Meshes reach to billboard + crossFade = 50 + 10 = 60, so 59 is a mesh and 61 a billboard;
    // 201 and 300 lie past the tree distance and appear in neither list. Both lists run from far
    // to near. With room for one mesh the nearest tree keeps it, and 55 and 59 move to the
    // billboards.
    const Case cases[] = {
        {"billboards from 60 to 200", 50, 200, 10, 50, {59, 55, 20}, {199, 120, 61}},
        {"negative cross-fade as none", 50, 200, -5, 50, {20}, {199, 120, 61, 59, 55}},
        {"surplus meshes become billboards", 50, 200, 10, 1, {20}, {199, 120, 61, 59, 55}},
        {"a negative maximum as none", 50, 200, 10, -3, {}, {199, 120, 61, 59, 55, 20}},
    };
    for (const Case& c : cases)
    {
        Render(c.billboard, c.tree, c.crossFade, c.maximum);
        EXPECT_EQ(Distances(m_Renderer->GetMeshTrees()), c.meshes) << c.label;
        EXPECT_EQ(Distances(m_Renderer->GetBillboards()), c.billboards) << c.label;
    }
    // Fade at 55: SmoothStep(0, 1, (10 + 50 - 55) / 10) = 0.5; beyond 60 there is no mesh.
    const std::vector<IntermediateRenderer*> meshes = MeshDraws(Render(50, 200, 10));
    // Three mesh trees of two sub-meshes each, far to near: draws 0 and 1 are the tree at 59, 2
    // and 3 the one at 55, 4 and 5 the one at 20.
    ASSERT_EQ(meshes.size(), 6U);
    // Half way through the fade the tree is flattened towards its billboard and casts no shadow;
    // the tree at 20 is outside the fade, keeps its full depth and casts one.
    EXPECT_NEAR(Values(*meshes[2], "_SquashAmount", 1)[0], 0.52F, 1e-5F);
    EXPECT_FALSE(meshes[2]->GetCastShadows());
    EXPECT_NEAR(Values(*meshes[4], "_SquashAmount", 1)[0], 1.0F, 1e-5F);
    EXPECT_TRUE(meshes[4]->GetCastShadows());
    // Without a cross-fade there is no band to flatten in, so the remaining meshes have their full
    // depth.
    for (IntermediateRenderer* draw : MeshDraws(Render(50, 200, -5)))
        EXPECT_FLOAT_EQ(Values(*draw, "_SquashAmount", 1)[0], 1.0F);
}

TEST_F(TreeRendererTest, WithoutImpostersNothingBeyondTheBillboardDistanceIsDrawn)
{
    std::vector<float> distances;
    // Thirty trees from 10 to 39 m, all within the billboard distance of 50, with room for only 20
    // meshes.
    for (int i = 0; i < 30; ++i)
        distances.push_back(10.0F + float(i));
    distances.push_back(120.0F);
    PlantAhead(distances);
    std::vector<IntermediateRenderer*> draws = Render(50, 200, 10, 20);
    // The tree distance falls to the billboard distance: the tree at 120 is nowhere, and the 10
    // farthest of the 30 near ones would be billboards, which are not drawn.
    EXPECT_EQ(m_Renderer->GetSqrTreeDistance(), 2500.0F);
    EXPECT_EQ(m_Renderer->GetSqrCrossFadeEndDistance(), 2500.0F);
    EXPECT_EQ(m_Renderer->GetMeshTrees().size(), 20U);
    // The nearest 20 trees, 10 to 29 m, stay meshes, and the list begins with the farthest of
    // them.
    EXPECT_EQ(Distances(m_Renderer->GetMeshTrees()).front(), 29.0F);
    ASSERT_EQ(m_Renderer->GetBillboards().size(), 10U);
    EXPECT_EQ(Distances(m_Renderer->GetBillboards()).front(), 39.0F);
    EXPECT_EQ(MeshDraws(draws).size(), draws.size());
    // 20 mesh trees of two sub-meshes each; the 10 surplus trees are sorted into the billboard
    // list but add no draw.
    EXPECT_EQ(draws.size(), 40U);
    EXPECT_EQ(m_Renderer->GetBillboardMesh(), nullptr);
    EXPECT_TRUE(m_Renderer->GetBatches().empty());
}

TEST_F(TreeRendererTest, TheWalkCullsInTheGroundPlaneAndVisitsTheFarSideFirst)
{
    RaiseImposters();
    // Two rows of leaves far ahead, each leaf of at most two trees.
    Plant({Vector2f(90, 150), Vector2f(110, 150), Vector2f(90, 170), Vector2f(110, 170),
           Vector2f(100, 40), Vector2f(100, 190)});
    // The default limit of 500 would keep the six trees in one leaf, and there would be no order
    // between leaves to check.
    m_Renderer->ReloadTrees(2);
    // High above the near edge, looking down and ahead: only the horizontal distance counts.
    Place(Vector3f(100, 300, 0), 0.6F);
    Render(20, 500, 5);
    const std::vector<TreeBinaryTree*>& batches = m_Renderer->GetBatches();
    ASSERT_GE(batches.size(), 2U);
    // Neighbouring leaves may overlap or stand level in z, so this asks only that the earlier
    // one's far edge is not nearer than the next one's near edge. The check after the loop then
    // demands a real difference between first and last.
    for (size_t i = 1; i < batches.size(); ++i)
        EXPECT_GE(batches[i - 1]->bounds.GetCenter().z + batches[i - 1]->bounds.GetExtent().z,
                  batches[i]->bounds.GetCenter().z - batches[i]->bounds.GetExtent().z)
            << "far before near at " << i;
    EXPECT_GT(batches.front()->bounds.GetCenter().z, batches.back()->bounds.GetCenter().z);

    // Turned away, the frustum holds none.
    Place(Vector3f(100, 5, 0), kPI);
    Render(20, 500, 5);
    EXPECT_TRUE(m_Renderer->GetBatches().empty());
    EXPECT_TRUE(m_Renderer->GetMeshTrees().empty());
}

TEST_F(TreeRendererTest, ViewSectorsAndTheOrderOfABatch)
{
    const AABB box(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    struct Case
    {
        float x, z;
        int sector;
    };
    // The sectors are numbered like a page seen from above: rows from high z to low, columns from
    // low x to high, so (2, -2) is row 2, column 2, and 3 * 2 + 2 = 8. Height plays no part, hence
    // the constant 50. The last case fixes the edges: x equal to the box's minimum counts as
    // outside, z equal to its maximum as inside.
    const Case cases[] = {{-2, 2, 0}, {0, 2, 1},   {2, 2, 2},  {-2, 0, 3}, {0, 0, 4},
                          {2, 0, 5},  {-2, -2, 6}, {0, -2, 7}, {2, -2, 8}, {-1, 1, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(TreeRenderer::ViewSector(Vector3f(c.x, 50, c.z), box), c.sector)
            << c.x << ", " << c.z;

    RaiseImposters();
    // One leaf; trees stored from high x to low.
    Plant({Vector2f(160, 150), Vector2f(120, 150), Vector2f(140, 150)});
    // Three trees give 3 * 6 = 18 indices, and a tree owns four consecutive vertices, so the first
    // index divided by 4 names the tree drawn first. Any other count gives -1, which matches no
    // tree.
    auto firstTriangleTree = [&]()
    {
        dynamic_array<uint32_t> triangles;
        m_Renderer->GetBatches().at(0)->batchMesh->GetTriangles(triangles, 0);
        return triangles.size() == 18 ? int(triangles[0] / 4) : -1;
    };
    // From the left (sector 3: ascending -x) the tree of highest x comes first.
    Place(Vector3f(20, 5, 150), 0.0F, kPI / 2);
    Render(10, 500, 0);
    ASSERT_EQ(m_Renderer->GetBatches().size(), 1U);
    // The node belongs to the partition and not to the batch list, so the reference outlives the
    // next Render, which fills that list anew.
    TreeBinaryTree& leaf = *m_Renderer->GetBatches()[0];
    EXPECT_EQ(leaf.sortedSector, 3);
    EXPECT_EQ(firstTriangleTree(), 0);
    // From the right (sector 5) the lowest x first.
    Place(Vector3f(190, 5, 150), 0.0F, -kPI / 2);
    // The nearest tree is at x 160, 30 m from the camera at 190, and so still beyond the billboard
    // distance of 5. The same leaf is used again and only its index order changes.
    Render(5, 500, 0);
    ASSERT_EQ(m_Renderer->GetBatches().size(), 1U);
    EXPECT_EQ(leaf.sortedSector, 5);
    EXPECT_EQ(firstTriangleTree(), 1);
    // A camera within the leaf's x and z range is nearer than any billboard distance, so the
    // middle sector is ordered directly: the stored order.
    TreeRenderer::OrderBatch(leaf, 4);
    dynamic_array<uint32_t> triangles;
    leaf.batchMesh->GetTriangles(triangles, 0);
    // A quad is two triangles that share the edge between vertices 1 and 2; the second tree
    // repeats the pattern with 4 added.
    EXPECT_EQ(std::vector<uint32_t>(triangles.begin(), triangles.begin() + 12),
              (std::vector<uint32_t>{0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7}));
}

TEST_F(TreeRendererTest, BatchMeshesLiveWhileDrawnAndAreSortedOnlyOnASectorChange)
{
    RaiseImposters();
    Plant({Vector2f(100, 150), Vector2f(104, 160)});
    std::vector<IntermediateRenderer*> draws = Render(20, 500, 5);
    ASSERT_EQ(m_Renderer->GetBatches().size(), 1U);
    TreeBinaryTree& leaf = *m_Renderer->GetBatches()[0];
    // Both trees lie beyond the cross-fade, so the whole leaf is drawn from one mesh of its own,
    // which it keeps between frames.
    EXPECT_EQ(leaf.batchState, 1);
    ASSERT_NE(leaf.batchMesh, nullptr);
    Mesh* mesh = leaf.batchMesh;
    EXPECT_STREQ(mesh->GetName(), "tree billboard");
    EXPECT_EQ(mesh->GetHideFlags(), 4);
    // The camera's x of 100 is within the leaf's range and its z of 0 is below it: middle column,
    // last row, 3 * 2 + 1 = 7.
    EXPECT_EQ(leaf.sortedSector, 7);
    ASSERT_EQ(draws.size(), 1U);
    EXPECT_EQ(draws[0]->GetMesh(), mesh);
    EXPECT_EQ(draws[0]->GetMaterial(0), PPtr<Vektu::Material>(m_Renderer->GetBillboardMaterial()));

    // Moved within the same sector: the same mesh, not sorted again.
    leaf.sortedSector = 7;
    // From (102, 2) the camera is still in the middle column and last row, so the sector remains 7
    // and the order already in the mesh still holds.
    Place(Vector3f(102, 5, 2), 0.0F);
    Render(20, 500, 5);
    EXPECT_EQ(leaf.batchMesh, mesh);
    EXPECT_EQ(leaf.batchState, 1);

    // Out of range: at the next frame its mesh goes.
    Render(20, 100, 5);
    EXPECT_TRUE(m_Renderer->GetBatches().empty());
    EXPECT_EQ(leaf.batchState, 0);
    EXPECT_EQ(leaf.batchMesh, nullptr);
    EXPECT_EQ(Object::IDToPointer(mesh->GetInstanceID()), nullptr);

    Render(20, 500, 5);
    ASSERT_EQ(m_Renderer->GetBatches().size(), 1U);
    // The cleanup frees the meshes at once, without waiting for a frame in which the leaf goes
    // unseen, and puts the leaf back to its undrawn state.
    m_Renderer->CleanupBillboardMeshes();
    EXPECT_TRUE(m_Renderer->GetBatches().empty());
    EXPECT_EQ(leaf.batchMesh, nullptr);
    EXPECT_EQ(leaf.batchState, 0);
    EXPECT_EQ(m_Renderer->GetBillboardMesh(), nullptr);
}

TEST_F(TreeRendererTest, ABillboardIsFourVerticesAtTheTreeWithItsCornersInTextureCoordinates)
{
    RaiseImposters();
    Plant({Vector2f(100, 150)});
    TreeInstance tree = trees().GetInstances()[0];
    tree.widthScale = 2.0F;
    tree.heightScale = 3.0F;
    tree.color = ColorRGBA32(255, 128, 0, 255);
    tree.lightmapColor = ColorRGBA32(128, 255, 255, 255);
    Mesh& mesh = MakeMesh();
    // The same tree is passed twice so that the second quad shows whether its vertices and indices
    // are offset by 4.
    m_Renderer->FillBillboardMesh(mesh, {tree, tree}, true);
    // Position 12 bytes, colour 4 and two texture coordinates of 8 each: 32. The struct and the
    // mesh's own layout must agree.
    EXPECT_EQ(sizeof(TreeRenderer::BillboardVertex), 32U);
    EXPECT_EQ(mesh.GetVertexData().GetVertexSize(), 32U);
    ASSERT_EQ(mesh.GetVertexCount(), 8U);

    // The cube: width 1.9, height 2, visible height 1; no pad as it is taller than wide.
    const TreeDatabase::Prototype& prototype = trees().GetPrototypes()[0];
    const Rectf cell = m_Renderer->GetImposterRenderTexture()->GetCells()[0];
    // In numbers: half width 0.5 * 1.9 * 2 = 1.9, and s = 0.5 * 2 * 2 = 2, as the height of 2 is
    // larger than the width.
    const float w = 0.5F * prototype.treeWidth * 2.0F;
    const float s = 0.5F * std::max(prototype.treeWidth, prototype.treeHeight) * 2.0F;
    // The cube is centred on the ground, so 1 m of its 2 m is visible. The billboard therefore
    // reaches from 3 * (1 - 2) = -3 to 3, below the ground as well as above it.
    const float bottom = 3.0F * (1.0F - 2.0F);
    const float top = 3.0F * 1.0F;
    const Vector2f uv[4] = {Vector2f(cell.x, -s), Vector2f(cell.GetXMax(), -s), Vector2f(cell.x, s),
                            Vector2f(cell.GetXMax(), s)};
    const Vector2f corner[4] = {Vector2f(-w, bottom), Vector2f(w, bottom), Vector2f(-w, top),
                                Vector2f(w, top)};
    std::vector<Vector2f> uvs(8), corners(8);
    mesh.ExtractUvArray(0, uvs.data());
    mesh.ExtractUvArray(1, corners.data());
    std::vector<ColorRGBA32> colors(8);
    mesh.ExtractColorArray(colors.data());
    std::vector<Vector3f> positions(8);
    mesh.ExtractVertexArray(positions.data());
    // All four corners share the tree's world position; what sets them apart is the offset in the
    // second texture coordinate.
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(positions[size_t(i)], Vector3f(100, 0, 150)) << i;
        EXPECT_NEAR(uvs[size_t(i)].x, uv[i % 4].x, 1e-6F) << i;
        EXPECT_NEAR(uvs[size_t(i)].y, uv[i % 4].y, 1e-6F) << i;
        EXPECT_NEAR(corners[size_t(i)].x, corner[i % 4].x, 1e-6F) << i;
        EXPECT_NEAR(corners[size_t(i)].y, corner[i % 4].y, 1e-6F) << i;
        // The tree's colour times its lightmap colour, channel by channel: 255 * 128 / 255 = 128
        // in red, 128 * 255 / 255 = 128 in green.
        EXPECT_EQ(colors[size_t(i)], ColorRGBA32(128, 128, 0, 255)) << i;
    }
    dynamic_array<uint32_t> triangles;
    mesh.GetTriangles(triangles, 0);
    EXPECT_EQ(std::vector<uint32_t>(triangles.begin(), triangles.end()),
              (std::vector<uint32_t>{0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7}));
    // The box has to cover the corner offsets, which the vertex positions do not show: from -3 to
    // 3 in y and 1.9 to either side in x.
    EXPECT_EQ(mesh.GetBounds().GetCenter(), Vector3f(100, 3.0F * (1.0F - 1.0F), 150));
    EXPECT_NEAR(mesh.GetBounds().GetExtent().x, w, 1e-5F);
    EXPECT_NEAR(mesh.GetBounds().GetExtent().y, 3.0F, 1e-5F);
}

TEST_F(TreeRendererTest, TheFirstFourLightsReachTheTreeShaders)
{
    PlantAhead({20});
    std::vector<Light*> lights;
    // One light more than there are slots; the fifth must be dropped.
    for (int i = 0; i < 5; ++i)
    {
        Light& light = MakeLight("light", kLightDirectional, Vector3f(0, 10, 0),
                                 AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.5F * float(i)));
        light.SetColor(ColorRGBAf(0.1F * float(i + 1), 0.5F, 1.0F, 1.0F));
        light.SetIntensity(0.5F);
        lights.push_back(&light);
    }
    auto global = [](const char* name)
    { return ShadeForm::g_GlobalProperties->GetVector(ShadeForm::FastPropertyName(name)); };
    // A destroyed light in the list is passed over.
    lights.insert(lights.begin() + 1, nullptr);
    Render(50, 200, 10, 50, lights);
    const char* const colors[4] = {"_TerrainTreeLightColors0", "_TerrainTreeLightColors1",
                                   "_TerrainTreeLightColors2", "_TerrainTreeLightColors3"};
    const char* const directions[4] = {
        "_TerrainTreeLightDirections0", "_TerrainTreeLightDirections1",
        "_TerrainTreeLightDirections2", "_TerrainTreeLightDirections3"};
    for (int i = 0; i < 4; ++i)
    {
        // Colour times intensity: 0.1 * (i + 1) * 0.5. The alpha of 1 is scaled as well, hence 0.5
        // in w. Light i is still found in slot i, so the null entry has not used one up.
        EXPECT_NEAR(global(colors[i]).x, 0.05F * float(i + 1), 1e-6F) << i;
        EXPECT_NEAR(global(colors[i]).w, 0.5F, 1e-6F) << i;
        // The shaders get the direction towards the light, the opposite of the way it shines. The
        // 0 in w marks a direction and not a position.
        const Vector3f forward = RotateVectorByQuat(
            AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.5F * float(i)), Vector3f(0, 0, 1));
        EXPECT_NEAR(global(directions[i]).x, -forward.x, 1e-5F) << i;
        EXPECT_NEAR(global(directions[i]).z, -forward.z, 1e-5F) << i;
        EXPECT_EQ(global(directions[i]).w, 0.0F) << i;
    }
    // The values are global and outlive a frame, so unused slots must be written as zero;
    // otherwise the three lights of the previous call would go on shining.
    Render(50, 200, 10, 50, {lights[0]});
    EXPECT_NEAR(global(colors[0]).x, 0.05F, 1e-6F);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(global(colors[i]), Vector4f(0, 0, 0, 0)) << i;
}

TEST_F(TreeRendererTest, AMeshTreeIsDrawnBentByTheWindWithItsValues)
{
    PlantAhead({20});
    TreeInstance& tree = trees().GetInstances()[0];
    tree.widthScale = 2.0F;
    tree.heightScale = 1.5F;
    tree.color = ColorRGBA32(255, 255, 255, 255);
    tree.lightmapColor = ColorRGBA32(255, 255, 255, 255);
    // The instance was edited in the database after the renderer had taken its copy, so without
    // this the draws would show the old scale and colour.
    m_Renderer->ReloadTrees();

    std::vector<IntermediateRenderer*> draws = Render(50, 200, 10);
    ASSERT_EQ(draws.size(), 2U);
    const TreeDatabase::Prototype& prototype = trees().GetPrototypes()[0];
    for (int j = 0; j < 2; ++j)
    {
        const IntermediateRenderer& draw = *draws[size_t(j)];
        EXPECT_EQ(draw.GetSubMeshIndex(), j);
        EXPECT_EQ(draw.GetMaterial(0), PPtr<Vektu::Material>(prototype.materials[size_t(j)].get()));
        EXPECT_EQ(draw.GetLightmapIndex(), 255) << "no lightmap";
        // There is no wind zone in the scene yet, so the force is zero in all four components.
        EXPECT_EQ(Values(draw, "_Wind", 4), (std::vector<float>{0, 0, 0, 0}));
        // The width scale serves both x and z, the height scale only y.
        EXPECT_EQ(Values(draw, "_Scale", 4), (std::vector<float>{2, 1.5F, 2, 1}));
        // The prototype stores 0.5 / cutoff, so dividing 0.5 by it again gives back the material's
        // own cutoff.
        EXPECT_FLOAT_EQ(Values(draw, "_Cutoff", 1)[0],
                        0.5F / prototype.inverseAlphaCutoff[size_t(j)]);
        const std::vector<float> squash = Values(draw, "_SquashPlaneNormal", 4);
        ASSERT_EQ(squash.size(), 4U);
        // The camera looks along +z, and that is the direction the tree is flattened in. The
        // plane's offset is half the scaled width: 0.5 * 1.9 * 2 = 1.9.
        EXPECT_NEAR(squash[2], 1.0F, 1e-6F);
        EXPECT_NEAR(squash[3], 0.5F * prototype.treeWidth * 2.0F, 1e-6F);
        // The fixed-function tree shaders get scale and bend through the matrix.
        const Matrix4x4f& matrix = draw.GetTransformInfo().worldMatrix;
        EXPECT_NEAR(matrix.GetAxisX().x, 2.0F, 1e-5F);
        EXPECT_NEAR(matrix.GetAxisY().y, 1.5F, 1e-5F);
        EXPECT_EQ(matrix.GetPosition(), Vector3f(100, 0, 20));
    }
    EXPECT_EQ(Values(*draws[0], "_Color", 4), (std::vector<float>{1, 0, 0, 1}));
    EXPECT_EQ(Values(*draws[1], "_Color", 4), (std::vector<float>{0, 1, 0, 1}));
    EXPECT_FLOAT_EQ(Values(*draws[1], "_Cutoff", 1)[0], 0.5F);

    // Wind along +x leans the tree about -z; the draw carries the wind of its box.
    Vektu::GameObject& wind = CreateGameObject("wind", "Transform", "WindZone", nullptr);
    m_Objects.push_back(wind.GetInstanceID());
    // A zone blows along its own forward axis, so a quarter turn about y points it from +z to +x.
    wind.GetComponentT<Transform>().SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), kPI / 2));
    m_Renderer->SetLightmapIndex(3);
    draws = Render(50, 200, 10);
    ASSERT_EQ(draws.size(), 2U);
    const Vector3f e = prototype.bounds.GetExtent();
    // The force is asked for the tree's scaled box about its base, with half sizes (2, 1.5, 2) for
    // this cube. The draw has to use the same box for the four values to match exactly.
    const Vector4f force = WindManager::GetInstance().ComputeWindForce(
        AABB(Vector3f(100, 0, 20), Vector3f(2 * e.x, 1.5F * e.y, 2 * e.z)));
    EXPECT_EQ(Values(*draws[0], "_Wind", 4),
              (std::vector<float>{force.x, force.y, force.z, force.w}));
    EXPECT_EQ(draws[0]->GetLightmapIndex(), 254);
    const std::vector<float> bend = Values(*draws[0], "_TerrainEngineBendTree", 16);
    ASSERT_EQ(bend.size(), 16U);
    // The leaning angle: bend factor x 7 degrees x the push.
    const float lean = 0.5F * 7.0F * 0.017453292F * force.x;
    // The matrix is stored by columns, so elements 4 to 7 are the up axis: 5 is its y, which
    // shrinks with the cosine of the lean, and 4 its x, which grows downwind.
    EXPECT_NEAR(bend[5], std::cos(lean), 0.01F) << "the up axis tips by the lean";
    EXPECT_GT(bend[4], 0.5F * std::sin(lean)) << "downwind, towards +x";
}

TEST_F(TreeRendererTest, InjectedTreesJoinTheirLeafOrRebuildAFullOne)
{
    PlantAhead({20, 30});
    const TreeBinaryTree* root = m_Renderer->GetTreeBinaryTree();
    TreeInstance tree;
    tree.position = Vector3f(0.5F, 0.0F, 0.2F);
    // The tree goes into the database as well as the renderer, because a later rebuild reads the
    // database and would lose a tree known only to the renderer.
    trees().GetInstances().push_back(tree);
    m_Renderer->InjectTree(tree);
    // The same root pointer shows that the tree was put into the existing leaf and nothing was
    // rebuilt.
    EXPECT_EQ(m_Renderer->GetTreeBinaryTree(), root);
    EXPECT_EQ(root->instances.size(), 3U);

    // A leaf of 3 cannot take a fourth at the limit of 500 unless it splits: reload at a limit
    // of 3, and the next tree rebuilds it at 500.
    m_Renderer->ReloadTrees(3);
    root = m_Renderer->GetTreeBinaryTree();
    trees().GetInstances().push_back(tree);
    m_Renderer->InjectTree(tree);
    ASSERT_NE(m_Renderer->GetTreeBinaryTree(), nullptr);
    EXPECT_EQ(m_Renderer->GetTreeBinaryTree()->instances.size(), 4U);

    // This does not remove trees itself: it rebuilds from the database. The radius covers all four
    // trees, yet the database still lists them, so there is still a tree to hold.
    m_Renderer->RemoveTrees(Vector3f(0, 0, 0), 1.0F, 0);
    EXPECT_NE(m_Renderer->GetTreeBinaryTree(), nullptr);
    trees().GetInstances().clear();
    m_Renderer->ReloadTrees();
    // With no instances the renderer keeps no partition at all, whereas the builder given an empty
    // list returns an empty leaf. Code that walks the root has to allow for null.
    EXPECT_EQ(m_Renderer->GetTreeBinaryTree(), nullptr);
    EXPECT_TRUE(Render(50, 200, 10).empty());
}

TEST_F(TreeRendererTest, RemovedTreesStayDrawnUntilTheRendererRebuildsWithoutThem)
{
    PlantAhead({20, 30, 40});
    const size_t before = MeshDraws(Render(50, 200, 10)).size();
    ASSERT_GT(before, 0U);
    // The database drops the tree 30 m ahead; the renderer still holds its own copy of it.
    const Vector2f place(kEye.x / kTreeRendererTerrainSize.x,
                         (kEye.z + 30.0F) / kTreeRendererTerrainSize.z);
    // A radius of 0.01 is 2 m on this terrain and the trees stand 10 m apart, so exactly one is
    // hit.
    ASSERT_EQ(trees().RemoveTrees(place, 0.01F, -1), 1);
    EXPECT_EQ(MeshDraws(Render(50, 200, 10)).size(), before);

    m_Renderer->RemoveTrees(Vector3f(place.x, place.y, 0.0F), 0.01F, -1);
    ASSERT_NE(m_Renderer->GetTreeBinaryTree(), nullptr);
    EXPECT_EQ(m_Renderer->GetTreeBinaryTree()->instances.size(), 2U);
    // Two of the three trees are left and each has the same number of draws, so the count falls
    // from 6 to 4.
    EXPECT_EQ(MeshDraws(Render(50, 200, 10)).size(), before * 2 / 3);
}

TEST_F(TreeRendererTest, NearTreesShowWhereTheyStand)
{
    // Two columns at x 90 and 110, ten rows from z 20 to 74. The camera stands between them at x
    // 100.
    std::vector<Vector2f> places;
    for (int i = 0; i < 20; ++i)
        places.emplace_back(90.0F + 20.0F * float(i % 2), 20.0F + 6.0F * float(i / 2));
    Plant(places);
    // 6 m cubes.
    for (TreeInstance& tree : trees().GetInstances())
        tree.widthScale = tree.heightScale = 3.0F;
    // Needed for the new scale to reach the renderer's copy. The cubes now cover x 87 to 93 and
    // 107 to 113, which keeps a lane 14 m wide open down the middle.
    m_Renderer->ReloadTrees();
    settings().SetAmbientLight(ColorRGBAf(1.0F, 1.0F, 1.0F, 1.0F));
    Place(Vector3f(100, 2, 0), 0.0F);
    ASSERT_EQ(Render(100, 200, 5).size(), 40U);
    // Draws what the Render call above has queued: 20 trees of two sub-meshes each.
    RenderLevel();
    auto treeColour = [](const ColorRGBA32& c) { return c.r > 100 || c.g > 100; };
    // Trees stand left and right of the view's middle, none straight ahead.
    int left = 0, right = 0, middle = 0;
    // Samples every second pixel in a band about the middle rows. Columns from 24 to 28 and from
    // 36 to 38 are left uncounted, so the farthest trees, which close in on the middle, do not
    // decide the result.
    for (int y = 24; y < 40; y += 2)
        for (int x = 0; x < kSize; x += 2)
        {
            if (!treeColour(headless.ReadPixel(x, y)))
                continue;
            if (x < 24)
                ++left;
            else if (x >= 40)
                ++right;
            else if (x > 28 && x < 36)
                ++middle;
        }
    EXPECT_GT(left, 4);
    EXPECT_GT(right, 4);
    EXPECT_EQ(middle, 0);
}
} // namespace

namespace
{
// The tree fixture with prototypes of chosen aspect ratios: boxes 10 m tall whose reach gives
// the ratio.
class ImposterRenderTextureTest : public TreeRendererTest
{
protected:
    void SetPrototypes(const std::vector<float>& aspectRatios)
    {
        std::vector<TreePrototype> prototypes;
        for (float aspectRatio : aspectRatios)
        {
            Vektu::GameObject* prefab = TreePrefab();
            Mesh& mesh = *prefab->GetComponentT<MeshFilter>().GetSharedMesh();
            // The database takes 1.9 times the reach as the width, so dividing by 1.9 makes the
            // width 10 times the ratio, and over a height of 10 that is the ratio itself. For 0.5
            // the reach is 2.63 and the width 5.
            const float reach = aspectRatio * 10.0F / 1.9F;
            const Vector3f vertices[3] = {Vector3f(-reach, 0, -reach), Vector3f(reach, 10, reach),
                                          Vector3f(reach, 0, -reach)};
            const uint16_t triangles[3] = {0, 1, 2};
            // The cube is replaced, but the two sub-meshes are set up again, since the prefab
            // still has two materials.
            mesh.Clear();
            mesh.SetVertices(vertices, 3);
            mesh.SetSubMeshCount(2);
            mesh.SetTriangles(triangles, 3, 0, false);
            mesh.SetTriangles(triangles, 3, 1, false);
            TreePrototype prototype;
            prototype.prefab = prefab;
            prototypes.push_back(prototype);
        }
        trees().SetTreePrototypes(prototypes);
    }
    // The camera turned down by the pitch (degrees) and the imposters brought up to date, with
    // the number of clears that took.
    int Update(ImposterRenderTexture& imposters, float pitchDegrees)
    {
        // The camera is placed before the counter starts, so the count covers only the update.
        // Zero means that the imposters were left as they were.
        Place(kEye, Deg2Rad(pitchDegrees));
        GLCallCounter calls;
        imposters.UpdateImposters(camera());
        return calls.Count("glClear");
    }
};

TEST_F(ImposterRenderTextureTest, WithoutRenderTexturesOrVertexProgramsThereAreNoImposters)
{
    // The cells are laid out from the prototypes when the imposter texture is made, so these have
    // to be set first.
    SetPrototypes({1.0F});
    ImposterRenderTexture noPrograms(trees());
    EXPECT_FALSE(noPrograms.IsSupported());
    EXPECT_EQ(noPrograms.GetTexture(), nullptr);
    EXPECT_EQ(noPrograms.GetCamera(), nullptr);
    EXPECT_TRUE(noPrograms.GetCells().empty());
    // An unsupported object has neither texture nor camera, and the update must return without
    // using them.
    noPrograms.UpdateImposters(camera());

    RaiseImposters();
    // This switch is global too. It is turned back on straight after the constructor, before any
    // check, so that a failure cannot leave it off.
    RenderTexture::SetEnabled(false);
    ImposterRenderTexture noTextures(trees());
    RenderTexture::SetEnabled(true);
    EXPECT_FALSE(noTextures.IsSupported());
    EXPECT_EQ(noTextures.GetTexture(), nullptr);
}

TEST_F(ImposterRenderTextureTest, CellsShareTheWidthByAspectRatio)
{
    // Ratios above 1 count as 1, so a wide tree gets 256 texels like a square one. A single square
    // tree needs 257, which is nearest to 256; twelve need 3084 and stop at 2048; an empty list
    // gives 1.
    struct Case
    {
        std::vector<float> aspectRatios;
        int width;
    };
    // 128 + 256 + 256 and a spare texel each: 643, nearer 512 than 1024; twelve of 256 cap.
    const Case cases[] = {
        {{0.5F, 1.0F, 2.0F}, 512}, {std::vector<float>(12, 1.0F), 2048}, {{1.0F}, 256}, {{}, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(ImposterRenderTexture::CalculateTextureWidth(c.aspectRatios), c.width)
            << c.aspectRatios.size();

    RaiseImposters();
    SetPrototypes({0.5F, 1.0F, 2.0F});
    ImposterRenderTexture imposters(trees());
    ASSERT_TRUE(imposters.IsSupported());
    // The shares are taken of 643, the wanted width with its spare texels, and not of the 512
    // texels really there, so the cells shrink together and keep their proportions.
    const float total = 643.0F;
    const float shares[3] = {128.0F / total, 256.0F / total, 256.0F / total};
    float offset = 0.0F;
    ASSERT_EQ(imposters.GetCells().size(), 3U);
    for (int i = 0; i < 3; ++i)
    {
        const Rectf& cell = imposters.GetCells()[size_t(i)];
        // A cell is drawn in by one texel on either side, which keeps a neighbour's pixels out
        // when the texture is filtered. The first begins at 1/512 and is 128/643 - 2/512, about
        // 0.195, wide.
        EXPECT_NEAR(cell.x, offset + 1.0F / 512.0F, 1e-6F) << i;
        EXPECT_NEAR(cell.width, shares[i] - 2.0F / 512.0F, 1e-6F) << i;
        EXPECT_EQ(cell.y, 0.0F);
        EXPECT_EQ(cell.height, 1.0F);
        // Moves on by the full share and not by the narrowed cell, so the gaps between cells stay
        // in place.
        offset += shares[i];
    }

    RenderTexture& texture = *imposters.GetTexture();
    EXPECT_EQ(texture.GetDataWidth(), 512);
    EXPECT_EQ(texture.GetDataHeight(), 256);
    EXPECT_STREQ(texture.GetName(), "Tree Imposter Texture");
    EXPECT_EQ(texture.GetColorFormat(), 0);
    EXPECT_EQ(texture.GetDepthFormat(), 1);
    EXPECT_FALSE(texture.GetIsCubemap());
    EXPECT_FLOAT_EQ(texture.GetSettings().m_MipBias, -1.0F);
    EXPECT_EQ(texture.GetHideFlags(), 4);
    EXPECT_TRUE(texture.IsCreated());

    Camera& eye = *imposters.GetCamera();
    EXPECT_EQ(eye.GetGameObject()->GetName(), std::string("Imposter Camera"));
    EXPECT_EQ(eye.GetGameObject()->GetHideFlags(), 13);
    EXPECT_EQ(eye.GetTargetTexture(), &texture);
    EXPECT_EQ(eye.GetClearFlags(), 2);
    EXPECT_EQ(eye.GetBackgroundColor(), ColorRGBAf(0.2F, 0.2F, 0.2F, 0.0F));
    EXPECT_TRUE(eye.GetOrthographic());
    // With an empty mask and the camera disabled, it neither picks up scene objects nor renders in
    // the normal frame; the imposter code uses it when it redraws.
    EXPECT_EQ(eye.GetCullingMask(), 0U);
    EXPECT_FALSE(eye.GetEnabled());
}

TEST_F(ImposterRenderTextureTest, ATenthOfADegreeRedrawsAndTheBillboardParamsFollowThePitch)
{
    RaiseImposters();
    SetPrototypes({1.0F, 0.5F});
    ImposterRenderTexture imposters(trees());
    ASSERT_TRUE(imposters.IsSupported());
    EXPECT_GT(Update(imposters, 30.0F), 0);
    // Kept as a copy to compare with after the next update, which must leave the matrix alone.
    const Matrix4x4f drawn = imposters.GetCameraOrientationMatrix();
    // The camera-to-world matrix's z axis points backwards, up for a camera looking down.
    EXPECT_NEAR(drawn.GetAxisZ().y, std::sin(Deg2Rad(30.0F)), 1e-5F);
    // 0.05 degrees is within the tolerance of 0.1, so there is no clear, and the matrix stays that
    // of the last drawing, which is what the texture still shows.
    EXPECT_EQ(Update(imposters, 30.05F), 0) << "a twentieth of a degree";
    EXPECT_EQ(imposters.GetCameraOrientationMatrix().GetAxisZ(), drawn.GetAxisZ());
    EXPECT_GT(Update(imposters, 30.25F), 0) << "a fifth of a degree from the drawn angle";
    EXPECT_EQ(Update(imposters, 30.25F), 0) << "the drawn angle again";
    // Forgets the drawn angles, so the next update redraws even though the camera has not moved.
    imposters.InvalidateAngles();
    EXPECT_GT(Update(imposters, 30.25F), 0) << "invalidated";

    // The imposter shaders need a vertex program: the cells keep the clear colour.
    const ColorRGBA32 texel = ReadRenderTexturePixel(imposters.GetTexture(), 64, 128);
    // The background of 0.2 is 0.2 * 255 = 51 in a byte, with an alpha of 0. The sampled texel
    // lies well inside the first cell.
    EXPECT_TRUE(PixelNear(texel, ColorRGBA32(51, 51, 51, 0), 2));

    struct Case
    {
        float pitch;
        float cosineTerm, squashTerm;
    };
    // The first term is 1 - cos of the pitch. The second fits a SmoothStep from 40 to 90 degrees
    // with a floor of 0.1: 65 is half way and gives 0.5, 85 is at 0.9, and 30 stays on the floor.
    // Looking up by 20 degrees counts like looking down by 20.
    const Case cases[] = {{30.0F, 1.0F - std::cos(Deg2Rad(30.0F)), 0.1F},
                          {65.0F, 1.0F - std::cos(Deg2Rad(65.0F)), 0.5F},
                          {85.0F, 1.0F - std::cos(Deg2Rad(85.0F)), SmoothStep(0, 1, 0.9F)},
                          {90.0F, 1.0F, 1.0F},
                          {-20.0F, 1.0F - std::cos(Deg2Rad(20.0F)), 0.1F}};
    for (const Case& c : cases)
    {
        Update(imposters, c.pitch);
        float cosineTerm = 0.0F, squashTerm = 0.0F;
        imposters.GetBillboardParams(cosineTerm, squashTerm);
        EXPECT_NEAR(cosineTerm, c.cosineTerm, 1e-4F) << c.pitch;
        EXPECT_NEAR(squashTerm, c.squashTerm, 1e-4F) << c.pitch;
    }
}

TEST_F(TreeRendererTest, WithImpostersFarTreesAreBillboardsOfTheImposterTexture)
{
    RaiseImposters();
    // The built-in billboard shader is unsupported here and has no texture to set: a plain
    // stand-in of its name has.
    SetManagerPtrInContext(ManagerContext::kScriptMapper, nullptr);
    // The renderer looks its billboard shader up when it is made, so the replacement has to be in
    // the map before PlantAhead.
    InstallShaderMap({"Shader \"Hidden/TerrainEngine/BillboardTree\" { Properties { _MainTex "
                      "(\"Base\", 2D) = \"white\" {} } SubShader { Pass { SetTexture [_MainTex] "
                      "{ Combine texture } } } }",
                      ReadBuiltinShaderText("TreeTrunk.shadeform"),
                      ReadBuiltinShaderText("TreeFoliage.shadeform")},
                     &m_Objects);
    PlantAhead({20, 80, 90});
    std::vector<IntermediateRenderer*> draws = Render(50, 200, 10);
    // One draw for the two far trees together, then two sub-meshes for the tree at 20.
    ASSERT_EQ(draws.size(), 3U);
    const IntermediateRenderer& billboards = *draws[0];
    // The leaf also holds a near tree, so its billboards go into the renderer's shared mesh,
    // filled for the frame, and not into a batch mesh of the leaf's own.
    EXPECT_EQ(billboards.GetMesh(), m_Renderer->GetBillboardMesh());
    EXPECT_EQ(billboards.GetMesh()->GetVertexCount(), 8U);
    EXPECT_EQ(billboards.GetMesh()->GetHideFlags(), 4);
    Vektu::Material& material = *m_Renderer->GetBillboardMaterial();
    ASSERT_NE(m_Renderer->GetImposterRenderTexture()->GetTexture(), nullptr);
    EXPECT_EQ(material.GetTexture(ShadeForm::FastPropertyName("_MainTex")),
              m_Renderer->GetImposterRenderTexture()->GetTexture());
    // The tree distance squared, 200 * 200, in the same form as the squared distances kept for the
    // trees.
    EXPECT_EQ(Values(billboards, "_TreeBillboardDistances", 4),
              (std::vector<float>{40000, 0, 0, 0}));
    const std::vector<float> position = Values(billboards, "_TreeBillboardCameraPos", 4);
    ASSERT_EQ(position.size(), 4U);
    EXPECT_EQ(Vector3f(position[0], position[1], position[2]), kEye);
    EXPECT_NEAR(position[3], 0.0F, 1e-6F) << "a level camera";
    const std::vector<float> up = Values(billboards, "_TreeBillboardCameraUp", 4);
    ASSERT_EQ(up.size(), 4U);
    EXPECT_NEAR(up[1], 1.0F, 1e-5F);
    // The w components carry the two billboard params: for a level camera 1 - cos(0) = 0 with the
    // position, and the floor of 0.1 here with the up vector.
    EXPECT_NEAR(up[3], 0.1F, 1e-6F);

    // Losing the vertex programs replaces the imposters with unsupported ones.
    gGraphicsCaps.hasGPUProgram = false;
    // The capability is looked at again in each Render, not just at construction. Without
    // imposters the trees at 80 and 90 are dropped, and only the near tree's two sub-meshes are
    // left.
    draws = Render(50, 200, 10);
    EXPECT_FALSE(m_Renderer->GetImposterRenderTexture()->IsSupported());
    EXPECT_EQ(draws.size(), 2U);
}
} // namespace
