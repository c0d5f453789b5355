/*
 * Lends plain client memory for geometry built on the fly and draws straight from it. A draw runs
 * through GetChunk, the caller's writes, ReleaseChunk with the counts really written, and
 * DrawChunk. A channel mask of zero means there is nothing to draw. All chunks share the same two
 * blocks, which grow but never shrink, so lent pointers hold only until the next GetChunk.
 */
#include "Runtime/GfxDevice/opengles/DynamicGLESVBO.h"

#include "External/shadeform/Library/intchannels.h"
#include "Platform/System/Clock.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/QuadIndexListGLES.h"
#include "Runtime/GfxDevice/opengles/VertexInputGLES.h"

#include <GLES/gl.h>

namespace
{
const int kVertexAlignment = 32;
const int kIndexAlignment = 4;
const uint32_t kEmptyChunkVertices = 8;

// Grows `memory` to `bytes` when its capacity is smaller; false, leaving it as it was, when the
// memory cannot be had.
bool GrowMemory(void** memory, size_t* capacity, size_t bytes, int alignment)
{
    if (*capacity >= bytes)
        return true;
    // Held in a local until checked, because storing a null result in *memory would lose the only
    // pointer to the old block.
    void* grown = VEKTU_REALLOC_ALIGNED(kMemDynamicGeometry, *memory, bytes, alignment);
    if (grown == nullptr)
        return false;
    *memory = grown;
    *capacity = bytes;
    return true;
}
} // namespace

// If a first allocation fails its capacity is recorded as 0, so a later GetChunk that needs the
// memory tries to allocate it again.
DynamicGLESVBO::DynamicGLESVBO()
    : m_ChannelData()
    , m_QuadIndices(nullptr)
    , m_VertexMemory(
          VEKTU_MALLOC_ALIGNED(kMemDynamicGeometry, kInitialVertexBytes, kVertexAlignment))
    , m_VertexCapacity(m_VertexMemory != nullptr ? kInitialVertexBytes : 0)
    , m_IndexMemory(VEKTU_MALLOC_ALIGNED(kMemDynamicGeometry, kInitialIndexBytes, kIndexAlignment))
    , m_IndexCapacity(m_IndexMemory != nullptr ? kInitialIndexBytes : 0)
    , m_LastRenderMode(kDrawIndexedTriangles)
{
}

DynamicGLESVBO::~DynamicGLESVBO()
{
    FreeQuadIndexListGLES(m_QuadIndices, kMemDynamicGeometry);
    VEKTU_FREE(kMemDynamicGeometry, m_VertexMemory);
    VEKTU_FREE(kMemDynamicGeometry, m_IndexMemory);
}

bool DynamicGLESVBO::GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices,
                              RenderMode mode, void** outVertices, void** outIndices)
{
    m_LendedChunk = true;
    m_LastRenderMode = mode;
    m_LastChunkShaderChannelMask = channelMask;
    m_LastChunkStride = static_cast<uint32_t>(CalculateVertexSize(channelMask));

    size_t vertexBytes = static_cast<size_t>(m_LastChunkStride) *
                         (maxVertices != 0 ? maxVertices : kEmptyChunkVertices);
    // Rounds a size that is a multiple of 4 up to a multiple of 8: a stride of 20 with 3 vertices
    // gives 60, which becomes 64.
    if (vertexBytes % 8 != 0)
        vertexBytes += 4;
    // Strips are drawn without indices and quads use the shared list, so for these modes
    // *outIndices is left untouched.
    const bool needsIndices = maxIndices != 0 && mode != kDrawTriangleStrip && mode != kDrawQuads;
    const size_t indexBytes = needsIndices ? static_cast<size_t>(maxIndices) * sizeof(uint16_t) : 0;
    if (!GrowMemory(&m_VertexMemory, &m_VertexCapacity, vertexBytes, kVertexAlignment) ||
        !GrowMemory(&m_IndexMemory, &m_IndexCapacity, indexBytes, kIndexAlignment))
    {
        // A refused chunk leaves nothing to draw.
        m_LendedChunk = false;
        m_LastChunkShaderChannelMask = 0;
        return false;
    }
    *outVertices = m_VertexMemory;
    if (needsIndices && outIndices != nullptr)
        *outIndices = m_IndexMemory;
    return true;
}

void DynamicGLESVBO::ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices)
{
    m_LendedChunk = false;
    m_LastChunkVertices = actualVertices;
    m_LastChunkIndices = actualIndices;
    const bool indexed =
        m_LastRenderMode == kDrawIndexedTriangles || m_LastRenderMode == kDrawIndexedTriangleStrip;
    // The index count matters only to the indexed modes; a strip or quad chunk may pass 0 and
    // still be drawn.
    if (actualVertices == 0 || (indexed && actualIndices == 0))
    {
        m_LastChunkShaderChannelMask = 0;
        return;
    }
    uint8_t* vertices = static_cast<uint8_t*>(m_VertexMemory);
    // Channels are interleaved in enum order and absent ones take no space. With only vertex and
    // texcoord0 in the mask, texcoord0 starts right after the vertex channel, and the caller must
    // have written it there.
    int offset = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        if ((m_LastChunkShaderChannelMask & (1u << channel)) == 0)
        {
            m_ChannelData[channel] = nullptr;
            continue;
        }
        m_ChannelData[channel] = vertices + offset;
        offset += kChannelVertexSize[channel];
    }
}

void DynamicGLESVBO::DrawChunk(const ShadeForm::ChannelAssigns& channels, int primitiveCount)
{
    if (m_LastChunkShaderChannelMask == 0)
        return;
    // With a buffer bound, GL would read the channel pointers as offsets into it instead of as
    // memory addresses.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // The last argument holds the channels the shader wants but the chunk lacks: a source map of
    // 13 and a chunk mask of 5 leave 8, texcoord0.
    SetupVertexInput(channels, m_ChannelData, static_cast<int>(m_LastChunkStride),
                     channels.GetSourceMap() & ~m_LastChunkShaderChannelMask);
    GfxDevice& device = GetRealGfxDevice();
    device.BeforeDrawCall(false);
    // The clock starts after BeforeDrawCall, so the ticks cover DrawByMode alone.
    const uint64_t start = platform::GetAbsoluteTicks();
    DrawByMode();
    const uint64_t ticks = platform::GetAbsoluteTicks() - start;
    device.GetFrameStats().AddDrawCall(primitiveCount, static_cast<int>(m_LastChunkVertices), ticks,
                                       -1);
}

void DynamicGLESVBO::DrawByMode()
{
    const GLsizei vertices = static_cast<GLsizei>(m_LastChunkVertices);
    const GLsizei indices = static_cast<GLsizei>(m_LastChunkIndices);
    switch (m_LastRenderMode)
    {
    case kDrawIndexedTriangles:
        glDrawElements(GL_TRIANGLES, indices, GL_UNSIGNED_SHORT, m_IndexMemory);
        break;
    case kDrawTriangleStrip:
        glDrawArrays(GL_TRIANGLE_STRIP, 0, vertices);
        break;
    case kDrawQuads:
        // Built at the first quad draw and kept until destruction; if that fails, nothing is drawn
        // and the next quad draw tries again.
        if (m_QuadIndices == nullptr)
            m_QuadIndices = CreateQuadIndexListGLES(kQuadCount, kMemDynamicGeometry);
        if (m_QuadIndices != nullptr)
            glDrawElements(GL_TRIANGLES, (vertices / 2) * 3, GL_UNSIGNED_SHORT, m_QuadIndices);
        break;
    case kDrawIndexedTriangleStrip:
        glDrawElements(GL_TRIANGLE_STRIP, indices, GL_UNSIGNED_SHORT, m_IndexMemory);
        break;
    }
}
