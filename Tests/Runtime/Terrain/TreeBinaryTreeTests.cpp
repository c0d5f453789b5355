/*
 * Exercises the builder that sorts tree instances into a binary tree of boxes and split planes,
 * and the insertion of single trees into a finished one. The fixture supplies one prototype, the
 * terrain's place and size, a generator of instances and a walk that gathers the leaves. Tests
 * build a tree and then read its nodes directly, or call Add and look at what changed. Instance
 * positions are fractions of the terrain, so a tree at x 0.5 stands at 10 + 0.5 * 1000 = 510 in
 * the world.
 */
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Terrain/TreeBinaryTree.h"
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
// The offset must show up in planes and boxes: a result left in terrain space would miss the
// expected x by 10.
const Vector3f kTerrainPosition(10.0F, 0.0F, 20.0F);
const Vector3f kTerrainSize(1000.0F, 100.0F, 500.0F);

// One prototype boxed from (-1, 0, -1) to (1, 4, 1); the device is there for batch meshes.
class TreeBinaryTreeTest : public ShaderAssetTest
{
protected:
    void SetUp() override
    {
        ShaderAssetTest::SetUp();
        m_Prototypes.resize(1);
        m_Prototypes[0].bounds = AABB(Vector3f(0, 2, 0), Vector3f(1, 2, 1));
    }

    static std::vector<TreeInstance> Trees(int count, const std::function<Vector3f(int)>& place)
    {
        std::vector<TreeInstance> trees(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            trees[static_cast<size_t>(i)].position = place(i);
        return trees;
    }
    std::unique_ptr<TreeBinaryTree> Build(const std::vector<TreeInstance>& trees, int limit = 500)
    {
        return TreeBinaryTreeBuilder::Build(trees, m_Prototypes, kTerrainPosition, kTerrainSize,
                                            limit);
    }
    // Goes depth first, left before right, so out[0] is the leftmost leaf. Inner nodes must hold
    // no instances, which is what lets a sum over the leaves count the whole tree.
    static void Leaves(const TreeBinaryTree& node, std::vector<const TreeBinaryTree*>& out)
    {
        if (node.IsLeaf())
        {
            out.push_back(&node);
            return;
        }
        EXPECT_TRUE(node.instances.empty());
        Leaves(*node.left, out);
        Leaves(*node.right, out);
    }

    TreeBinaryTreeBuilder::Prototypes m_Prototypes;
};

TEST_F(TreeBinaryTreeTest, TreesAlongXSplitOnXIntoLeavesWithinTheLimit)
{
    // The trees spread over 1000 m in x but only 0.002 * 500 = 1 m in z, so x is the longer side
    // and the one to split.
    const std::vector<TreeInstance> trees =
        Trees(1200, [](int i) { return Vector3f(i / 1199.0F, 0.5F, 0.5F + (i % 3) * 0.001F); });
    const std::unique_ptr<TreeBinaryTree> root = Build(trees);
    ASSERT_FALSE(root->IsLeaf());
    EXPECT_EQ(root->splitPlane.normal, Vector3f(1, 0, 0));
    // A point p lies on the plane when normal · p + distance = 0, so a cut at x 510 has distance
    // -510.
    EXPECT_NEAR(root->splitPlane.distance, -(10.0F + 500.0F), 1e-3F);
    // The root's box holds every tree's full mesh.
    EXPECT_NEAR(root->bounds.GetMin().x, 9.0F, 1e-3F);
    // The last tree stands at 10 + 1000 = 1010 and its mesh reaches 1 m further.
    EXPECT_NEAR(root->bounds.GetMax().x, 1011.0F, 1e-3F);
    // The base is at 0.5 * 100 = 50 and the mesh rises 4 m above it.
    EXPECT_NEAR(root->bounds.GetMax().y, 54.0F, 1e-3F);
    std::vector<const TreeBinaryTree*> leaves;
    Leaves(*root, leaves);
    size_t total = 0;
    for (const TreeBinaryTree* leaf : leaves)
    {
        EXPECT_LE(leaf->instances.size(), 500U);
        total += leaf->instances.size();
    }
    EXPECT_EQ(total, 1200U);
    // The left child holds the trees beyond the plane.
    EXPECT_GT(root->left->bounds.GetCenter().x, root->right->bounds.GetCenter().x);
}

TEST_F(TreeBinaryTreeTest, TreesOnOneSpotStayInOneLeaf)
{
    // 700 exceeds the limit of 500, but no plane can part trees on one spot, so the limit gives
    // way.
    const std::unique_ptr<TreeBinaryTree> root =
        Build(Trees(700, [](int) { return Vector3f(0.3F, 0.1F, 0.3F); }));
    ASSERT_TRUE(root->IsLeaf());
    EXPECT_EQ(root->instances.size(), 700U);
}

TEST_F(TreeBinaryTreeTest, AStackTooLargeForOneBatchIsSplitByOrder)
{
    // At four vertices a billboard 20000 trees need 80000, while half of them need 40000, which
    // 16-bit indices can still address.
    const std::unique_ptr<TreeBinaryTree> root =
        Build(Trees(20000, [](int) { return Vector3f(0.3F, 0.1F, 0.3F); }));
    std::vector<const TreeBinaryTree*> leaves;
    Leaves(*root, leaves);
    ASSERT_EQ(leaves.size(), 2U);
    EXPECT_EQ(leaves[0]->instances.size(), 10000U);
    EXPECT_EQ(leaves[1]->instances.size(), 10000U);
}

TEST_F(TreeBinaryTreeTest, AnEmptyListGivesAnEmptyLeaf)
{
    const std::unique_ptr<TreeBinaryTree> root = Build({});
    EXPECT_TRUE(root->IsLeaf());
    EXPECT_TRUE(root->instances.empty());
    EXPECT_EQ(root->bounds.GetCenter(), Vector3f(0, 0, 0));
    EXPECT_EQ(root->bounds.GetExtent(), Vector3f(0, 0, 0));
    // A freshly built leaf has sector 0, whereas insertion resets it to -1.
    EXPECT_EQ(root->sortedSector, 0);
    EXPECT_EQ(root->batchState, 0);
}

TEST_F(TreeBinaryTreeTest, InsertionFillsALeafUpToTwiceTheLimit)
{
    TreeInstance extra;
    extra.position = Vector3f(0.9F, 0.0F, 0.9F);
    extra.heightScale = 2.0F;
    for (const int count : {999, 1000})
    {
        const std::unique_ptr<TreeBinaryTree> root =
            Build(Trees(count, [](int) { return Vector3f(0.5F, 0.0F, 0.5F); }));
        ASSERT_TRUE(root->IsLeaf());
        root->batchMesh = CreateObjectFromCode<Mesh>();
        // The ID is kept because the insertion destroys the mesh, after which only a lookup by ID
        // can tell that it is gone.
        const int mesh = root->batchMesh->GetInstanceID();
        root->batchState = 1;
        root->sortedSector = 4;
        const bool added = TreeBinaryTreeBuilder::Add(*root, extra, m_Prototypes, kTerrainPosition,
                                                      kTerrainSize, 500);
        // With 999 trees the new one makes 1000, twice the limit of 500, and is taken; with 1000
        // it is refused and the count stays.
        EXPECT_EQ(added, count == 999) << count;
        EXPECT_EQ(root->instances.size(), 1000U);
        // Either way the leaf's batch must be rebuilt and its box grows.
        EXPECT_EQ(Object::IDToPointer(mesh), nullptr);
        EXPECT_EQ(root->batchMesh, nullptr);
        EXPECT_EQ(root->batchState, 0);
        EXPECT_EQ(root->sortedSector, -1);
        // The new tree stands at 10 + 900 = 910 plus 1 m of mesh, and its height scale of 2 lifts
        // the top from 4 to 8.
        EXPECT_NEAR(root->bounds.GetMax().x, 911.0F, 1e-3F);
        EXPECT_NEAR(root->bounds.GetMax().y, 8.0F, 1e-3F);
    }
}

TEST_F(TreeBinaryTreeTest, InsertionDescendsByThePlane)
{
    const std::unique_ptr<TreeBinaryTree> root =
        Build(Trees(4, [](int i) { return Vector3f(i / 3.0F, 0.0F, 0.5F); }), 1);
    ASSERT_FALSE(root->IsLeaf());
    TreeInstance east;
    east.position = Vector3f(0.95F, 0.0F, 0.5F);
    // The trees stand at x 0, 1/3, 2/3 and 1, and the left side is the one of higher x. Cuts at
    // 1/2 and then 5/6 leave the tree at 1 in left->left, which is where 0.95 belongs too.
    const size_t before = root->left->left->instances.size();
    ASSERT_TRUE(
        TreeBinaryTreeBuilder::Add(*root, east, m_Prototypes, kTerrainPosition, kTerrainSize, 1));
    EXPECT_EQ(root->left->left->instances.size(), before + 1);
    EXPECT_EQ(root->left->left->instances.back().position.x, 0.95F);
    // An empty leaf takes the tree and boxes it alone.
    TreeBinaryTree empty;
    empty.bounds = AABB(Vector3f(100, 100, 100), Vector3f(1, 1, 1));
    ASSERT_TRUE(
        TreeBinaryTreeBuilder::Add(empty, east, m_Prototypes, kTerrainPosition, kTerrainSize, 1));
    // The tree stands at 10 + 950 = 960, so its own box begins at 959. Growing the old box instead
    // of replacing it would leave the minimum at 99.
    EXPECT_NEAR(empty.bounds.GetMin().x, 959.0F, 1e-3F);
    EXPECT_NEAR(empty.bounds.GetMax().y, 4.0F, 1e-3F);
}
} // namespace
