/*
 * Tests how a terrain renderer picks the patches to draw from its quadtree, how neighbouring
 * terrains agree on levels, and how meshes follow that choice. Step 1, CalculateLod, chooses nodes
 * from the camera and the error scale; step 2 splits nodes that are too coarse beside finer ones,
 * also across terrains; step 3 makes meshes and queues draws. Step 1 must have run on all linked
 * renderers before step 2 runs on one, since step 2 depends on the neighbours' choices. The first
 * fixture covers the choice alone, the second one adds a camera and real meshes.
 */
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"
#include "Tests/Runtime/Terrain/TerrainTestSupport.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A finest patch has 16 cells a side, so 128 cells make 8 x 8 patches, and each level above halves
// the count per side.
const int kSide = 129; // 3 levels: 64 + 16 + 4 + 1 patches
const float kSize = 128.0F;

class TerrainRendererTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }
    void TearDown() override
    {
        // The renderers go first, so that none outlives the data it was made for.
        m_Renderers.clear();
        for (TerrainData* data : m_Data)
            DestroySingleObject(data);
    }

    // A 128 x 20 x 128 m terrain of the rule's heights.
    TerrainData* Terrain(const std::function<float(int, int)>& rule)
    {
        TerrainData* data = NewTerrainData();
        data->GetHeightmap().SetResolution(kSide);
        data->GetHeightmap().SetSize(Vector3f(kSize, 20.0F, kSize));
        const std::vector<float> heights = HeightsOf(kSide, rule);
        data->GetHeightmap().SetHeights(0, 0, kSide, kSide, heights.data(), false);
        m_Data.push_back(data);
        return data;
    }
    // The results stay within 0.25 and 0.75, which is 5 to 15 m at the terrain's height of 20 m.
    // The uneven ground gives the patches errors that a near camera can see.
    static float Bumps(int x, int y)
    {
        return 0.5F + 0.25F * std::sin(float(x) * 0.37F) * std::cos(float(y) * 0.23F);
    }
    // A grid of columns x rows renderers of bumpy terrains side by side, linked as neighbours.
    std::vector<TerrainRenderer*> Grid(int columns, int rows)
    {
        // Renderers are added to m_Renderers and earlier ones stay, so a test may hold two grids
        // at once. In the result, terrain i, j has the index j * columns + i.
        std::vector<TerrainRenderer*> grid;
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < columns; ++i)
            {
                m_Renderers.push_back(std::make_unique<TerrainRenderer>(
                    0, PPtr<TerrainData>(Terrain(Bumps)),
                    Vector3f(kSize * float(i), 0.0F, kSize * float(j)), -1));
                grid.push_back(m_Renderers.back().get());
            }
        // Places outside the grid give null, which SetNeighbors takes as a border without a
        // terrain.
        auto at = [&](int i, int j) {
            return i >= 0 && i < columns && j >= 0 && j < rows ? grid[size_t(j * columns + i)]
                                                               : nullptr;
        };
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < columns; ++i)
                at(i, j)->SetNeighbors(at(i - 1, j), at(i, j + 1), at(i + 1, j), at(i, j - 1));
        return grid;
    }
    // Steps 1 and 2 for every renderer, as the terrain component runs them.
    static void Select(const std::vector<TerrainRenderer*>& grid, const Vector3f& camera,
                       float errorScale, int maximumLod = 0)
    {
        // The two loops must not be merged: step 2 of the first renderer would then meet
        // neighbours that still hold the choice for the previous camera.
        for (TerrainRenderer* renderer : grid)
            renderer->CalculateLod(camera, errorScale, maximumLod, 50.0F);
        for (TerrainRenderer* renderer : grid)
            renderer->RenderStep2();
    }
    // Counts after whichever step ran last; split and hidden nodes of the level are left out.
    static int Drawn(TerrainRenderer& renderer, int level)
    {
        int count = 0;
        for (const QuadTreeNode& node : renderer.GetNodes())
            count += node.state == QuadTreeNode::kDrawn && node.level == level ? 1 : 0;
        return count;
    }

    // Holds each terrain data until TearDown, even when a test has dropped the renderer that used
    // it.
    std::vector<TerrainData*> m_Data;
    // Held by pointer, so the raw pointers that Grid returns and the links between neighbours stay
    // valid while the vector grows.
    std::vector<std::unique_ptr<TerrainRenderer>> m_Renderers;
};

TEST_F(TerrainRendererTest, TheErrorScaleKeepsTheErrorUnderThePixelBudget)
{
    // The value equals 640 / (2 * tan 30°) / 5 = 554.26 / 5 = 110.85. The size of the near plane
    // distance cancels out and only its sign is left.
    EXPECT_NEAR(TerrainRenderer::CalculateErrorScale(0.3F, 60.0F, 640.0F, 5.0F), 110.85F, 0.01F);
    // A negative near plane gives the same scale's sign of the plane.
    EXPECT_NEAR(TerrainRenderer::CalculateErrorScale(-0.3F, 60.0F, 640.0F, 5.0F), -110.85F, 0.01F);
}

TEST_F(TerrainRendererTest, NodesMirrorThePatchesAndAreFoundAcrossNeighbours)
{
    const std::vector<TerrainRenderer*> grid = Grid(2, 2);
    TerrainRenderer& first = *grid[0];
    // 64 + 16 + 4 + 1 = 85 nodes. The root is the last one, which the other tests rely on when
    // they call back().
    ASSERT_EQ(first.GetNodes().size(), size_t(85));
    EXPECT_EQ(first.GetLevels(), 3);
    const QuadTreeNode& root = first.GetNodes().back();
    EXPECT_EQ(root.level, 3);
    const QuadTreeNode* node = first.GetNode(2, 5, 0);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->x, 2);
    EXPECT_EQ(node->y, 5);
    // The second grid's bounds lie moved by its position.
    EXPECT_FLOAT_EQ(grid[1]->GetNodes().back().bounds.GetMin().x, kSize);

    // A lookup from the first terrain with coordinates that may run past its side. The side has 8
    // patches at level 0, 4 at level 1 and 2 at level 2.
    struct Case
    {
        int x, y, level;
        int owner; // index in the grid, -1 for none
        int foundX, foundY;
    };
    // For 3, 4 at level 1, y is one past the last row 3, so the terrain at +z answers with 3, 0.
    // The patch 8, 8 at level 0 is reached diagonally, through two links. The patch 16, 0 would
    // need a third terrain in the row, and the levels -1 and 4 do not exist.
    const Case cases[] = {
        {8, 0, 0, 1, 0, 0},   {8, 8, 0, 3, 0, 0}, {-1, 0, 0, -1, 0, 0}, {0, -1, 1, -1, 0, 0},
        {3, 4, 1, 2, 3, 0},   {2, 1, 2, 1, 0, 1}, {0, 0, -1, -1, 0, 0}, {0, 0, 4, -1, 0, 0},
        {16, 0, 0, -1, 0, 0}, {4, 2, 1, 1, 0, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y) + ", " +
                     std::to_string(c.level));
        // Has to stay null, or be set to null, when nothing is found.
        TerrainRenderer* owner = nullptr;
        const QuadTreeNode* found = first.GetNodeAndRenderer(c.x, c.y, c.level, owner);
        if (c.owner < 0)
        {
            EXPECT_EQ(found, nullptr);
            EXPECT_EQ(owner, nullptr);
            continue;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(owner, grid[size_t(c.owner)]);
        EXPECT_EQ(found->x, c.foundX);
        EXPECT_EQ(found->y, c.foundY);
        EXPECT_EQ(found->level, c.level);
    }
}

TEST_F(TerrainRendererTest, FarOrFlatTerrainsAreTheRootAndNearOnesSplit)
{
    TerrainRenderer flat(0, PPtr<TerrainData>(Terrain([](int, int) { return 0.3F; })),
                         Vector3f(0, 0, 0), -1);
    // Level ground has no error at any level, so step 1 alone settles on the root although the
    // camera is near.
    flat.CalculateLod(Vector3f(64.0F, 100.0F, 64.0F), 110.85F, 0, 50.0F);
    EXPECT_EQ(Drawn(flat, 3), 1);

    std::vector<TerrainRenderer*> grid = Grid(1, 1);
    TerrainRenderer& bumpy = *grid[0];
    // The maximum level draws the whole terrain as the root, also from inside it.
    Select(grid, Vector3f(10.0F, 10.0F, 10.0F), 1000.0F, 3);
    EXPECT_EQ(Drawn(bumpy, 3), 1);
    // From far away the error hides under the budget.
    Select(grid, Vector3f(64.0F, 1.0e6F, 64.0F), 110.85F);
    EXPECT_EQ(Drawn(bumpy, 3), 1);
    // Close by, the patch under the camera is drawn finest and the root is split.
    Select(grid, Vector3f(10.0F, 12.0F, 10.0F), 1000.0F);
    EXPECT_EQ(bumpy.GetNodes().back().state, QuadTreeNode::kSplit);
    // Patch 1, 1 covers 16 to 32 m on both axes, well within the splat distance of 50 m that
    // Select passes.
    EXPECT_EQ(bumpy.GetNode(1, 1, 0)->state, QuadTreeNode::kDrawn);
    EXPECT_TRUE(bumpy.GetNode(1, 1, 0)->useSplat);
    // The camera is over the root as well, but a split node is not drawn and carries no splat
    // flag.
    EXPECT_FALSE(bumpy.GetNodes().back().useSplat);
}

// The infinite scale asks for the finest patches everywhere, so the clamped maximum alone decides
// the result: -5 becomes 0 and draws all 64 finest patches, 100 becomes 3 and draws the root.
TEST_F(TerrainRendererTest, MaximumLevelsOutsideTheGridAreClampedEvenInsideAFinestPatch)
{
    std::vector<TerrainRenderer*> grid = Grid(1, 1);
    TerrainRenderer& renderer = *grid[0];
    // The point lies over the first finest patch, which covers 0 to 16 m, and at a height that the
    // bumps reach.
    const Vector3f inside(8.0F, 10.0F, 8.0F);
    for (int maximum : {-5, -1, 4, 100})
    {
        SCOPED_TRACE(maximum);
        Select(grid, inside, std::numeric_limits<float>::infinity(), maximum);
        const int expectedLevel = maximum < 0 ? 0 : 3;
        EXPECT_EQ(Drawn(renderer, expectedLevel), expectedLevel == 3 ? 1 : 64);
    }
}

TEST_F(TerrainRendererTest, DeferredErrorsSplitDownToTheMaximumLevel)
{
    std::vector<TerrainRenderer*> grid = Grid(1, 1);
    TerrainRenderer& renderer = *grid[0];
    // The data of the terrain that Grid has just made.
    TerrainData* data = m_Data.back();
    const float heights[1] = {0.9F};
    // Sample 5, 5 belongs to the finest patch 0, 0. The last argument defers the error, which
    // stands as infinite in the data until it is computed.
    data->GetHeightmap().SetHeights(5, 5, 1, 1, heights, true);
    // The nodes hold their own copy of the errors, so a change in the data shows only after this
    // call.
    renderer.ReloadPrecomputedError();
    EXPECT_TRUE(std::isinf(renderer.GetNode(0, 0, 0)->error));
    // From far away the deferred patches are still split to level 1.
    Select(grid, Vector3f(64.0F, 1.0e6F, 64.0F), 110.85F, 1);
    // No distance makes an infinite error small enough, so the split goes on below the root and
    // stops only at the given maximum of 1.
    EXPECT_EQ(renderer.GetNode(0, 0, 1)->state, QuadTreeNode::kDrawn);
    EXPECT_EQ(renderer.GetNodes().back().state, QuadTreeNode::kSplit);
}

// After step 2 a drawn patch meets, in every direction, a neighbour of its own level, a finer one
// or one exactly one level coarser: its same-level neighbour, when hidden, has a parent that is
// not hidden.
void ExpectTransitionsOfOneLevel(const std::vector<TerrainRenderer*>& grid)
{
    for (size_t r = 0; r < grid.size(); ++r)
        for (const QuadTreeNode& node : grid[r]->GetNodes())
        {
            if (node.state != QuadTreeNode::kDrawn)
                continue;
            for (int d = 0; d < 4; ++d)
            {
                TerrainRenderer* owner = nullptr;
                const QuadTreeNode* neighbor = grid[r]->FindNeighborAndRenderer(node, d, owner);
                // Null is the outer border. A drawn neighbour has the same level and a split one
                // is covered by finer patches, so only a hidden one needs a look at its parent.
                if (neighbor == nullptr || neighbor->state != QuadTreeNode::kHidden)
                    continue;
                // The neighbour may belong to another terrain, so its own renderer has to look up
                // the parent.
                const QuadTreeNode* parent = owner->FindParent(*neighbor);
                ASSERT_NE(parent, nullptr);
                EXPECT_NE(parent->state, QuadTreeNode::kHidden)
                    << "renderer " << r << " patch " << node.x << ", " << node.y << " level "
                    << node.level << " direction " << d;
            }
        }
}

TEST_F(TerrainRendererTest, StepTwoLeavesNoTransitionOfMoreThanOneLevel)
{
    const struct
    {
        int columns, rows;
    } grids[] = {{1, 1}, {2, 1}, {2, 2}};
    // The places include a terrain corner, points beside or on the border between terrains, the
    // corner shared by four terrains, and a point outside them all.
    const Vector3f places[] = {
        {1.0F, 11.0F, 1.0F},    {127.0F, 11.0F, 64.0F}, {128.0F, 11.0F, 128.0F},
        {200.0F, 30.0F, 20.0F}, {64.0F, 60.0F, 250.0F}, {-30.0F, 5.0F, -30.0F},
    };
    for (const auto& size : grids)
    {
        // Drops the previous grid's renderers; their data stays in m_Data until TearDown.
        m_Renderers.clear();
        const std::vector<TerrainRenderer*> grid = Grid(size.columns, size.rows);
        for (const Vector3f& place : places)
            for (float errorScale : {50.0F, 400.0F, 3000.0F})
            {
                SCOPED_TRACE(std::to_string(size.columns) + " x " + std::to_string(size.rows) +
                             " at " + std::to_string(place.x) + ", " + std::to_string(place.z) +
                             " scale " + std::to_string(errorScale));
                Select(grid, place, errorScale);
                ExpectTransitionsOfOneLevel(grid);
            }
    }
}

// What a renderer chose for the last camera, in step 1 or in step 2, must not leak into the next
// choice: every near choice is followed by a far one that draws each terrain whole. The first
// terrain alone may see fine errors, so that step 2 splits its coarse neighbours.
TEST_F(TerrainRendererTest, ARendererMovedFromPlaceToPlaceChoosesAsAFreshOne)
{
    const std::vector<TerrainRenderer*> moved = Grid(2, 2);
    const Vector3f places[] = {
        {1.0F, 11.0F, 1.0F},    {127.0F, 11.0F, 64.0F}, {128.0F, 11.0F, 128.0F},
        {200.0F, 30.0F, 20.0F}, {64.0F, 60.0F, 250.0F}, {-30.0F, 5.0F, -30.0F},
    };
    const Vector3f far(64.0F, 1.0e6F, 64.0F);
    // Does what Select does, but gives the first terrain an error scale of its own. As there, step
    // 1 is finished for all before step 2 begins.
    auto choose = [](const std::vector<TerrainRenderer*>& grid, const Vector3f& camera,
                     float firstScale, float otherScale, int maximumLod)
    {
        for (size_t r = 0; r < grid.size(); ++r)
            grid[r]->CalculateLod(camera, r == 0 ? firstScale : otherScale, maximumLod, 50.0F);
        for (TerrainRenderer* renderer : grid)
            renderer->RenderStep2();
    };
    for (const Vector3f& place : places)
        for (float errorScale : {50.0F, 400.0F, 100000.0F})
            for (int maximumLod : {0, 2})
                for (bool evenly : {true, false})
                    for (bool near : {true, false})
                    {
                        SCOPED_TRACE(std::to_string(place.x) + ", " + std::to_string(place.z) +
                                     " scale " + std::to_string(errorScale) + " maximum " +
                                     std::to_string(maximumLod) + (evenly ? "" : " first only") +
                                     (near ? " near" : " then far"));
                        const Vector3f camera = near ? place : far;
                        // A scale of 0 hides every error, so the other terrains are whole after
                        // step 1 and only step 2 can split them.
                        const float otherScale = evenly ? errorScale : 0.0F;
                        choose(moved, camera, errorScale, otherScale, maximumLod);
                        // Keeps the four moved renderers at the front and destroys the fresh ones
                        // of the previous round. In the first round there are none yet and nothing
                        // changes.
                        m_Renderers.resize(moved.size());
                        const std::vector<TerrainRenderer*> fresh = Grid(2, 2);
                        choose(fresh, camera, errorScale, otherScale, maximumLod);
                        for (size_t r = 0; r < moved.size(); ++r)
                        {
                            const std::vector<QuadTreeNode>& expected = fresh[r]->GetNodes();
                            const std::vector<QuadTreeNode>& actual = moved[r]->GetNodes();
                            ASSERT_EQ(actual.size(), expected.size());
                            for (size_t i = 0; i < actual.size(); ++i)
                            {
                                ASSERT_EQ(actual[i].state, expected[i].state)
                                    << "renderer " << r << " node " << i;
                                // The splat flag is compared only where it matters; on a node that
                                // is not drawn it may be left from an earlier choice.
                                if (expected[i].state == QuadTreeNode::kDrawn)
                                    ASSERT_EQ(actual[i].useSplat, expected[i].useSplat)
                                        << "renderer " << r << " node " << i;
                            }
                        }
                    }
}

TEST_F(TerrainRendererTest, ACoarseNeighbourIsSplitAlsoInAnotherTerrain)
{
    const std::vector<TerrainRenderer*> grid = Grid(2, 1);
    // Only the left terrain's corner patch is drawn finest; the right terrain stays whole.
    grid[0]->CalculateLod(Vector3f(127.0F, 11.0F, 1.0F), 100000.0F, 0, 0.0F);
    grid[1]->CalculateLod(Vector3f(127.0F, 11.0F, 1.0F), 0.0F, 0, 0.0F);
    // The starting point for step 2: the right terrain is still one patch of level 3 beside a
    // patch of level 0.
    EXPECT_EQ(Drawn(*grid[1], 3), 1);
    grid[0]->RenderStep2();
    grid[1]->RenderStep2();
    EXPECT_EQ(grid[1]->GetNodes().back().state, QuadTreeNode::kSplit);
    // The corner patch allows level 1 at most beyond the border, so the right root and its level 2
    // node at 0, 0 are both split.
    EXPECT_EQ(grid[1]->GetNode(0, 0, 1)->state, QuadTreeNode::kDrawn);
    ExpectTransitionsOfOneLevel(grid);
    // The left patch's edge toward the coarser right terrain is halved, the others are not.
    const QuadTreeNode* corner = grid[0]->GetNode(7, 0, 0);
    ASSERT_EQ(corner->state, QuadTreeNode::kDrawn);
    // Only bit 2, the edge toward +x, is clear. The patch lies at y 0 with no terrain beyond, and
    // an edge without a neighbour keeps its full resolution.
    EXPECT_EQ(grid[0]->CalculateEdgeMask(*corner), 1 | 4 | 8);
}
} // namespace

namespace
{
// Step 3 on the headless device, the draws queued for a camera of no game object.
class TerrainRendererMeshTest : public ShaderAssetTest
{
protected:
    void TearDown() override
    {
        // The draws refer to the renderer's meshes and belong to the camera's list, so they go
        // before both. The renderer in turn goes before its data.
        ClearIntermediateRendererList(m_Camera->GetIntermediateRenderers(), 0);
        DestroySingleObject(m_Camera);
        m_Renderer.reset();
        DestroySingleObject(m_Data);
        ShaderAssetTest::TearDown();
    }
    TerrainRenderer& Make()
    {
        m_Camera = CreateObjectFromCode<Camera>();
        m_Data = NewTerrainData();
        m_Data->GetHeightmap().SetResolution(kSide);
        m_Data->GetHeightmap().SetSize(Vector3f(kSize, 20.0F, kSize));
        const std::vector<float> heights = HeightsOf(
            kSide, [](int x, int y)
            { return 0.5F + 0.25F * std::sin(float(x) * 0.37F) * std::cos(float(y) * 0.23F); });
        m_Data->GetHeightmap().SetHeights(0, 0, kSide, kSide, heights.data(), false);
        m_Renderer = std::make_unique<TerrainRenderer>(0, PPtr<TerrainData>(m_Data),
                                                       Vector3f(10.0F, 0.0F, 20.0F), -1);
        return *m_Renderer;
    }
    // Steps 1 to 3; the draws of this frame.
    std::vector<IntermediateRenderer*> Frame(const Vector3f& camera, float errorScale,
                                             float splatDistance)
    {
        // Without this the list would still hold the draws of the previous frame, and the tests
        // count them.
        ClearIntermediateRendererList(m_Camera->GetIntermediateRenderers(), 0);
        m_Renderer->CalculateLod(camera, errorScale, 0, splatDistance);
        m_Renderer->RenderStep2();
        m_Renderer->RenderStep3(m_Camera, 3, false);
        return m_Camera->GetIntermediateRenderers();
    }
    // Every drawn node holds a mesh with its edge mask's strip, and no other node a mesh.
    void ExpectMeshesOnDrawnNodesOnly()
    {
        for (const QuadTreeNode& node : m_Renderer->GetNodes())
        {
            // Fails both for a drawn patch without a mesh and for a mesh left behind on a patch
            // that was split or hidden.
            EXPECT_EQ(node.mesh != nullptr, node.state == QuadTreeNode::kDrawn)
                << node.x << ", " << node.y << " level " << node.level;
            if (node.mesh != nullptr)
            {
                EXPECT_EQ(node.mesh->GetHideFlags(), 4);
                // The node's mask is the one its mesh was made with, the call computes it from the
                // present states. They differ when a neighbour has changed its level and the strip
                // has not followed.
                EXPECT_EQ(node.edgeMask, m_Renderer->CalculateEdgeMask(node));
            }
        }
    }
    int Meshes() const
    {
        int count = 0;
        for (const QuadTreeNode& node : m_Renderer->GetNodes())
            count += node.mesh != nullptr ? 1 : 0;
        return count;
    }

    Camera* m_Camera = nullptr;
    TerrainData* m_Data = nullptr;
    std::unique_ptr<TerrainRenderer> m_Renderer;
};

TEST_F(TerrainRendererMeshTest, MeshesLiveWhileTheirPatchesAreDrawn)
{
    TerrainRenderer& renderer = Make();
    const float infinity = std::numeric_limits<float>::infinity();
    // Far away: the root alone, with the base material beyond the splat distance.
    std::vector<IntermediateRenderer*> draws = Frame(Vector3f(64.0F, 1.0e6F, 64.0F), 110.0F, 0.0F);
    ASSERT_EQ(draws.size(), size_t(1));
    EXPECT_EQ(Meshes(), 1);
    // The reference is used across all frames below, which works as long as the nodes are updated
    // in place.
    const QuadTreeNode& root = renderer.GetNodes().back();
    EXPECT_EQ(draws[0]->GetMesh(), root.mesh);
    // All four bits are set, as this terrain has no neighbours.
    EXPECT_EQ(root.edgeMask, 15);
    Mesh* rootMesh = root.mesh;
    // Nothing changes: the mesh stays.
    Frame(Vector3f(64.0F, 1.0e6F, 64.0F), 110.0F, 0.0F);
    EXPECT_EQ(root.mesh, rootMesh);
    // Within the splat distance every splat pass draws the patch.
    draws = Frame(Vector3f(64.0F, 1.0e6F, 64.0F), 110.0F, infinity);
    EXPECT_EQ(draws.size(), size_t(1));

    // Close by: the root is split, its mesh goes, the drawn patches get theirs.
    draws = Frame(Vector3f(20.0F, 12.0F, 30.0F), 1000.0F, 50.0F);
    EXPECT_EQ(root.mesh, nullptr);
    // One draw for each patch with a mesh.
    EXPECT_EQ(int(draws.size()), Meshes());
    ExpectMeshesOnDrawnNodesOnly();
    // Moving along changes levels and masks; meshes follow.
    for (const Vector3f& place : {Vector3f(100.0F, 12.0F, 100.0F), Vector3f(60.0F, 40.0F, 20.0F),
                                  Vector3f(64.0F, 1.0e6F, 64.0F)})
    {
        Frame(place, 1000.0F, 50.0F);
        ExpectMeshesOnDrawnNodesOnly();
    }

    renderer.CleanupMeshes();
    EXPECT_EQ(Meshes(), 0);
    // meshState tells which state the meshes were last made for. It has to go back to hidden too,
    // or it would speak of meshes that no longer exist.
    for (const QuadTreeNode& node : renderer.GetNodes())
        EXPECT_EQ(node.meshState, QuadTreeNode::kHidden);
}

TEST_F(TerrainRendererMeshTest, DeferredPatchesAreRefilledAndGoneDataDrawsNothing)
{
    TerrainRenderer& renderer = Make();
    const float heights[1] = {0.95F};
    // Makes the error of the finest patch 0, 0 infinite, so it is drawn at level 0 even from a
    // million metres away.
    m_Data->GetHeightmap().SetHeights(0, 0, 1, 1, heights, true);
    renderer.ReloadPrecomputedError();
    Frame(Vector3f(64.0F, 1.0e6F, 64.0F), 110.0F, 0.0F);
    ExpectMeshesOnDrawnNodesOnly();
    EXPECT_NE(renderer.GetNode(0, 0, 0)->mesh, nullptr);

    DestroySingleObject(m_Data);
    // TearDown destroys m_Data, so it must not be left pointing to the destroyed object.
    m_Data = nullptr;
    renderer.CleanupMeshes();
    // The renderer outlives its data here: a frame has to queue nothing, and the three reloads
    // below have to return without making a mesh.
    EXPECT_TRUE(Frame(Vector3f(64.0F, 1.0e6F, 64.0F), 110.0F, 0.0F).empty());
    renderer.ReloadAll();
    renderer.ReloadBounds();
    renderer.ReloadPrecomputedError();
    EXPECT_EQ(Meshes(), 0);
}
} // namespace
