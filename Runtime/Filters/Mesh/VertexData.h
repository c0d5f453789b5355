#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Shaders/VBO.h"
#include "Runtime/Utilities/StrideIterator.h"

#include <cstdint>

// Where one channel lives in a vertex block: the offset of vertex 0 and the stride of its
// stream; absent channels have offset kChannelAbsentOffset and stride 0.
struct ComponentInfo
{
    uint32_t offset;
    uint32_t stride;

    bool operator==(const ComponentInfo& other) const = default;
};

const uint32_t kChannelAbsentOffset = 0xFFFFFFFF;
const uint32_t kVertexStreamAlign = 16;

// Stream 0 with every channel, and an unused stream.
extern const StreamInfo VertexDataStreamFull;
extern const StreamInfo VertexDataStreamEmpty;
// The arrangement every layout starts from: all channels in stream 0.
extern const StreamInfo VertexStreamDefault[kMaxVertexStreams];

// The layout of a mesh's vertex block: up to four streams, each interleaving its channels vertex
// by vertex in channel order, every stream starting at a multiple of its alignment after the
// previous one; a channel table giving each channel's offset and stride; the counts. It hands out
// the strided iterators through which every reader and writer of vertex attributes goes.
class VertexDataInfo
{
public:
    VertexDataInfo();

    // Vertex 0 of the channel; a null pointer when the channel is absent.
    template <class T>
    StrideIterator<T> MakeStrideIterator(ShaderChannel channel) const
    {
        const ComponentInfo& info = m_Channels[channel];
        if (info.offset == kChannelAbsentOffset || m_Data == nullptr)
            return StrideIterator<T>();
        return StrideIterator<T>(m_Data + info.offset, info.stride);
    }
    // One past the last vertex of the channel; a null pointer when the channel is absent.
    template <class T>
    StrideIterator<T> MakeEndIterator(ShaderChannel channel) const
    {
        const ComponentInfo& info = m_Channels[channel];
        if (info.offset == kChannelAbsentOffset || m_Data == nullptr)
            return StrideIterator<T>();
        return StrideIterator<T>(m_Data + info.offset + size_t(info.stride) * m_VertexCount,
                                 info.stride);
    }
    template <class T>
    T* GetEndPointer(ShaderChannel channel) const
    {
        return MakeEndIterator<T>(channel).GetPointer();
    }

    // Lays the streams out for a channel set and vertex count (null streams: the default
    // arrangement) and returns the data size. Given the own streams and the current channel set
    // and count, nothing changes.
    uint32_t UpdateStreams(const StreamInfo* streams, uint32_t channels, uint32_t vertexCount);
    // The channel table of the current streams for a channel set; a channel found in two streams
    // takes the later one.
    void GetComponentInfo(ComponentInfo out[kShaderChannelCount], uint32_t channels) const;

    const StreamInfo& GetStream(int index) const { return m_Streams[index]; }
    const StreamInfo* GetStreams() const { return m_Streams; }
    const ComponentInfo& GetChannel(int channel) const { return m_Channels[channel]; }
    bool HasChannel(ShaderChannel channel) const { return (m_CurrentChannels >> channel) & 1; }
    uint32_t GetVertexSize() const { return m_VertexSize; }
    uint8_t* GetDataPtr() const { return m_Data; }
    uint32_t GetChannelMask() const { return m_CurrentChannels; }
    uint32_t GetVertexCount() const { return m_VertexCount; }
    uint32_t GetDataSize() const { return m_DataSize; }

protected:
    // Steps 3 to 5 of UpdateStreams: always lays out.
    uint32_t LayOutStreams(uint32_t channels, uint32_t vertexCount);

    StreamInfo m_Streams[kMaxVertexStreams];
    ComponentInfo m_Channels[kShaderChannelCount];
    uint32_t m_VertexSize;
    uint8_t* m_Data;
    uint32_t m_CurrentChannels;
    uint32_t m_VertexCount;
    uint32_t m_DataSize;
};

// Copies, per channel of the mask, vertexCount elements from one layout into another.
void CopyChannels(const uint8_t* sourceBlock, uint32_t vertexCount, const ComponentInfo* source,
                  uint8_t* destinationBlock, const ComponentInfo* destination,
                  uint32_t channelMask);

// A vertex layout that owns its block: allocated under the vertex data label, aligned to 32, with
// 16 spare bytes after the data, freed when the layout is destroyed or replaced. Not copyable;
// swap exchanges two whole.
class VertexData : public VertexDataInfo
{
public:
    VertexData() = default;
    ~VertexData();
    VertexData(const VertexData&) = delete;
    VertexData& operator=(const VertexData&) = delete;

    // Changes count, channel set and (null: default) arrangement; the channels that stay keep
    // the data of the kept vertices. New channels and vertices hold unspecified bytes.
    void Resize(uint32_t vertexCount, uint32_t channels, const StreamInfo* streams = nullptr);
    void swap(VertexData& other);

    // Whether a layout read from a file can be used: vertices have channels, every channel of the
    // set lies in a stream and every vertex of every channel inside the data read. The error
    // names what is wrong.
    bool IsReadLayoutUsable(const char** error) const;
    // Whether the layout is the one the default arrangement gives its channels and count: all
    // channels interleaved in stream 0, one stride for every channel.
    bool HasDefaultArrangement() const;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "VertexData"; }

private:
    void FreeBlock();
    void AllocateBlock(uint32_t dataSize);
    // Reading: the channel set comes from the stored masks when the record has none; a channel
    // set other than the one held before lays the streams out from the stored masks and
    // alignments.
    void LayOutReadStreams(uint32_t channelsBeforeReading);
};

template <>
struct SerializeTraits<StreamInfo>
{
    static const char* GetTypeString(const void*) { return "StreamInfo"; }
    static constexpr bool kMightContainPPtr = false;

    template <class TransferFunction>
    static void Transfer(StreamInfo& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.channelMask, "channelMask");
        transfer.Transfer(data.offset, "offset");
        transfer.Transfer(data.stride, "stride");
        transfer.Transfer(data.align, "align");
    }
};

template <class TransferFunction>
void VertexData::Transfer(TransferFunction& transfer)
{
    const uint32_t channelsBeforeReading = m_CurrentChannels;
    transfer.Transfer(m_CurrentChannels, "m_CurrentChannels");
    transfer.Transfer(m_VertexCount, "m_VertexCount");
    static const char* const kStreamNames[kMaxVertexStreams] = {"m_Streams[0]", "m_Streams[1]",
                                                                "m_Streams[2]", "m_Streams[3]"};
    for (int stream = 0; stream < kMaxVertexStreams; ++stream)
        transfer.Transfer(m_Streams[stream], kStreamNames[stream]);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    if constexpr (TransferFunction::IsReading())
        LayOutReadStreams(channelsBeforeReading);

    unsigned dataSize = m_DataSize;
    transfer.TransferTypeless(&dataSize, "m_DataSize");
    if constexpr (TransferFunction::IsReading())
    {
        FreeBlock();
        AllocateBlock(dataSize);
        m_DataSize = dataSize;
    }
    transfer.TransferTypelessData(dataSize, m_Data);
}
