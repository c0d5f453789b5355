/*
 * Draws a cloth component's simulated mesh from a dynamic vertex buffer that this renderer owns.
 * Render finds the cloth on the game object, learns from its count of vertices from physics
 * whether there is new data, refreshes the bounds, uploads the arrays if needed and then draws.
 * UpdateTransformInfo uses the same bounds path when the box is wanted before a draw has built it.
 * The masks of uploaded and missing channels carry the result of the last upload to later draws.
 * The visibility callbacks stand apart and share the paused flag, which pairs each suspend with
 * one resume.
 */
#include "Runtime/Filters/Cloth/ClothRenderer.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

#include "External/shadeform/Library/intchannels.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/Cloth.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/VBO.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_CLASS(ClothRenderer)
IMPLEMENT_OBJECT_SERIALIZE(ClothRenderer)

ClothRenderer::ClothRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(kRendererCloth, label, mode)
    , m_ClothVBO(nullptr)
    , m_ChannelsInVBO(0)
    , m_MissingChannels(0)
    , m_AABB(AABB::zero)
    , m_PauseWhenNotVisible(true)
    , m_IsPaused(false)
    , m_AABBDirty(true)
{
}

ClothRenderer::~ClothRenderer()
{
    // The device is asked for only when there is a buffer to delete, so a renderer that never got
    // one needs no device here.
    if (m_ClothVBO != nullptr)
        GetGfxDevice().DeleteVBO(m_ClothVBO);
}

void ClothRenderer::Reset()
{
    Super::Reset();
    // The stored option goes back to its default; the pause state and the buffer describe live
    // objects and stay.
    m_PauseWhenNotVisible = true;
}

void ClothRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    CreateClothVBO();
    // With no channel recorded, the next draw that wants one finds it lacking and uploads again.
    m_ChannelsInVBO = 0;
    m_MissingChannels = 0;
}

// Makes at most one buffer and returns quietly without a device, so Render can call it at each
// draw to make up for an awake that came too early.
void ClothRenderer::CreateClothVBO()
{
    if (m_ClothVBO != nullptr || GetGfxDevicePtr() == nullptr)
        return;
    m_ClothVBO = GetGfxDevice().CreateVBO();
    m_ClothVBO->SetVertexOptimizeHint(VBO::kHintDynamic);
}

// Looked up at each call and not cached, so callers have to handle null each time.
Vektu::Cloth* ClothRenderer::GetCloth() const
{
    const Vektu::GameObject* gameObject = GetGameObject();
    return gameObject != nullptr ? gameObject->QueryComponentT<Vektu::Cloth>() : nullptr;
}

// --- visibility ------------------------------------------------------------------------------

// One suspend request per time out of view, whatever reports the renderer invisible again.
void ClothRenderer::RendererBecameInvisible()
{
    Super::RendererBecameInvisible();
    if (!m_PauseWhenNotVisible || m_IsPaused)
        return;
    if (Vektu::Cloth* cloth = GetCloth())
    {
        // Set only when there was a cloth to suspend, so the flag stands for one request that
        // RendererBecameVisible has to give back.
        m_IsPaused = true;
        cloth->SetSuspended(true);
    }
}

void ClothRenderer::RendererBecameVisible()
{
    Super::RendererBecameVisible();
    // The test is on the flag, not on m_PauseWhenNotVisible: if the option is switched off while
    // the cloth is out of view, the resume must still happen.
    if (!m_IsPaused)
        return;
    m_IsPaused = false;
    if (Vektu::Cloth* cloth = GetCloth())
        cloth->SetSuspended(false);
}

// --- bounds ----------------------------------------------------------------------------------

void ClothRenderer::UpdateClothVerticesFromPhysics(Vektu::Cloth& cloth)
{
    // The cloth is processed before UpdateAABB reads its rendering vertices. Zeroing the count
    // marks the data as taken; left as it was, the next draw would process and upload it again.
    cloth.ProcessMeshForRenderer();
    cloth.SetNumVerticesFromPhysics(0);
    UpdateAABB(cloth);
}

// Every vertex that is drawn: in the split layout those are more than the simulated ones.
void ClothRenderer::UpdateAABB(const Vektu::Cloth& cloth)
{
    const dynamic_array<Vector3f>& positions = cloth.GetVerticesForRendering();
    // The count and the array length can differ, so the shorter one bounds the loop.
    const size_t count = std::min<size_t>(cloth.GetNumRenderVertices(), positions.size());
    if (count == 0)
        m_AABB = AABB::zero;
    else
    {
        // Starting from the first vertex keeps the origin out of the box when the cloth hangs far
        // away from it.
        MinMaxAABB box(positions[0], positions[0]);
        for (size_t i = 1; i < count; ++i)
            box.Encapsulate(positions[i]);
        m_AABB = AABB::FromMinMaxAABB(box);
    }
    BoundsChanged();
    m_AABBDirty = false;
}

void ClothRenderer::UpdateTransformInfo()
{
    TransformInfo& info = m_TransformInfo;
    // The vertices are already in world space, so the object's own matrix must not be applied to
    // them a second time.
    info.worldMatrix = Matrix4x4f::identity;
    info.transformType = kTransformNoScale;
    info.invScale = 1.0F;
    Vektu::Cloth* cloth = GetCloth();
    // Has to come before the box is copied into info, or the first caller would get the zero box.
    if (m_AABBDirty && cloth != nullptr)
        UpdateClothVerticesFromPhysics(*cloth);
    info.worldAABB = m_AABB;
    const Vektu::GameObject* gameObject = GetGameObject();
    const Transform* transform =
        gameObject != nullptr ? gameObject->QueryComponentT<Transform>() : nullptr;
    // The world box is carried back into the object's space; without a transform both boxes are
    // the same.
    if (transform != nullptr)
        TransformAABB(m_AABB, transform->GetWorldToLocalMatrixNoScale(), info.localAABB);
    else
        info.localAABB = m_AABB;
}

// --- drawing ---------------------------------------------------------------------------------

namespace
{
// Points the channel at the cloth's array when it holds one value per position, else adds the
// channel to the missing ones.
template <class T>
void DescribeIfWhole(const dynamic_array<T>& values, size_t positions, ShaderChannel channel,
                     VertexBufferData& data, uint32_t& missing)
{
    if (values.size() == positions)
    {
        data.channel[channel] = const_cast<T*>(values.data());
        data.channelStrides[channel] = sizeof(T);
    }
    else
        missing |= 1u << channel;
}

// Whole triangles of the render view's indices.
uint32_t DrawnIndexCount(const Vektu::Cloth& cloth)
{
    // The smallest of the three counts wins, so a draw does not read past the end of the index
    // array.
    const uint32_t count =
        std::min<uint32_t>(std::min(cloth.GetNumIndices(), cloth.GetNumRenderIndices()),
                           static_cast<uint32_t>(cloth.GetIndicesForRendering().size()));
    // 100 indices give 99, which is 33 triangles.
    return count - count % 3;
}

IndexBufferData ClothIndices(const Vektu::Cloth& cloth)
{
    IndexBufferData indices;
    indices.indices = const_cast<uint16_t*>(cloth.GetIndicesForRendering().data());
    indices.indexSize = 2;
    indices.count = static_cast<int>(DrawnIndexCount(cloth));
    return indices;
}
} // namespace

void ClothRenderer::UpdateClothVBOImmediate(Vektu::Cloth& cloth, uint32_t channels,
                                            uint32_t& missing)
{
    const dynamic_array<Vector3f>& positions = cloth.GetVerticesForRendering();
    const size_t size = positions.size();
    VertexBufferData data;
    // Channels that are not described below have to read as null, so the whole structure is
    // cleared first.
    std::memset(&data, 0, sizeof(data));
    data.vertexCount = static_cast<int>(cloth.GetNumRenderVertices());
    data.channel[kShaderChannelVertex] = const_cast<Vector3f*>(positions.data());
    data.channelStrides[kShaderChannelVertex] = sizeof(Vector3f);
    missing = 0;
    if ((channels & kShaderChannelsNormal) != 0)
    {
        const dynamic_array<Vector3f>& normals = cloth.GetNormalsForRendering();
        // Normals need only cover the drawn vertices, while the arrays checked by DescribeIfWhole
        // must match the position array exactly.
        if (normals.size() >= cloth.GetNumRenderVertices())
        {
            data.channel[kShaderChannelNormal] = const_cast<Vector3f*>(normals.data());
            data.channelStrides[kShaderChannelNormal] = sizeof(Vector3f);
        }
        else
            missing |= kShaderChannelsNormal;
    }
    if ((channels & kShaderChannelsTexCoord0) != 0)
        DescribeIfWhole(cloth.GetUV(), size, kShaderChannelTexCoord0, data, missing);
    if ((channels & kShaderChannelsTexCoord1) != 0)
        DescribeIfWhole(cloth.GetUV1(), size, kShaderChannelTexCoord1, data, missing);
    if ((channels & kShaderChannelsTangent) != 0)
        DescribeIfWhole(cloth.GetTangents(), size, kShaderChannelTangent, data, missing);
    if ((channels & kShaderChannelsColor) != 0)
    {
        dynamic_array<ColorRGBA32>& colors = cloth.GetColors();
        // The array fitted here is the cloth's own, so later uploads find it at the right length.
        if (colors.size() != size)
            colors.resize_initialized(size, ColorRGBA32(255, 255, 255, 255));
        data.channel[kShaderChannelColor] = colors.data();
        data.channelStrides[kShaderChannelColor] = sizeof(ColorRGBA32);
    }
    // Records what was asked for, missing channels included; otherwise a pass that wants an array
    // the cloth lacks would upload again at every draw. The mask replaces the earlier one, since
    // the upload describes these channels alone.
    m_ChannelsInVBO = channels;
    m_ClothVBO->UpdateVertexData(data);
    m_ClothVBO->UpdateIndexData(ClothIndices(cloth));
}

void ClothRenderer::Render(int, const ShadeForm::ChannelAssigns& channels)
{
    Vektu::Cloth* cloth = GetCloth();
    if (cloth == nullptr)
        return;
    const bool changed = cloth->GetNumVerticesFromPhysics() != 0;
    if (cloth->GetNumVertices() == 0 && !changed)
        return;
    CreateClothVBO();
    // A buffer can only be filled from arrays that hold every drawn vertex.
    if (m_ClothVBO == nullptr ||
        cloth->GetVerticesForRendering().size() < cloth->GetNumRenderVertices())
        return;

    const uint32_t wanted = channels.GetSourceMap();
    // With vertices and normals uploaded, a pass that wants vertices and colours leaves the colour
    // bit over and causes an upload.
    if ((wanted & ~m_ChannelsInVBO) != 0 || changed || m_ClothVBO->IsVertexBufferLost())
    {
        if (changed)
            UpdateClothVerticesFromPhysics(*cloth);
        UpdateClothVBOImmediate(*cloth, wanted, m_MissingChannels);
    }
    // A re-created cloth holds its indices in new storage: the buffer reads them at draw time.
    const IndexBufferData indices = ClothIndices(*cloth);
    m_ClothVBO->UpdateIndexData(indices);
    if (m_CustomProperties != nullptr)
        GetGfxDevice().SetMaterialProperties(*m_CustomProperties);
    const uint32_t indexCount = static_cast<uint32_t>(indices.count);
    m_ClothVBO->Draw(channels, 0, indexCount, kPrimitiveTriangles, indexCount / 3, 0,
                     cloth->GetNumRenderVertices(), m_MissingChannels,
                     static_cast<int>(m_ChannelsInVBO));
}
