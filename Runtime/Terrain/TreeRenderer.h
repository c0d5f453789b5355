#pragma once

#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Terrain/ImposterRenderTexture.h"
#include "Runtime/Terrain/TreeBinaryTree.h"
#include "Runtime/Terrain/TreeDatabase.h"

#include <memory>
#include <span>
#include <vector>

class Camera;
class Light;
class Mesh;
namespace Vektu
{
class Material;
}

// Draws the trees of one terrain for one camera at a time. Near trees are drawn as their prefab
// meshes, bent by the wind and squashed flat as they near the billboard distance; farther trees
// as camera-facing billboards from the imposter texture in one mesh refilled every frame; whole
// leaves of the space partition within the billboard range as billboard meshes kept across
// frames and re-ordered only when the camera moves to another side of the leaf. Billboards need
// render textures and vertex programs; without them trees beyond the billboard distance are not
// drawn. Main thread only.
class TreeRenderer
{
public:
    static constexpr int kDefaultLeafLimit = 500;
    // Each tree's four billboard vertices: position, colour, the corner in texture coordinates.
    struct BillboardVertex
    {
        Vector3f position;
        ColorRGBA32 color;
        float u, v;
        float cornerX, cornerY;
    };

    // Inert when no prototype of the database has a material.
    TreeRenderer(TreeDatabase& database, const Vector3f& position, int lightmapIndex);
    ~TreeRenderer();
    TreeRenderer(const TreeRenderer&) = delete;
    TreeRenderer& operator=(const TreeRenderer&) = delete;

    // Queues the camera's tree draws on the layer; the first four lights (null ones skipped)
    // light the trees.
    void Render(Camera& camera, std::span<Light* const> lights, float billboardDistance,
                float treeDistance, float crossFadeLength, int maximumMeshTrees, int layer);
    // The walk, banding and sorting of Render for a camera place and its frustum, with the
    // distances already settled: fills the batch, mesh tree and billboard lists.
    void CollectTrees(const Vector3f& cameraPosition, const Plane planes[6], float sqrTreeDistance,
                      float sqrCrossFadeEndDistance, int maximumMeshTrees);

    void ReloadTrees(int limit = kDefaultLeafLimit);
    // The caller has added the tree to the database.
    void InjectTree(const TreeInstance& tree);
    void RemoveTrees(const Vector3f& position, float radius, int prototype);
    void RenderShadowCasters(Light&, Camera&, float, int, int) {}
    // Destroys every batch mesh of the batch list and the shared billboard mesh.
    void CleanupBillboardMeshes();
    int GetLightmapIndex() const { return m_LightmapIndex; }
    void SetLightmapIndex(int index) { m_LightmapIndex = index; }
    // The imposter texture redraws at the next Render.
    void InvalidateImposters();

    bool IsInert() const { return m_Database == nullptr; }
    const TreeBinaryTree* GetTreeBinaryTree() const { return m_TreeBinaryTree.get(); }
    Vektu::Material* GetBillboardMaterial() const { return m_BillboardMaterial; }
    const ImposterRenderTexture* GetImposterRenderTexture() const { return m_Imposters.get(); }
    const std::vector<TreeInstance>& GetMeshTrees() const { return m_MeshTrees; }
    const std::vector<TreeInstance>& GetBillboards() const { return m_Billboards; }
    const std::vector<TreeBinaryTree*>& GetBatches() const { return m_BatchList; }
    Mesh* GetBillboardMesh() const { return m_BillboardMesh; }
    float GetSqrTreeDistance() const { return m_SqrTreeDistance; }
    float GetSqrCrossFadeEndDistance() const { return m_SqrCrossFadeEndDistance; }

    // The four vertices of each tree (and, when asked, two triangles each in list order) and
    // the union of their billboard boxes.
    void FillBillboardMesh(Mesh& mesh, const std::vector<TreeInstance>& trees,
                           bool withTriangles) const;
    // The view sector of a camera place around a box: 3 x row + column.
    static int ViewSector(const Vector3f& cameraPosition, const AABB& bounds);
    // Rebuilds the leaf's billboard triangles back to front for the sector; the middle sector
    // keeps the stored order.
    static void OrderBatch(TreeBinaryTree& leaf, int sector);

private:
    void Walk(TreeBinaryTree* node);
    void PrepareBatch(TreeBinaryTree& leaf);
    void CollectLeafTrees(const TreeBinaryTree& leaf);
    void SetLights(std::span<Light* const> lights);
    void SetBillboardCameraVectors();
    void QueueBillboardDraw(Mesh& mesh, int layer, Camera& camera);
    void DrawMeshTree(const TreeInstance& tree, float visibleDistance, float crossFade, int layer,
                      Camera& camera);
    void ReplaceImposters();
    bool ImpostersUsable() const;

    MaterialPropertyBlock m_PropertyBlock;
    TreeDatabase* m_Database = nullptr;
    Vektu::Material* m_BillboardMaterial = nullptr;
    Vector3f m_TerrainSize;
    Vector3f m_Position;
    std::unique_ptr<TreeBinaryTree> m_TreeBinaryTree;
    float m_SqrTreeDistance = 0.0F;
    float m_SqrCrossFadeEndDistance = 0.0F;
    int m_LightmapIndex;
    Mesh* m_BillboardMesh = nullptr;
    std::vector<TreeInstance> m_MeshTrees;
    std::vector<TreeBinaryTree*> m_BatchList;
    std::unique_ptr<ImposterRenderTexture> m_Imposters;
    // Kept across frames for their storage.
    std::vector<TreeInstance> m_Billboards;
    Vector3f m_CameraPosition;
    Vector3f m_CameraForward;
    const Plane* m_Planes = nullptr;
};
