#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Terrain/TreeDatabase.h"

#include <memory>
#include <vector>

class Mesh;

// A node of the trees' space partition. Interior nodes split their trees by a vertical plane,
// the left child taking those on its positive side; leaves hold the trees and may own a mesh of
// their billboards, which the tree renderer fills.
struct TreeBinaryTree
{
    TreeBinaryTree() = default;
    TreeBinaryTree(const TreeBinaryTree&) = delete;
    TreeBinaryTree& operator=(const TreeBinaryTree&) = delete;
    // Destroys the batch mesh, then the right child and the left.
    ~TreeBinaryTree();

    bool IsLeaf() const { return left == nullptr && right == nullptr; }
    void DestroyBatchMesh();

    std::vector<TreeInstance> instances;
    // World space, enclosing the full meshes of every tree below.
    AABB bounds;
    Mesh* batchMesh = nullptr;
    // The view sector the batch mesh's triangles were ordered for; -1 when they must be redone.
    int sortedSector = 0;
    int viewSector = 0;
    // 0 no batch mesh, 1 drawn this frame, -1 drawn last frame and not yet this one.
    int batchState = 0;
    Plane splitPlane;
    std::unique_ptr<TreeBinaryTree> left;
    std::unique_ptr<TreeBinaryTree> right;
};

// Builds the partition and inserts single trees. A tree whose prototype index names no
// prototype is boxed as a point.
class TreeBinaryTreeBuilder
{
public:
    typedef std::vector<TreeDatabase::Prototype> Prototypes;

    // No leaf ever holds more trees than this, so that its billboards (four vertices a tree)
    // stay within 16-bit indices.
    static const int kMaximumLeafTrees = 16383;

    static std::unique_ptr<TreeBinaryTree> Build(const std::vector<TreeInstance>& instances,
                                                 const Prototypes& prototypes,
                                                 const Vector3f& position, const Vector3f& size,
                                                 int limit);
    // False when the leaf the tree reaches is full; the caller then rebuilds.
    static bool Add(TreeBinaryTree& node, const TreeInstance& instance,
                    const Prototypes& prototypes, const Vector3f& position, const Vector3f& size,
                    int limit);

    static Vector3f WorldPosition(const TreeInstance& instance, const Vector3f& position,
                                  const Vector3f& size);
    // The world boxes of the trees' full meshes.
    static AABB CalculateBounds(const std::vector<TreeInstance>& instances,
                                const Prototypes& prototypes, const Vector3f& position,
                                const Vector3f& size);
    // The box of the trees' world positions.
    static AABB CalculatePosBounds(const std::vector<TreeInstance>& instances,
                                   const Vector3f& position, const Vector3f& size);
    static void EncapsulateBounds(AABB& bounds, const TreeInstance& instance,
                                  const Prototypes& prototypes, const Vector3f& position,
                                  const Vector3f& size);

private:
    static void Split(TreeBinaryTree& node, const Prototypes& prototypes, const Vector3f& position,
                      const Vector3f& size, int limit);
    static void SplitByOrder(TreeBinaryTree& node, const Prototypes& prototypes,
                             const Vector3f& position, const Vector3f& size, int limit);
    static void SetChildren(TreeBinaryTree& node, std::vector<TreeInstance>&& positive,
                            std::vector<TreeInstance>&& others, const Prototypes& prototypes,
                            const Vector3f& position, const Vector3f& size, int limit);
};
