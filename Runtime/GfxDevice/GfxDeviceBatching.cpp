/*
 * Merges several meshes into one draw call and deforms skinned meshes on the CPU. Both kinds of
 * batch run as begin, one call per mesh, then end, and keep their progress in file-level state, so
 * one batch of each kind can be open at a time. A static batch gathers only indices and draws them
 * from the caller's vertex buffer, while a dynamic batch also writes transformed vertices into a
 * chunk of the shared dynamic buffer. Ending a batch draws it and adds it to the frame statistics.
 * Skinning deforms each mesh as soon as it is handed in.
 */
#include "Runtime/GfxDevice/GfxDevice.h"

#include "External/shadeform/Library/intchannels.h"
#include "Platform/System/Clock.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Filters/Mesh/MeshSkinning.h"
#include "Runtime/GfxDevice/BatchGeometry.h"
#include "Runtime/Shaders/VBO.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <vector>

namespace
{
struct StaticBatch
{
    bool active = false;
    uint64_t startTicks = 0;
    ShadeForm::ChannelAssigns channels;
    uint32_t indexCount = 0;
    uint32_t vertexCount = 0;
    int meshCount = 0;
    bool strip = false;
    // The two bounds start inverted so that the first mesh replaces both. Meshes at vertices 100
    // to 150 and 300 to 320 leave 100 and 320 here, the end being exclusive, while vertexCount is
    // their sum, 70.
    uint32_t lowestFirstVertex = 0xFFFFFFFFu;
    uint32_t highestEndVertex = 0;
    // Made on first use and kept for the run.
    uint16_t* indices = nullptr;
};

struct DynamicBatch
{
    bool active = false;
    uint64_t startTicks = 0;
    ShadeForm::ChannelAssigns channels;
    uint32_t maxVertices = 0;
    uint32_t maxIndices = 0;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    int meshCount = 0;
    bool strip = false;
    uint32_t stride = 0;
    // Both write positions point into the chunk taken at the begin call and move past each mesh as
    // it is added.
    uint8_t* vertexWrite = nullptr;
    uint16_t* indexWrite = nullptr;
};

struct SkinMeshTask
{
    SkinMeshInfo info;
    VBO* vertexBuffer;
};

StaticBatch s_StaticBatch;
DynamicBatch s_DynamicBatch;
std::vector<SkinMeshTask> s_ActiveSkins;
bool s_InsideSkinning = false;

// The ticks run from the begin call, so they cover gathering the meshes as well as the draw.
void AddBatchToStats(GfxDevice& device, uint32_t indexCount, bool strip, uint32_t vertexCount,
                     int meshCount, uint64_t startTicks)
{
    device.GetFrameStats().AddBatch(GetPrimitiveCount(static_cast<int>(indexCount), strip),
                                    static_cast<int>(vertexCount), meshCount,
                                    platform::GetAbsoluteTicks() - startTicks);
}
} // namespace

// --- static batching -------------------------------------------------------------------------

void GfxDevice::BeginStaticBatching(const ShadeForm::ChannelAssigns& channels, bool strip)
{
    StaticBatch& batch = s_StaticBatch;
    // The block has room for the largest batch allowed, so no later batch has to grow it.
    if (batch.indices == nullptr)
        batch.indices = static_cast<uint16_t*>(VEKTU_MALLOC_ALIGNED(
            kMemBatchedGeometry, kMaxStaticBatchIndices * sizeof(uint16_t), 32));
    batch.startTicks = platform::GetAbsoluteTicks();
    batch.channels = channels;
    batch.strip = strip;
    batch.indexCount = 0;
    batch.vertexCount = 0;
    batch.meshCount = 0;
    batch.lowestFirstVertex = 0xFFFFFFFFu;
    batch.highestEndVertex = 0;
    // If the allocation failed the batch stays inactive, and the mesh and end calls then return
    // without doing anything.
    batch.active = batch.indices != nullptr;
}

void GfxDevice::StaticBatchMesh(uint32_t firstVertex, uint32_t vertexCount, const void* indices,
                                uint32_t firstIndexByte, uint32_t indexCount)
{
    StaticBatch& batch = s_StaticBatch;
    if (!batch.active)
        return;
    // This runs before any field changes, so a refused mesh leaves the batch as it was and later,
    // smaller meshes can still join.
    if (batch.indexCount + GetMaxBatchedIndices(indexCount, batch.strip) > kMaxStaticBatchIndices)
    {
        ErrorString(Format("A static batch holds at most %u indices; a sub-mesh of %u indices "
                           "after %u is not drawn",
                           kMaxStaticBatchIndices, indexCount, batch.indexCount));
        return;
    }
    batch.vertexCount += vertexCount;
    batch.lowestFirstVertex = std::min(batch.lowestFirstVertex, firstVertex);
    batch.highestEndVertex = std::max(batch.highestEndVertex, firstVertex + vertexCount);
    // The offset is in bytes, so it is added before the cast to 16-bit indices: an offset of 12
    // starts at index 6.
    const uint16_t* source =
        reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(indices) + firstIndexByte);
    // The result is the batch's new total, not the number of indices just added.
    batch.indexCount =
        AppendMeshIndices(batch.indices, batch.indexCount, source, indexCount, batch.strip);
    ++batch.meshCount;
}

void GfxDevice::EndStaticBatching(VBO& vertexBuffer, const Matrix4x4f& matrix, TransformType type,
                                  int triangles, uint32_t missingChannels, int channelMask)
{
    StaticBatch& batch = s_StaticBatch;
    if (!batch.active)
        return;
    // Cleared ahead of the empty check so that a batch without indices is closed too.
    batch.active = false;
    if (batch.indexCount == 0)
        return;
    // The vertices were not transformed while gathering, so this one matrix has to suit every mesh
    // in the batch.
    SetWorldMatrixAndType(matrix.GetPtr(), type);
    vertexBuffer.DrawCustomIndexed(batch.channels, batch.indices, batch.indexCount,
                                   batch.strip ? 1 : 0, static_cast<uint32_t>(triangles),
                                   batch.lowestFirstVertex, batch.highestEndVertex,
                                   batch.vertexCount, missingChannels, channelMask);
    AddBatchToStats(*this, batch.indexCount, batch.strip, batch.vertexCount, batch.meshCount,
                    batch.startTicks);
}

// --- dynamic batching ------------------------------------------------------------------------

bool GfxDevice::BeginDynamicBatching(const ShadeForm::ChannelAssigns& channels,
                                     uint32_t channelMask, uint32_t maxVertices,
                                     uint32_t maxIndices, bool strip)
{
    DynamicBatch& batch = s_DynamicBatch;
    batch.startTicks = platform::GetAbsoluteTicks();
    batch.channels = channels;
    batch.maxVertices = maxVertices;
    batch.maxIndices = maxIndices;
    batch.strip = strip;
    batch.vertexCount = 0;
    batch.indexCount = 0;
    batch.meshCount = 0;
    batch.stride = static_cast<uint32_t>(CalculateVertexSize(channelMask));
    void* vertices = nullptr;
    void* indices = nullptr;
    const DynamicVBO::RenderMode mode =
        strip ? DynamicVBO::kDrawIndexedTriangleStrip : DynamicVBO::kDrawIndexedTriangles;
    // When no chunk is available the caller gets false, and the mesh and end calls do nothing
    // until a later begin succeeds.
    batch.active =
        GetDynamicVBO().GetChunk(channelMask, maxVertices, maxIndices, mode, &vertices, &indices);
    batch.vertexWrite = batch.active ? static_cast<uint8_t*>(vertices) : nullptr;
    batch.indexWrite = batch.active ? static_cast<uint16_t*>(indices) : nullptr;
    return batch.active;
}

void GfxDevice::DynamicBatchMesh(const Matrix4x4f& matrix, const VertexBufferData& vertices,
                                 uint32_t firstVertex, uint32_t vertexCount, const void* indices,
                                 uint32_t firstIndexByte, uint32_t indexCount)
{
    DynamicBatch& batch = s_DynamicBatch;
    if (!batch.active || indexCount == 0 || vertices.channel[kShaderChannelVertex] == nullptr)
        return;
    // Vertices are packed at a fixed stride, so one of another size would put the following ones
    // in the wrong place.
    if (static_cast<uint32_t>(GetTransformedVertexSize(vertices)) != batch.stride)
    {
        ErrorString("A mesh whose channels differ from its dynamic batch's is not drawn");
        return;
    }
    // Both limits are tested before anything is written, so a refused mesh leaves no partial data.
    // With room for 900 vertices and 880 used, a mesh of 20 still fits and one of 21 does not.
    if (batch.vertexCount + vertexCount > batch.maxVertices ||
        batch.indexCount + GetMaxBatchedIndices(indexCount, batch.strip) > batch.maxIndices)
    {
        ErrorString(Format("A dynamic batch of %u vertices and %u indices cannot take a mesh of "
                           "%u vertices and %u indices after %u and %u; it is not drawn",
                           batch.maxVertices, batch.maxIndices, vertexCount, indexCount,
                           batch.vertexCount, batch.indexCount));
        return;
    }
    // Needs the vertex count from before this mesh is added: with 40 vertices in the batch and a
    // first vertex of 100, source index 105 has to refer to vertex 45 of the chunk.
    const int written = TransformIndices(batch.indexWrite, indices, firstIndexByte, indexCount,
                                         firstVertex, batch.vertexCount, batch.strip);
    TransformVertices(batch.vertexWrite, matrix, vertices, firstVertex, vertexCount);
    batch.indexWrite += written;
    // This pointer moves in bytes and the index pointer in whole indices: 20 vertices with a
    // stride of 24 advance it by 480.
    batch.vertexWrite += static_cast<size_t>(vertexCount) * batch.stride;
    batch.indexCount += static_cast<uint32_t>(written);
    batch.vertexCount += vertexCount;
    ++batch.meshCount;
}

void GfxDevice::EndDynamicBatching(TransformType type, int triangles)
{
    DynamicBatch& batch = s_DynamicBatch;
    if (!batch.active)
        return;
    batch.active = false;
    DynamicVBO& buffer = GetDynamicVBO();
    // The chunk was taken at its maximum size, so the counts really used are reported before it is
    // drawn.
    buffer.ReleaseChunk(batch.vertexCount, batch.indexCount);
    // Each mesh's own matrix was already applied to its vertices, so a second transform here would
    // misplace them.
    SetWorldMatrixAndType(Matrix4x4f::identity.GetPtr(), type);
    buffer.DrawChunk(batch.channels, triangles);
    AddBatchToStats(*this, batch.indexCount, batch.strip, batch.vertexCount, batch.meshCount,
                    batch.startTicks);
}

// --- skinning --------------------------------------------------------------------------------

void GfxDevice::BeginSkinning(int count)
{
    // A negative count would turn into a huge unsigned size, so it is raised to zero.
    s_ActiveSkins.reserve(std::max(count, 0));
    s_InsideSkinning = true;
}

// Returns false if the buffer cannot be mapped or has no vertex memory. The pose is released on
// every path, so the caller must not release it again. Without a vertex buffer, the output goes
// wherever the info already points.
bool GfxDevice::SkinMesh(const SkinMeshInfo& info, VBO* vertexBuffer)
{
    VertexBufferData mapped;
    if (vertexBuffer != nullptr && !vertexBuffer->MapVertexBuffer(mapped))
    {
        info.ReleasePose();
        return false;
    }
    // A buffer that was never filled maps without vertex memory.
    if (vertexBuffer != nullptr && mapped.channel[kShaderChannelVertex] == nullptr)
    {
        // The mapping itself succeeded, so it has to be undone before leaving.
        vertexBuffer->UnmapVertexBuffer();
        info.ReleasePose();
        return false;
    }
    s_ActiveSkins.push_back(SkinMeshTask{info, vertexBuffer});
    // Taken after the push, which may move the elements. The output pointer is then set on the
    // stored copy and the caller's info stays unchanged.
    SkinMeshTask& task = s_ActiveSkins.back();
    if (vertexBuffer != nullptr)
        task.info.outVertices = static_cast<uint8_t*>(mapped.channel[kShaderChannelVertex]);
    DeformSkinnedMesh(task.info);
    // The deformation writes straight into the mapped memory, so unmapping has to wait until it is
    // done.
    if (vertexBuffer != nullptr)
        vertexBuffer->UnmapVertexBuffer();
    task.info.ReleasePose();
    return true;
}

void GfxDevice::EndSkinning()
{
    s_ActiveSkins.clear();
    s_InsideSkinning = false;
}

bool GfxDevice::IsInsideSkinning() const
{
    return s_InsideSkinning;
}
