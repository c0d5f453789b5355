/*
 * Holds the size arithmetic and the copying for interleaved vertices, plus the starting state of
 * the buffer classes. The functions share one layout: present channels in ascending order, packed
 * without gaps, with sizes from kChannelVertexSize. CopyVertexDataIntoStridedBuffer writes that
 * layout and SetupStridedBuffer computes pointers into it, so the two must change together.
 */
#include "Runtime/Shaders/VBO.h"

#include <cstring>

// Indexed by channel, in bytes; a vertex with all channels takes 60.
const int kChannelVertexSize[kShaderChannelCount] = {12, 12, 4, 8, 8, 16};

StreamInfo::StreamInfo(uint32_t mask, uint32_t alignment)
    : channelMask(mask)
    , offset(0)
    , stride(static_cast<uint32_t>(CalculateVertexSize(mask)))
    , align(alignment)
{
}

VBO::VBO()
    : m_ListNode(this)
    , m_VertexStride(0)
    , m_IsMapped(false)
    , m_ExpectMapping(false)
    , m_Hint(kHintStatic)
{
}

VBO::~VBO()
{
    // Otherwise the device's list would keep a link to a destroyed buffer.
    m_ListNode.RemoveFromList();
}

DynamicVBO::DynamicVBO()
    : m_LastChunkShaderChannelMask(0)
    , m_LastChunkStride(0)
    , m_LastChunkVertices(0)
    , m_LastChunkIndices(0)
    , m_LendedChunk(false)
{
}

int CalculateVertexSize(uint32_t channelMask)
{
    int size = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        if (channelMask & (1u << channel))
            size += kChannelVertexSize[channel];
    }
    return size;
}

int CalculateVertexSize(const VertexBufferData& data)
{
    int size = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        if (data.channel[channel] != nullptr)
            size += kChannelVertexSize[channel];
    }
    return size;
}

size_t CalculateVertexBufferSize(const VertexBufferData& data)
{
    // Both factors are widened first, so the product is not computed in int.
    return static_cast<size_t>(CalculateVertexSize(data)) * static_cast<size_t>(data.vertexCount);
}

int CopyVertexDataIntoStridedBuffer(const VertexBufferData& data, void* destination)
{
    const uint8_t* source[kShaderChannelCount];
    int sourceStride[kShaderChannelCount];
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        source[channel] = static_cast<const uint8_t*>(data.channel[channel]);
        // A stride of 0 means separate packed arrays, so each source steps by its own channel's
        // size.
        sourceStride[channel] = data.stride != 0 ? data.stride : kChannelVertexSize[channel];
    }
    uint8_t* out = static_cast<uint8_t*>(destination);
    for (int vertex = 0; vertex < data.vertexCount; ++vertex)
    {
        for (int channel = 0; channel < kShaderChannelCount; ++channel)
        {
            if (source[channel] == nullptr)
                continue;
            std::memcpy(out, source[channel], kChannelVertexSize[channel]);
            out += kChannelVertexSize[channel];
            source[channel] += sourceStride[channel];
        }
    }
    return CalculateVertexSize(data);
}

void SetupStridedBuffer(const VertexBufferData& source, void* base, int,
                        VertexBufferData& destination)
{
    // Copying everything first carries over the vertex count and leaves absent channels null.
    destination = source;
    uint8_t* position = static_cast<uint8_t*>(base);
    destination.channel[kShaderChannelVertex] = position;
    // With the 12-byte position and present channels of 4 and 8 bytes, the offsets are 0, 12 and
    // 16 and the stride ends at 24.
    int offset = kChannelVertexSize[kShaderChannelVertex];
    for (int channel = kShaderChannelVertex + 1; channel < kShaderChannelCount; ++channel)
    {
        if (source.channel[channel] == nullptr)
            continue;
        destination.channel[channel] = position + offset;
        offset += kChannelVertexSize[channel];
    }
    destination.stride = offset;
}
