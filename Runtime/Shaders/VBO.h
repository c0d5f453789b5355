#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstddef>
#include <cstdint>

namespace ShadeForm
{
class ChannelAssigns;
}

const int kMaxVertexStreams = 4;

// Bytes one vertex of each channel takes in interleaved data.
extern const int kChannelVertexSize[kShaderChannelCount];

// One stream of interleaved channels inside a mesh's vertex block. Made from a mask and an
// alignment it starts at offset 0 with the summed sizes of the mask's channels as its stride.
struct StreamInfo
{
    StreamInfo() = default;
    StreamInfo(uint32_t mask, uint32_t alignment);
    bool operator==(const StreamInfo& other) const = default;

    uint32_t channelMask;
    uint32_t offset;
    uint32_t stride;
    uint32_t align;
};

// What a mesh or renderer hands the device to fill a vertex buffer. With a stride of 0 every
// channel lies in its own tightly packed array; otherwise all channels are read with that one
// stride. The device reads only the channel pointers, the stride and the vertex count, and copies
// the whole record wherever it keeps one.
struct VertexBufferData
{
    void* channel[kShaderChannelCount];
    int stride;
    int channelStrides[kShaderChannelCount];
    StreamInfo streams[kMaxVertexStreams];
    int channelFormats[kShaderChannelCount];
    int vertexCount;
};

// A mesh's 16-bit indices. The device keeps the pointer and reads the owner's memory at draw time.
struct IndexBufferData
{
    void* indices;
    int indexSize;
    int count;
};

// A vertex buffer owned by a mesh or renderer: its vertices are kept by the device (in a GL buffer
// and a client copy), its indices stay in the owner's memory. Every live buffer is linked into the
// device's list. Main thread only.
class VBO
{
public:
    enum OptimizeHint
    {
        kHintStatic = 0,
        // Drawn from client memory and never placed in a GL buffer.
        kHintDynamic = 1,
    };
    enum MapFlag
    {
        kMapWriteOnly = 0,
    };

    VBO();
    VBO(const VBO&) = delete;
    VBO& operator=(const VBO&) = delete;
    virtual ~VBO();

    virtual void UpdateVertexData(const VertexBufferData& data) = 0;
    virtual void UpdateIndexData(const IndexBufferData& data) = 0;
    // Draws `indexCount` indices from `firstIndexByte` of the index data, a triangle list for
    // topology 0 and a strip otherwise. `primitiveCount` only feeds the statistics; the last
    // argument is not read by this device.
    virtual void Draw(const ShadeForm::ChannelAssigns& channels, uint32_t firstIndexByte,
                      uint32_t indexCount, uint32_t topology, uint32_t primitiveCount,
                      uint32_t firstVertex, uint32_t vertexCount, uint32_t missingChannels,
                      int channelMask) = 0;
    // The same with indices the caller gives.
    virtual void DrawCustomIndexed(const ShadeForm::ChannelAssigns& channels, const void* indices,
                                   uint32_t indexCount, uint32_t topology, uint32_t primitiveCount,
                                   uint32_t firstVertex, uint32_t endVertex, uint32_t vertexCount,
                                   uint32_t missingChannels, int channelMask) = 0;
    // Rebuilds the device storage after the GL context lost its objects.
    virtual void Recreate() {}
    // Hands out the vertex data for editing in place, until UnmapVertexBuffer.
    virtual bool MapVertexBuffer(VertexBufferData& out) = 0;
    virtual bool MapVertexBuffer(VertexBufferData&, MapFlag) { return false; }
    virtual void UnmapVertexBuffer() = 0;
    // Whether the device storage is missing and the owner must upload its data again.
    virtual bool IsVertexBufferLost() const = 0;
    virtual int GetRuntimeMemorySize() const = 0;

    bool IsVertexBufferMapped() const { return m_IsMapped; }
    void SetVertexOptimizeHint(OptimizeHint hint) { m_Hint = hint; }
    OptimizeHint GetVertexOptimizeHint() const { return m_Hint; }
    void SetExpectMapVertexBuffer() { m_ExpectMapping = true; }
    bool GetExpectMapVertexBuffer() const { return m_ExpectMapping; }
    int GetVertexStride() const { return m_VertexStride; }

    ListNode<VBO>& GetListNode() { return m_ListNode; }
    static int GetChannelByteSize(int channel) { return kChannelVertexSize[channel]; }

protected:
    ListNode<VBO> m_ListNode;
    int m_VertexStride;
    bool m_IsMapped;
    bool m_ExpectMapping;
    OptimizeHint m_Hint;
};

// The device's one per-frame buffer that callers fill chunk by chunk: GetChunk, write at most the
// requested vertices and indices, ReleaseChunk with the counts written, DrawChunk. One chunk at a
// time. Main thread only.
class DynamicVBO
{
public:
    enum RenderMode
    {
        kDrawIndexedTriangles = 0,
        kDrawTriangleStrip = 1,
        // Four vertices a quad, drawn through the device's quad index list.
        kDrawQuads = 2,
        kDrawIndexedTriangleStrip = 3,
    };

    DynamicVBO();
    DynamicVBO(const DynamicVBO&) = delete;
    DynamicVBO& operator=(const DynamicVBO&) = delete;
    virtual ~DynamicVBO() = default;

    // Room for `maxVertices` vertices of the channels in `channelMask` and `maxIndices` 16-bit
    // indices; false when the memory cannot be had, and the caller then draws nothing.
    virtual bool GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices,
                          RenderMode mode, void** outVertices, void** outIndices) = 0;
    virtual void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) = 0;
    virtual void DrawChunk(const ShadeForm::ChannelAssigns& channels, int primitiveCount) = 0;
    virtual void Recreate() {}

    bool IsChunkTaken() const { return m_LendedChunk; }
    uint32_t GetChunkChannels() const { return m_LastChunkShaderChannelMask; }
    uint32_t GetChunkStride() const { return m_LastChunkStride; }
    uint32_t GetChunkVertices() const { return m_LastChunkVertices; }
    uint32_t GetChunkIndices() const { return m_LastChunkIndices; }

protected:
    uint32_t m_LastChunkShaderChannelMask;
    uint32_t m_LastChunkStride;
    uint32_t m_LastChunkVertices;
    uint32_t m_LastChunkIndices;
    bool m_LendedChunk;
};

// The summed byte sizes of the channels in the mask.
int CalculateVertexSize(uint32_t channelMask);
// The summed byte sizes of the present channels.
int CalculateVertexSize(const VertexBufferData& data);
// Vertex size times vertex count.
size_t CalculateVertexBufferSize(const VertexBufferData& data);
// Interleaves the present channels of every vertex into `destination`, in channel order without
// padding; returns the vertex size.
int CopyVertexDataIntoStridedBuffer(const VertexBufferData& data, void* destination);
// `destination` becomes `source` with its channel pointers at their offsets inside interleaved
// data at `base` (byte offsets when `base` is null) and its stride the interleaved vertex size.
// The position channel always counts as present; absent channels stay null.
void SetupStridedBuffer(const VertexBufferData& source, void* base, int stride,
                        VertexBufferData& destination);
