/*
 * Works out where each vertex channel lies in one memory block and moves the data when that layout
 * changes. Laying out narrows the stream masks to the wanted channels and assigns offsets; the
 * channel table is then derived from the streams, and copying works from the table. Resize updates
 * the streams first but keeps the old table, count and channel set until the old block has been
 * copied. Reading goes another way: the streams come from the record, the table is rebuilt, and
 * the usability check compares it with the size of the data read.
 */
#include "Runtime/Filters/Mesh/VertexData.h"

#include "Runtime/Allocator/MemoryMacros.h"

#include <algorithm>
#include <cstring>
#include <utility>

const StreamInfo VertexDataStreamFull(kShaderChannelsAll, kVertexStreamAlign);
const StreamInfo VertexDataStreamEmpty(0, kVertexStreamAlign);
// Defined after the two objects it copies: within one source file, initialisation runs from top to
// bottom.
const StreamInfo VertexStreamDefault[kMaxVertexStreams] = {
    VertexDataStreamFull, VertexDataStreamEmpty, VertexDataStreamEmpty, VertexDataStreamEmpty};

namespace
{
const int kVertexBlockAlign = 32;
const uint32_t kVertexBlockSpareBytes = 16;

void SetAllChannelsAbsent(ComponentInfo channels[kShaderChannelCount])
{
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
        channels[channel] = ComponentInfo{kChannelAbsentOffset, 0};
}

// align must be a power of two for the mask to work: 72 with align 16 gives 87 & ~15 = 80.
uint64_t RoundUp(uint64_t size, uint64_t align)
{
    return (size + align - 1) & ~(align - 1);
}
} // namespace

VertexDataInfo::VertexDataInfo()
    : m_VertexSize(0)
    , m_Data(nullptr)
    , m_CurrentChannels(0)
    , m_VertexCount(0)
    , m_DataSize(0)
{
    std::copy(VertexStreamDefault, VertexStreamDefault + kMaxVertexStreams, m_Streams);
    SetAllChannelsAbsent(m_Channels);
}

uint32_t VertexDataInfo::UpdateStreams(const StreamInfo* streams, uint32_t channels,
                                       uint32_t vertexCount)
{
    if (streams == nullptr)
        streams = VertexStreamDefault;
    if (streams == m_Streams)
    {
        if (channels == m_CurrentChannels && vertexCount == m_VertexCount)
        {
            if (m_VertexSize == 0)
                for (const StreamInfo& stream : m_Streams)
                    m_VertexSize += stream.channelMask != 0 ? stream.stride : 0;
            return m_DataSize;
        }
    }
    else
        std::copy(streams, streams + kMaxVertexStreams, m_Streams);
    return LayOutStreams(channels, vertexCount);
}

// The narrowed masks stay in m_Streams, so a channel dropped here does not return when the same
// streams are laid out again with a wider set. m_DataSize and the channel table are left for the
// caller to update.
uint32_t VertexDataInfo::LayOutStreams(uint32_t channels, uint32_t vertexCount)
{
    uint64_t size = 0;
    uint32_t vertexSize = 0;
    for (StreamInfo& stream : m_Streams)
    {
        stream = StreamInfo(stream.channelMask & channels, stream.align);
        if (stream.channelMask == 0)
            continue;
        // With strides 24 and 8 and 3 vertices, the first stream ends at 72, the second starts at
        // 80 and the size comes to 104.
        const uint64_t offset = RoundUp(size, stream.align);
        stream.offset = static_cast<uint32_t>(offset);
        size = offset + uint64_t(stream.stride) * vertexCount;
        vertexSize += stream.stride;
    }
    m_VertexSize = vertexSize;
    // A hostile record can ask for more than 4 GB; the reader refuses it by the full figure.
    return size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(size);
}

void VertexDataInfo::GetComponentInfo(ComponentInfo out[kShaderChannelCount],
                                      uint32_t channels) const
{
    SetAllChannelsAbsent(out);
    for (const StreamInfo& stream : m_Streams)
    {
        uint32_t offset = stream.offset;
        for (int channel = 0; channel < kShaderChannelCount; ++channel)
        {
            const uint32_t bit = 1u << channel;
            if ((stream.channelMask & bit) == 0)
                continue;
            if (channels & bit)
                out[channel] = ComponentInfo{offset, stream.stride};
            // Advances for channels outside the requested set too, since they still take up room
            // in the interleaved vertex.
            offset += static_cast<uint32_t>(VBO::GetChannelByteSize(channel));
        }
    }
}

// Every channel in channelMask must be present in both tables, as an absent one's marker offset
// would be used like a real one. The blocks must not overlap, because memcpy does the copying.
void CopyChannels(const uint8_t* sourceBlock, uint32_t vertexCount, const ComponentInfo* source,
                  uint8_t* destinationBlock, const ComponentInfo* destination, uint32_t channelMask)
{
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        if ((channelMask & (1u << channel)) == 0)
            continue;
        const size_t size = static_cast<size_t>(VBO::GetChannelByteSize(channel));
        const uint8_t* from = sourceBlock + source[channel].offset;
        uint8_t* to = destinationBlock + destination[channel].offset;
        for (uint32_t vertex = 0; vertex < vertexCount; ++vertex)
        {
            std::memcpy(to, from, size);
            from += source[channel].stride;
            to += destination[channel].stride;
        }
    }
}

VertexData::~VertexData()
{
    FreeBlock();
}

void VertexData::FreeBlock()
{
    if (m_Data != nullptr)
        VEKTU_FREE(kMemVertexData, m_Data);
    m_Data = nullptr;
}

void VertexData::AllocateBlock(uint32_t dataSize)
{
    m_Data = static_cast<uint8_t*>(VEKTU_MALLOC_ALIGNED(
        kMemVertexData, size_t(dataSize) + kVertexBlockSpareBytes, kVertexBlockAlign));
}

void VertexData::Resize(uint32_t vertexCount, uint32_t channels, const StreamInfo* streams)
{
    const uint32_t dataSize = UpdateStreams(streams, channels, vertexCount);
    ComponentInfo channelTable[kShaderChannelCount];
    GetComponentInfo(channelTable, channels);
    // Equal tables mean no channel moves, so reallocating the block is enough. With strides 12 and
    // 8, going from 4 to 10 vertices shifts the second stream from 48 to 128, and the copying
    // branch is taken.
    const bool sameTable = std::equal(channelTable, channelTable + kShaderChannelCount, m_Channels);
    if (m_Data != nullptr && channels == m_CurrentChannels && sameTable)
    {
        m_Data = static_cast<uint8_t*>(VEKTU_REALLOC_ALIGNED(
            kMemVertexData, m_Data, size_t(dataSize) + kVertexBlockSpareBytes, kVertexBlockAlign));
    }
    else
    {
        uint8_t* oldData = m_Data;
        AllocateBlock(dataSize);
        if (oldData != nullptr)
        {
            CopyChannels(oldData, std::min(m_VertexCount, vertexCount), m_Channels, m_Data,
                         channelTable, m_CurrentChannels & channels);
            VEKTU_FREE(kMemVertexData, oldData);
        }
        std::copy(channelTable, channelTable + kShaderChannelCount, m_Channels);
        m_CurrentChannels = channels;
    }
    m_DataSize = dataSize;
    m_VertexCount = vertexCount;
}

// Exchanges block ownership by pointer, copying no vertices. Every field of the base must be
// listed, or a layout would no longer describe its block.
void VertexData::swap(VertexData& other)
{
    std::swap_ranges(m_Streams, m_Streams + kMaxVertexStreams, other.m_Streams);
    std::swap_ranges(m_Channels, m_Channels + kShaderChannelCount, other.m_Channels);
    std::swap(m_VertexSize, other.m_VertexSize);
    std::swap(m_Data, other.m_Data);
    std::swap(m_CurrentChannels, other.m_CurrentChannels);
    std::swap(m_VertexCount, other.m_VertexCount);
    std::swap(m_DataSize, other.m_DataSize);
}

// Runs after the masks and counts are read and before the data; the size LayOutStreams returns is
// dropped because the record brings its own.
void VertexData::LayOutReadStreams(uint32_t channelsBeforeReading)
{
    uint32_t channels = m_CurrentChannels;
    if (m_VertexCount != 0 && channels == 0)
        for (const StreamInfo& stream : m_Streams)
            channels |= stream.channelMask;
    // With the channel set held before, the stored offsets and strides stand; IsReadLayoutUsable
    // checks them against the data read.
    if (channels != channelsBeforeReading)
        LayOutStreams(channels, m_VertexCount);
    else if (m_VertexSize == 0)
        for (const StreamInfo& stream : m_Streams)
            m_VertexSize += stream.channelMask != 0 ? stream.stride : 0;
    GetComponentInfo(m_Channels, channels);
    m_CurrentChannels = channels;
}

bool VertexData::IsReadLayoutUsable(const char** error) const
{
    if ((m_CurrentChannels & ~uint32_t(kShaderChannelsAll)) != 0)
    {
        *error = "its vertex channel set names channels that do not exist";
        return false;
    }
    // A count no data stands behind: the first channel added would allocate it all.
    if (m_VertexCount != 0 && m_CurrentChannels == 0)
    {
        *error = "its vertices hold no channel";
        return false;
    }
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        if ((m_CurrentChannels & (1u << channel)) == 0)
            continue;
        const ComponentInfo& info = m_Channels[channel];
        if (info.offset == kChannelAbsentOffset)
        {
            *error = "a vertex channel lies in no stream";
            return false;
        }
        // The last vertex needs only the channel itself, not a full stride: offset 12, stride 24,
        // 10 vertices and a 12-byte channel end at 12 + 216 + 12 = 240. The sum is 64-bit so that
        // it cannot wrap, and 0 vertices need no data.
        const uint64_t end = m_VertexCount == 0 ? 0
                                                : uint64_t(info.offset) +
                                                      uint64_t(info.stride) * (m_VertexCount - 1) +
                                                      uint64_t(VBO::GetChannelByteSize(channel));
        if (end > m_DataSize)
        {
            *error = "its vertex data is smaller than its layout needs";
            return false;
        }
    }
    return true;
}

bool VertexData::HasDefaultArrangement() const
{
    if (m_CurrentChannels == 0)
        return true;
    // A scratch layout without a block; only its vertex size and table are compared, so the vertex
    // data is not touched.
    VertexDataInfo arranged;
    arranged.UpdateStreams(nullptr, m_CurrentChannels, m_VertexCount);
    ComponentInfo table[kShaderChannelCount];
    arranged.GetComponentInfo(table, m_CurrentChannels);
    return arranged.GetVertexSize() == m_VertexSize &&
           std::equal(table, table + kShaderChannelCount, m_Channels);
}
