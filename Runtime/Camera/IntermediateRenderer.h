#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstddef>
#include <vector>

class Camera;
class Mesh;
class MemoryPool;

// A transient draw: one sub-mesh of a mesh with one material, a world matrix, a layer and shadow
// flags, queued for the rest of the frame for one camera or for all of them. It is culled and
// drawn as a renderer is, through a scene node of its own, but it is no engine object: its
// transform is final at construction, and its memory comes from a pool of its own. It watches its
// mesh, so a mesh deleted while draws of it are queued leaves them drawing nothing.
class IntermediateRenderer : public BaseRenderer
{
public:
    // A layer outside 0-31 draws as layer 0; a sub-mesh the mesh does not have draws sub-mesh 0.
    IntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh, const AABB& localBounds,
                         PPtr<Vektu::Material> material, int layer, bool castShadows,
                         bool receiveShadows, int subMesh);
    // The mesh's own local bounds (zero bounds without a mesh).
    IntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh, PPtr<Vektu::Material> material,
                         int layer, bool castShadows, bool receiveShadows, int subMesh);
    ~IntermediateRenderer() override;
    IntermediateRenderer(const IntermediateRenderer&) = delete;
    IntermediateRenderer& operator=(const IntermediateRenderer&) = delete;

    // Blocks of the "IntermediateRenderer" pool.
    static void* operator new(size_t size);
    static void operator delete(void* block);
    static MemoryPool& GetPool();

    void Render(int subsetIndex, const ShadeForm::ChannelAssigns& channels) override;
    // The transform info is final at construction.
    void UpdateTransformInfo() override {}
    int GetLayer() const override { return m_Layer; }
    int GetMaterialCount() const override { return 1; }
    PPtr<Vektu::Material> GetMaterial(int) const override { return m_Material; }
    virtual uint32_t GetLayerMask() const { return 1U << m_Layer; }
    virtual void UpdateAABB() {}

    // Copies the block's overrides; the draw applies them when it renders.
    void SetPropertyBlock(const MaterialPropertyBlock& block);

    // Called by the mesh.
    void OnMeshDeleted() { m_Mesh = nullptr; }
    void OnMeshBoundsChanged() {}

    Vektu::SceneNode& GetSceneNode() { return m_Node; }
    Mesh* GetMesh() const { return m_Mesh; }
    int GetSubMeshIndex() const { return m_SubMeshIndex; }

private:
    void Initialize(const Matrix4x4f& matrix, const AABB& localBounds, int layer, bool castShadows,
                    bool receiveShadows, int subMesh);

    Vektu::SceneNode m_Node;
    ListNode<IntermediateRenderer> m_MeshNode;
    PPtr<Vektu::Material> m_Material;
    Mesh* m_Mesh;
    MaterialPropertyBlock m_Properties;
    int m_Layer;
    int m_SubMeshIndex;
};

typedef std::vector<IntermediateRenderer*> IntermediateRenderers;

// Queues the draw for the camera, or for every camera when it is null; the list owns it.
void AddIntermediateRenderer(IntermediateRenderer* renderer, Camera* camera);
// Destroys the entries from `first` on and shortens the list to `first` entries.
void ClearIntermediateRendererList(IntermediateRenderers& list, size_t first);
