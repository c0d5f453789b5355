#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Vector3f.h"

#include <memory>
#include <vector>

class Camera;
class Mesh;
class SplatMaterials;
class TerrainData;
namespace Vektu
{
class Material;
}

// One patch of the quadtree: this frame's choice and the mesh kept while the patch stays drawn.
struct QuadTreeNode
{
    enum State
    {
        kHidden = 0, // an ancestor is drawn
        kSplit = 1,  // the children decide
        kDrawn = 2
    };

    QuadTreeNode() = default;
    ~QuadTreeNode();
    QuadTreeNode(QuadTreeNode&& other) noexcept;
    QuadTreeNode& operator=(QuadTreeNode&& other) noexcept;
    QuadTreeNode(const QuadTreeNode&) = delete;
    QuadTreeNode& operator=(const QuadTreeNode&) = delete;
    void DestroyMesh();

    Mesh* mesh = nullptr;
    int edgeMask = -1;
    float error = 0.0F;
    int state = kHidden;
    int meshState = kHidden;
    int x = 0;
    int y = 0;
    int level = 0;
    AABB bounds;
    bool useSplat = false;
    // Set once every node below is hidden; cleared when one may be shown again.
    bool descendantsHidden = false;
};

// Draws one terrain's height grid for one camera with a continuous level of detail: step 1
// chooses the patches of the quadtree from the camera's distance and each patch's height error,
// step 2 splits patches until no drawn patch meets a neighbour (across terrains too) more than
// one level coarser, step 3 keeps a mesh per drawn patch with the strip stitching its edges and
// queues it as one-frame draws with the splat passes near the camera or the base map far away.
// The neighbours toward -x (left), +x (right), -y (bottom) and +y (top) are set by the owner
// between steps 1 and 2. A renderer whose terrain data is gone draws and reloads nothing. Main
// thread only.
class TerrainRenderer
{
public:
    // The first argument is unused.
    TerrainRenderer(int, PPtr<TerrainData> terrainData, const Vector3f& position,
                    int lightmapIndex);
    ~TerrainRenderer();
    TerrainRenderer(const TerrainRenderer&) = delete;
    TerrainRenderer& operator=(const TerrainRenderer&) = delete;

    void SetNeighbors(TerrainRenderer* left, TerrainRenderer* top, TerrainRenderer* right,
                      TerrainRenderer* bottom);
    // Stores the reference only.
    void SetTerrainData(PPtr<TerrainData> terrainData) { m_TerrainData = terrainData; }

    PPtr<TerrainData> GetTerrainData() const { return m_TerrainData; }
    TerrainRenderer* GetLeftNeighbor() const { return m_LeftNeighbor; }
    TerrainRenderer* GetRightNeighbor() const { return m_RightNeighbor; }
    TerrainRenderer* GetBottomNeighbor() const { return m_BottomNeighbor; }
    TerrainRenderer* GetTopNeighbor() const { return m_TopNeighbor; }
    int GetLightmapIndex() const { return m_LightmapIndex; }
    void SetLightmapIndex(int index) { m_LightmapIndex = index; }
    int GetLevels() const { return m_Levels; }
    float GetErrorScale() const { return m_ErrorScale; }

    // The last argument is unused.
    void RenderStep1(Camera* camera, int maximumLod, float pixelError, float splatDistance, int);
    // Step 1 from a camera position and error scale given as values.
    void CalculateLod(const Vector3f& cameraPosition, float errorScale, int maximumLod,
                      float splatDistance);
    void RenderStep2();
    void RenderStep3(Camera* camera, int layer, bool castShadows);

    void ReloadAll();
    void ReloadBounds();
    void ReloadPrecomputedError();
    void Cleanup();
    void CleanupMeshes();

    // Distance per unit of height error at which a patch may be drawn whole.
    static float CalculateErrorScale(float nearPlane, float fieldOfView, float viewportHeight,
                                     float pixelError);

    int GetIndex(int x, int y, int level) const;
    // The node of that place, walking into the neighbours when it lies beyond this grid.
    QuadTreeNode* GetNode(int x, int y, int level);
    QuadTreeNode* GetNodeAndRenderer(int x, int y, int level, TerrainRenderer*& owner);
    // Direction 0 -x, 1 +x, 2 +y, 3 -y, at the node's level.
    QuadTreeNode* FindNeighbor(const QuadTreeNode& node, int direction);
    QuadTreeNode* FindNeighborAndRenderer(const QuadTreeNode& node, int direction,
                                          TerrainRenderer*& owner);
    QuadTreeNode* FindChild(const QuadTreeNode& node, int child);
    QuadTreeNode* FindParent(const QuadTreeNode& node);
    int CalculateEdgeMask(const QuadTreeNode& node);
    std::vector<QuadTreeNode>& GetNodes() { return m_Nodes; }

private:
    void RebuildNodes();
    TerrainData* GetData() const;
    QuadTreeNode* GetRoot();
    void RecursiveCalculateLod(QuadTreeNode& node);
    void HideDescendants(QuadTreeNode& node);
    void EnforceLodTransitions(QuadTreeNode& node);
    void ForceSplit(QuadTreeNode& node);
    void RecursiveRenderMeshes(QuadTreeNode& node, TerrainData& data);
    void RecursiveRemoveMeshes(QuadTreeNode& node);
    void RemoveChildMeshes(QuadTreeNode& node);
    void BuildRenderer(QuadTreeNode& node, int mask, TerrainData& data);
    void RenderNode(QuadTreeNode& node);
    float SqrDistanceTo(const QuadTreeNode& node) const;

    TerrainRenderer* m_TopNeighbor = nullptr;
    TerrainRenderer* m_RightNeighbor = nullptr;
    TerrainRenderer* m_BottomNeighbor = nullptr;
    TerrainRenderer* m_LeftNeighbor = nullptr;
    Vector3f m_Scale;
    std::vector<QuadTreeNode> m_Nodes;
    int m_Levels = 0;
    std::unique_ptr<SplatMaterials> m_SplatMaterials;
    Vector3f m_Position;
    bool m_CastShadows = false;
    Vector3f m_CameraPosition;
    int m_MaximumLodLevel = 0;
    float m_ErrorScale = 0.0F;
    float m_SplatDistanceSqr = 0.0F;
    int m_Layer = 0;
    Camera* m_Camera = nullptr;
    Vektu::Material* m_BaseMaterial = nullptr;
    int m_PassCount = 0;
    Vektu::Material** m_PassMaterials = nullptr;
    PPtr<TerrainData> m_TerrainData;
    int m_LightmapIndex = -1;
};
