/*
 * Builds, draws and disposes of mesh draws that live only until their queue is cleared. Both
 * constructors end in Initialize, which computes the transform, the bounds and the scene node
 * once. AddIntermediateRenderer then passes ownership to the list of a camera or of the scene, and
 * ClearIntermediateRendererList deletes the entries, which returns their blocks to the pool.
 */
#include "Runtime/Camera/IntermediateRenderer.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Utilities/MemoryPool.h"

namespace
{
const int kPoolChunkBytes = 64 * 1024;
const int kLayerCount = 32;
} // namespace

IntermediateRenderer::IntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh,
                                           const AABB& localBounds, PPtr<Vektu::Material> material,
                                           int layer, bool castShadows, bool receiveShadows,
                                           int subMesh)
    : BaseRenderer(kRendererIntermediate)
    , m_MeshNode(this)
    , m_Material(material)
    , m_Mesh(mesh)
    , m_Layer(0)
    , m_SubMeshIndex(0)
{
    Initialize(matrix, localBounds, layer, castShadows, receiveShadows, subMesh);
}

IntermediateRenderer::IntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh,
                                           PPtr<Vektu::Material> material, int layer,
                                           bool castShadows, bool receiveShadows, int subMesh)
    : IntermediateRenderer(matrix, mesh, mesh != nullptr ? mesh->GetBounds() : AABB::zero, material,
                           layer, castShadows, receiveShadows, subMesh)
{
}

IntermediateRenderer::~IntermediateRenderer()
{
    // The mesh can outlive this draw, so its list of users must not keep a node inside freed
    // memory.
    m_MeshNode.RemoveFromList();
}

// The layer becomes a shift of the layer mask, so anything outside 0-31 (negative layers too)
// draws as layer 0.
void IntermediateRenderer::Initialize(const Matrix4x4f& matrix, const AABB& localBounds, int layer,
                                      bool castShadows, bool receiveShadows, int subMesh)
{
    m_Layer = layer >= 0 && layer < kLayerCount ? layer : 0;
    m_CastShadows = castShadows;
    m_ReceiveShadows = receiveShadows;
    if (m_Mesh != nullptr)
    {
        // Joining the mesh's users is what lets OnMeshDeleted null m_Mesh before Render could use
        // a dead mesh.
        m_Mesh->AddIntermediateUser(m_MeshNode);
        // With three sub-meshes, 2 is kept, while 3 and -1 both become 0.
        m_SubMeshIndex = subMesh >= 0 && subMesh < m_Mesh->GetSubMeshCount() ? subMesh : 0;
    }
    else
    {
        // Kept unchecked, since Render returns before using the index when there is no mesh.
        m_SubMeshIndex = subMesh;
    }

    m_TransformInfo.worldMatrix = matrix;
    float scale = 1.0F;
    m_TransformInfo.transformType = GetAffineTransformType(matrix, scale, Vector3f::epsilon);
    m_TransformInfo.invScale = 1.0F / scale;
    m_TransformInfo.localAABB = localBounds;
    TransformAABB(localBounds, matrix, m_TransformInfo.worldAABB);

    m_Node.renderer = this;
    m_Node.layer = static_cast<uint32_t>(m_Layer);
    m_Node.intermediate = true;
    RendererBecameVisible();
    // Transform and bounds were both computed above, and the empty UpdateTransformInfo would not
    // refresh them later.
    m_TransformDirty = false;
    m_BoundsDirty = false;
}

MemoryPool& IntermediateRenderer::GetPool()
{
    // Created on the first call and kept from then on.
    static MemoryPool* pool = VEKTU_NEW(MemoryPool, kMemRenderer)(
        false, "IntermediateRenderer", sizeof(IntermediateRenderer), kPoolChunkBytes, kMemRenderer);
    return *pool;
}

void* IntermediateRenderer::operator new(size_t size)
{
    // Blocks are sized for exactly this class, so a derived class with added fields would not fit.
    return GetPool().Allocate(size);
}

void IntermediateRenderer::operator delete(void* block)
{
    GetPool().Deallocate(block);
}

void IntermediateRenderer::Render(int, const ShadeForm::ChannelAssigns& channels)
{
    if (m_Mesh == nullptr)
        return;
    if (m_CustomProperties != nullptr)
        GetGfxDevice().SetMaterialProperties(*m_CustomProperties);
    DrawUtil::DrawMeshRaw(channels, *m_Mesh, m_SubMeshIndex);
}

void IntermediateRenderer::SetPropertyBlock(const MaterialPropertyBlock& block)
{
    // The copy comes first because the base is given the address of the member, which leaves the
    // caller free to drop its block.
    m_Properties = block;
    SetCustomProperties(&m_Properties);
}

void AddIntermediateRenderer(IntermediateRenderer* renderer, Camera* camera)
{
    if (camera != nullptr)
        camera->GetIntermediateRenderers().push_back(renderer);
    else
        Vektu::GetScene().GetIntermediateRenderers().push_back(renderer);
}

void ClearIntermediateRendererList(IntermediateRenderers& list, size_t first)
{
    for (size_t index = first; index < list.size(); ++index)
        delete list[index];
    // Without this test, a `first` beyond the end would grow the list with null pointers. With
    // five entries and `first` 2, entries 2 to 4 are deleted and two remain.
    if (first < list.size())
        list.resize(first);
}
