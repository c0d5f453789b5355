/*
 * Divides a terrain's trees into leaves by vertical planes and keeps a world box on each node for
 * culling. Build copies the list into a root, and Split measures a node, picks a plane and passes
 * the two halves to SetChildren, which calls Split on each again. SplitByOrder takes over where no
 * plane separates the trees. Add follows the stored planes down to a leaf and widens the boxes on
 * its way. World positions are worked out afresh from normalized ones, so one partition needs the
 * same terrain position and size in all its calls.
 */
#include "Runtime/Terrain/TreeBinaryTree.h"

#include "Runtime/Filters/Mesh/LodMesh.h"

#include <algorithm>
#include <utility>

namespace
{
// World units, compared with half the spread of the trees in x and in z.
const float kSameSpot = 0.000001F;

// Scales the prototype's local box by the tree's width in x and z and by its height in y, then
// moves it to the tree's place.
AABB MeshBoxOf(const TreeInstance& instance, const TreeBinaryTreeBuilder::Prototypes& prototypes,
               const Vector3f& world)
{
    if (instance.index < 0 || static_cast<size_t>(instance.index) >= prototypes.size())
        return AABB(world, Vector3f(0.0F, 0.0F, 0.0F));
    const AABB& local = prototypes[instance.index].bounds;
    const Vector3f scale(instance.widthScale, instance.heightScale, instance.widthScale);
    const Vector3f low = world + Scale(scale, local.GetCenter() - local.GetExtent());
    const Vector3f high = world + Scale(scale, local.GetCenter() + local.GetExtent());
    // A negative scale swaps the two corners, so the box starts at one and grows to the other.
    // With a width scale of -1, local x from 1 to 3 gives low -1 and high -3, and the box still
    // spans -3 to -1.
    MinMaxAABB box(low, low);
    box.Encapsulate(high);
    return AABB::FromMinMaxAABB(box);
}

// Two opposite corners are enough, as both boxes are aligned to the axes.
void Grow(AABB& bounds, const AABB& box)
{
    bounds.Encapsulate(box.GetMin());
    bounds.Encapsulate(box.GetMax());
}
} // namespace

TreeBinaryTree::~TreeBinaryTree()
{
    // The node holds its mesh by a raw pointer, so no smart pointer would destroy it.
    DestroyBatchMesh();
    right.reset();
    left.reset();
}

void TreeBinaryTree::DestroyBatchMesh()
{
    if (batchMesh != nullptr)
        DestroySingleObject(batchMesh);
    // Null keeps a later call, or the destructor, from destroying the mesh twice.
    batchMesh = nullptr;
}

Vector3f TreeBinaryTreeBuilder::WorldPosition(const TreeInstance& instance,
                                              const Vector3f& position, const Vector3f& size)
{
    // Works per axis: x 0.25 on a terrain 200 wide standing at x 100 gives 150.
    return position + Scale(instance.position, size);
}

void TreeBinaryTreeBuilder::EncapsulateBounds(AABB& bounds, const TreeInstance& instance,
                                              const Prototypes& prototypes,
                                              const Vector3f& position, const Vector3f& size)
{
    Grow(bounds, MeshBoxOf(instance, prototypes, WorldPosition(instance, position, size)));
}

AABB TreeBinaryTreeBuilder::CalculateBounds(const std::vector<TreeInstance>& instances,
                                            const Prototypes& prototypes, const Vector3f& position,
                                            const Vector3f& size)
{
    if (instances.empty())
        return AABB();
    // Starts from a tree's place and not from a default box, which could pull in ground where no
    // tree stands.
    AABB bounds(WorldPosition(instances.front(), position, size), Vector3f(0.0F, 0.0F, 0.0F));
    for (const TreeInstance& instance : instances)
        EncapsulateBounds(bounds, instance, prototypes, position, size);
    return bounds;
}

// Leaves mesh sizes out, so that Split divides by where the trees stand and not by how far one
// wide crown reaches.
AABB TreeBinaryTreeBuilder::CalculatePosBounds(const std::vector<TreeInstance>& instances,
                                               const Vector3f& position, const Vector3f& size)
{
    if (instances.empty())
        return AABB();
    AABB bounds(WorldPosition(instances.front(), position, size), Vector3f(0.0F, 0.0F, 0.0F));
    for (const TreeInstance& instance : instances)
        bounds.Encapsulate(WorldPosition(instance, position, size));
    return bounds;
}

std::unique_ptr<TreeBinaryTree>
TreeBinaryTreeBuilder::Build(const std::vector<TreeInstance>& instances,
                             const Prototypes& prototypes, const Vector3f& position,
                             const Vector3f& size, int limit)
{
    // An empty list still gives a root, a leaf that Add can fill.
    std::unique_ptr<TreeBinaryTree> root = std::make_unique<TreeBinaryTree>();
    root->instances = instances;
    if (!instances.empty())
        Split(*root, prototypes, position, size, limit);
    return root;
}

void TreeBinaryTreeBuilder::Split(TreeBinaryTree& node, const Prototypes& prototypes,
                                  const Vector3f& position, const Vector3f& size, int limit)
{
    // Set before the early returns, because leaves and interior nodes are both culled by this box.
    node.bounds = CalculateBounds(node.instances, prototypes, position, size);
    const int count = static_cast<int>(node.instances.size());
    if (count <= limit)
        return;
    const AABB places = CalculatePosBounds(node.instances, position, size);
    const Vector3f& extent = places.GetExtent();
    // Height is not looked at: a vertical plane cannot part trees that differ in y alone.
    if (extent.x < kSameSpot && extent.z < kSameSpot)
    {
        SplitByOrder(node, prototypes, position, size, limit);
        return;
    }
    // The plane cuts across the longer ground axis, so extents of 40 in x and 25 in z give a plane
    // facing x. A tie goes to z.
    const Vector3f normal =
        extent.x > extent.z ? Vector3f(1.0F, 0.0F, 0.0F) : Vector3f(0.0F, 0.0F, 1.0F);
    node.splitPlane.SetNormalAndPosition(normal, places.GetCenter());
    std::vector<TreeInstance> positive;
    std::vector<TreeInstance> others;
    for (const TreeInstance& instance : node.instances)
    {
        // A tree exactly on the plane goes to the right child. Add repeats this strict test, so
        // both must change together.
        const Vector3f world = WorldPosition(instance, position, size);
        (node.splitPlane.GetDistanceToPoint(world) > 0.0F ? positive : others).push_back(instance);
    }
    // Rounding can leave all the trees on one side, and splitting that same list again would never
    // end.
    if (positive.empty() || others.empty())
    {
        SplitByOrder(node, prototypes, position, size, limit);
        return;
    }
    SetChildren(node, std::move(positive), std::move(others), prototypes, position, size, limit);
}

// Trees no plane separates stay in one leaf, unless there are so many that their billboards
// would pass 16-bit indices: then the list is halved in order. The plane runs through the first
// tree, which sends a later insertion to the right half.
void TreeBinaryTreeBuilder::SplitByOrder(TreeBinaryTree& node, const Prototypes& prototypes,
                                         const Vector3f& position, const Vector3f& size, int limit)
{
    // The leaf may therefore exceed the limit. 20000 trees on one spot pass 16383 and become two
    // leaves of 10000.
    if (node.instances.size() <= static_cast<size_t>(kMaximumLeafTrees))
        return;
    node.splitPlane.SetNormalAndPosition(Vector3f(1.0F, 0.0F, 0.0F),
                                         WorldPosition(node.instances.front(), position, size));
    const size_t half = node.instances.size() / 2;
    std::vector<TreeInstance> first(node.instances.begin(), node.instances.begin() + half);
    std::vector<TreeInstance> second(node.instances.begin() + half, node.instances.end());
    SetChildren(node, std::move(first), std::move(second), prototypes, position, size, limit);
}

void TreeBinaryTreeBuilder::SetChildren(TreeBinaryTree& node, std::vector<TreeInstance>&& positive,
                                        std::vector<TreeInstance>&& others,
                                        const Prototypes& prototypes, const Vector3f& position,
                                        const Vector3f& size, int limit)
{
    // The trees now live in the two halves. Clearing alone would keep the memory, so it is given
    // back before the recursion takes more.
    node.instances.clear();
    node.instances.shrink_to_fit();
    node.left = std::make_unique<TreeBinaryTree>();
    node.left->instances = std::move(positive);
    node.right = std::make_unique<TreeBinaryTree>();
    node.right->instances = std::move(others);
    Split(*node.left, prototypes, position, size, limit);
    Split(*node.right, prototypes, position, size, limit);
}

bool TreeBinaryTreeBuilder::Add(TreeBinaryTree& node, const TreeInstance& instance,
                                const Prototypes& prototypes, const Vector3f& position,
                                const Vector3f& size, int limit)
{
    // Boxes are widened before the outcome is known. When the leaf turns out full they stay
    // widened, and the caller's rebuild replaces them.
    EncapsulateBounds(node.bounds, instance, prototypes, position, size);
    if (!node.IsLeaf())
    {
        const Vector3f world = WorldPosition(instance, position, size);
        TreeBinaryTree& child =
            node.splitPlane.GetDistanceToPoint(world) > 0.0F ? *node.left : *node.right;
        return Add(child, instance, prototypes, position, size, limit);
    }
    // No view sector has the number -1, so the renderer orders the triangles again.
    node.sortedSector = -1;
    // The mesh was filled from the old list; state 0 makes the renderer build another when the
    // leaf next qualifies as a batch.
    if (node.batchMesh != nullptr)
    {
        node.DestroyBatchMesh();
        node.batchState = 0;
    }
    if (node.instances.empty())
    {
        node.instances.push_back(instance);
        // Recalculated from this one tree, because the box grown above started from an empty
        // leaf's default.
        node.bounds = CalculateBounds(node.instances, prototypes, position, size);
        return true;
    }
    // A leaf may grow to twice the limit before a rebuild: a limit of 50 allows 100 trees, one of
    // 10000 is capped at 16383. Widening before the doubling avoids integer overflow, and a
    // negative limit counts as 0.
    const size_t full = std::min(static_cast<size_t>(2) * static_cast<size_t>(std::max(limit, 0)),
                                 static_cast<size_t>(kMaximumLeafTrees));
    if (node.instances.size() >= full)
        return false;
    node.instances.push_back(instance);
    EncapsulateBounds(node.bounds, instance, prototypes, position, size);
    return true;
}
