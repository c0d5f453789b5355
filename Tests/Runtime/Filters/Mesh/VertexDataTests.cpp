/*
 * Tests how vertex data arranges its channels in streams, and how that arrangement survives
 * resizing, swapping, writing and reading. Most tests size a block with Resize, or read a stored
 * record assembled by hand, then check offsets, strides and contents. Reading can accept a record
 * whose layout does not fit its data, so IsReadLayoutUsable is called afterwards to report the
 * problem. The final test drives the stride iterator with standard algorithms over an ordinary
 * array, without any vertex data object.
 */
#include "Runtime/Filters/Mesh/VertexData.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <numeric>
#include <vector>

namespace
{
const uint32_t kVNT = kShaderChannelsVertex | kShaderChannelsNormal | kShaderChannelsTexCoord0;

// Each position is derived from its index, so a vertex that ends up in the wrong place after a
// resize or swap is noticed. ExpectPositions must use the same formula.
void FillPositions(VertexData& data, float base)
{
    StrideIterator<Vector3f> it = data.MakeStrideIterator<Vector3f>(kShaderChannelVertex);
    for (uint32_t i = 0; i < data.GetVertexCount(); ++i)
        it[i] = Vector3f(base + float(i), float(i) * 2.0F, -float(i));
}

void ExpectPositions(const VertexData& data, uint32_t count, float base)
{
    StrideIterator<Vector3f> it = data.MakeStrideIterator<Vector3f>(kShaderChannelVertex);
    for (uint32_t i = 0; i < count; ++i)
        EXPECT_EQ(it[i], Vector3f(base + float(i), float(i) * 2.0F, -float(i))) << "vertex " << i;
}

// The first argument is the stream's channel mask, the second its alignment. Positions go to
// stream 0, colours to stream 1, and the other two streams stay empty.
const StreamInfo kTwoStreams[kMaxVertexStreams] = {StreamInfo(kShaderChannelsVertex, 16),
                                                   StreamInfo(kShaderChannelsColor, 16),
                                                   StreamInfo(0, 16), StreamInfo(0, 16)};

TEST(VertexDataTest, LayoutsPlaceStreamsAndChannels)
{
    struct Case
    {
        const char* name;
        const StreamInfo* streams;
        uint32_t channels;
        uint32_t vertices;
        uint32_t dataSize;
        uint32_t vertexSize;
        uint32_t offsets[kShaderChannelCount];
    };
    const uint32_t absent = kChannelAbsentOffset;
    // Offsets are in channel order: position, normal, colour, two coordinate sets, tangent.
    // Without a stream table the channels are interleaved. With two streams, three positions take
    // 36 bytes, the colours start at the next multiple of 16, which is 48, and 3·4 bytes more give
    // 60. The vertex size is the sum over the streams, 12 + 4 = 16.
    const Case cases[] = {
        {"no channels", nullptr, 0, 10, 0, 0, {absent, absent, absent, absent, absent, absent}},
        {"positions, normals, first coordinates",
         nullptr,
         kVNT,
         100,
         3200,
         32,
         {0, 12, absent, 24, absent, absent}},
        {"every channel", nullptr, kShaderChannelsAll, 2, 120, 60, {0, 12, 24, 28, 36, 44}},
        {"two streams aligned to 16",
         kTwoStreams,
         kShaderChannelsVertex | kShaderChannelsColor,
         3,
         60,
         16,
         {0, absent, 48, absent, absent, absent}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VertexData data;
        data.Resize(c.vertices, c.channels, c.streams);
        EXPECT_EQ(data.GetDataSize(), c.dataSize);
        EXPECT_EQ(data.GetVertexSize(), c.vertexSize);
        EXPECT_EQ(data.GetChannelMask(), c.channels);
        for (int channel = 0; channel < kShaderChannelCount; ++channel)
        {
            EXPECT_EQ(data.GetChannel(channel).offset, c.offsets[channel]) << channel;
            const StrideIterator<Vector2f> it =
                data.MakeStrideIterator<Vector2f>(ShaderChannel(channel));
            // An absent channel has to give null iterators with stride 0. For a present one, begin
            // and end lie stride · count bytes apart: 4·3 = 12 for the colours in the two-stream
            // case. Vector2f merely types the pointer here; nothing is read through it.
            if (c.offsets[channel] == absent)
            {
                EXPECT_TRUE(it.IsNull()) << channel;
                EXPECT_EQ(it.GetStride(), 0u) << channel;
                EXPECT_TRUE(data.MakeEndIterator<Vector2f>(ShaderChannel(channel)).IsNull());
            }
            else
                EXPECT_EQ(data.GetEndPointer<uint8_t>(ShaderChannel(channel)) -
                              reinterpret_cast<uint8_t*>(it.GetPointer()),
                          std::ptrdiff_t(it.GetStride()) * c.vertices);
        }
    }
}

TEST(VertexDataTest, ResizeKeepsTheKeptVerticesOfTheKeptChannels)
{
    struct Case
    {
        const char* name;
        uint32_t channels;
        uint32_t vertices;
        const StreamInfo* streams;
    };
    // Every case starts from ten tightly packed positions. Adding normals, colour and coordinates
    // widens the stride from 12 to 36, so vertex 9 has to move from byte 108 to byte 324.
    const Case cases[] = {
        {"growing in place", kShaderChannelsVertex, 20, nullptr},
        {"shrinking in place", kShaderChannelsVertex, 4, nullptr},
        {"adding channels", kVNT | kShaderChannelsColor, 10, nullptr},
        {"growing with a new channel", kVNT, 30, nullptr},
        {"into two streams", kShaderChannelsVertex | kShaderChannelsColor, 12, kTwoStreams},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VertexData data;
        data.Resize(10, kShaderChannelsVertex);
        FillPositions(data, 1.0F);
        data.Resize(c.vertices, c.channels, c.streams);
        EXPECT_EQ(data.GetVertexCount(), c.vertices);
        // Vertices beyond the original ten are not checked, as their contents were never set by
        // this test.
        ExpectPositions(data, std::min(10u, c.vertices), 1.0F);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(data.GetDataPtr()) % 32, 0u);
    }
}

TEST(VertexDataTest, SwapExchangesEverything)
{
    VertexData a;
    VertexData b;
    a.Resize(5, kVNT);
    FillPositions(a, 7.0F);
    b.Resize(2, kShaderChannelsColor, kTwoStreams);
    // Taken before the swap to show that the block itself changes hands and is not copied.
    const uint8_t* aBlock = a.GetDataPtr();
    a.swap(b);
    EXPECT_EQ(b.GetDataPtr(), aBlock);
    EXPECT_EQ(b.GetVertexCount(), 5u);
    EXPECT_EQ(b.GetChannelMask(), kVNT);
    ExpectPositions(b, 5, 7.0F);
    EXPECT_EQ(a.GetChannelMask(), uint32_t(kShaderChannelsColor));
    EXPECT_EQ(a.GetStream(1).channelMask, uint32_t(kShaderChannelsColor));
}

// The stored record of a vertex layout, spelled out.
ByteBuilder StoredRecord(uint32_t channels, uint32_t vertices, const StreamInfo (&streams)[4],
                         uint32_t dataSize)
{
    // The record is the channel set, the vertex count, four streams of four integers, then the
    // data size and the data. That makes 8 + 64 + 4 bytes before the data.
    ByteBuilder bytes;
    bytes.Int32(int32_t(channels)).Int32(int32_t(vertices));
    for (const StreamInfo& stream : streams)
        bytes.Int32(int32_t(stream.channelMask))
            .Int32(int32_t(stream.offset))
            .Int32(int32_t(stream.stride))
            .Int32(int32_t(stream.align));
    // Zeros after the data bring it to a multiple of 4: 127 bytes get one, 128 get none. The outer
    // remainder turns a padding of 4 into 0.
    bytes.Int32(int32_t(dataSize)).Zeros(dataSize).Zeros((4 - dataSize % 4) % 4);
    return bytes;
}

TEST(VertexDataTest, AWrittenRecordReadsBackTheSame)
{
    VertexData written;
    written.Resize(3, kVNT | kShaderChannelsColor);
    // Three vertices of 36 bytes make 108, so the bytes run from 1 to 108 without repeating, and a
    // shifted or swapped byte is detected. Being a multiple of 4, the data also needs no padding
    // in the size check below.
    std::iota(written.GetDataPtr(), written.GetDataPtr() + written.GetDataSize(), uint8_t(1));
    const dynamic_array<unsigned char> bytes = WriteToBytes(written);
    EXPECT_EQ(bytes.size(), 8 + 64 + 4 + size_t(written.GetDataSize()));
    VertexData read;
    ReadFromBytes(bytes, read);
    EXPECT_EQ(read.GetChannelMask(), written.GetChannelMask());
    EXPECT_EQ(read.GetVertexCount(), 3u);
    ASSERT_EQ(read.GetDataSize(), written.GetDataSize());
    EXPECT_TRUE(std::equal(read.GetDataPtr(), read.GetDataPtr() + read.GetDataSize(),
                           written.GetDataPtr()));
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
        EXPECT_EQ(read.GetChannel(channel), written.GetChannel(channel));
    const char* error = nullptr;
    EXPECT_TRUE(read.IsReadLayoutUsable(&error));
}

TEST(VertexDataTest, ReadingLaysTheStreamsOutFromTheirMasks)
{
    StreamInfo streams[4] = {StreamInfo(kShaderChannelsVertex, 16),
                             StreamInfo(kShaderChannelsColor, 16), StreamInfo(0, 16),
                             StreamInfo(0, 16)};
    // Older files store no channel set; a stored offset that is not the computed one.
    streams[1].offset = 4;
    // The object starts empty, so its channel set differs from what the record describes. The set
    // is then taken from the stream masks and the stored offset 4 is replaced: 3·12 = 36, rounded
    // up to 48.
    VertexData read;
    ReadFromBytes(StoredRecord(0, 3, streams, 60).Array(), read);
    EXPECT_EQ(read.GetChannelMask(), uint32_t(kShaderChannelsVertex | kShaderChannelsColor));
    EXPECT_EQ(read.GetStream(1).offset, 48u);
    EXPECT_EQ(read.GetChannel(kShaderChannelColor).offset, 48u);
    EXPECT_EQ(read.GetChannel(kShaderChannelColor).stride, 4u);
}

TEST(VertexDataTest, UnusableReadLayoutsAreNamed)
{
    const StreamInfo full[4] = {StreamInfo(kVNT, 16), StreamInfo(0, 16), StreamInfo(0, 16),
                                StreamInfo(0, 16)};
    const StreamInfo emptyUnaligned[4] = {StreamInfo(kVNT, 16), StreamInfo(0, 0), StreamInfo(0, 0),
                                          StreamInfo(0, 0)};
    struct Case
    {
        const char* name;
        ByteBuilder record;
        const char* error;
    };
    // Four vertices of 32 bytes need exactly 128, which makes 127 the nearest failing size. The
    // cases with wrong channels carry 256 bytes, so that size cannot be what rejects them.
    // 0x7FFFFFFF vertices of 32 bytes need almost 64 GiB, a product that does not fit in 32 bits.
    // Without channels the same count needs 0 bytes and would pass a size check, hence its own
    // message.
    const Case cases[] = {
        {"fits", StoredRecord(kVNT, 4, full, 128), nullptr},
        {"larger data than needed", StoredRecord(kVNT, 4, full, 200), nullptr},
        {"empty streams without alignment", StoredRecord(kVNT, 4, emptyUnaligned, 128), nullptr},
        {"data smaller than the layout", StoredRecord(kVNT, 4, full, 127),
         "its vertex data is smaller than its layout needs"},
        {"a channel in no stream", StoredRecord(kVNT | kShaderChannelsColor, 4, full, 256),
         "a vertex channel lies in no stream"},
        {"channels that do not exist", StoredRecord(kVNT | 64, 4, full, 256),
         "its vertex channel set names channels that do not exist"},
        {"a vertex count no file holds", StoredRecord(kVNT, 0x7FFFFFFF, full, 64),
         "its vertex data is smaller than its layout needs"},
        {"vertices without channels",
         StoredRecord(0, 0x7FFFFFFF,
                      {StreamInfo(0, 16), StreamInfo(0, 16), StreamInfo(0, 16), StreamInfo(0, 16)},
                      0),
         "its vertices hold no channel"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VertexData read;
        // Reading itself reports nothing here; the layout is judged by the separate call that
        // follows.
        ReadFromBytes(c.record.Array(), read);
        const char* error = nullptr;
        EXPECT_EQ(read.IsReadLayoutUsable(&error), c.error == nullptr);
        if (c.error != nullptr)
        {
            EXPECT_STREQ(error, c.error);
        }
    }
}

// Walks the tree depth first, a node before its children, and joins all names into one text that
// can be searched.
void CollectNames(const TypeTree& node, std::string& text)
{
    text += node.m_FieldName + ":" + node.m_TypeName + " ";
    for (const TypeTree& child : node.m_Children)
        CollectNames(child, text);
}

TEST(VertexDataTest, ReadingTheChannelSetHeldBeforeKeepsTheStoredLayoutWhenItFits)
{
    struct Case
    {
        const char* name;
        uint32_t offset;
        uint32_t dataSize;
        bool usable;
    };
    // Positions at 0, normals at 12, coordinates at 24 of a stride of 32, four vertices.
    const Case cases[] = {
        {"as laid out", 0, 128, true},
        {"shifted inside the data", 16, 144, true},
        {"shifted past the data", 16, 143, false},
        {"far past the data", 0x7FFFFFF0, 144, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StreamInfo streams[4] = {StreamInfo(kVNT, 16), StreamInfo(0, 16), StreamInfo(0, 16),
                                 StreamInfo(0, 16)};
        streams[0].offset = c.offset;
        VertexData read;
        // Gives the object the record's channel set in advance. This is what makes reading keep
        // the stored offset, in contrast to the test above where it is recomputed; the differing
        // vertex count of 2 does not matter.
        read.Resize(2, kVNT);
        ReadFromBytes(StoredRecord(kVNT, 4, streams, c.dataSize).Array(), read);
        EXPECT_EQ(read.GetChannel(kShaderChannelNormal).offset, c.offset + 12);
        const char* error = nullptr;
        // The layout fits while offset + 4·32 stays within the data: 16 + 128 = 144 just fits and
        // 143 is one byte short. With 0x7FFFFFF0 the sum exceeds the largest signed 32-bit
        // integer, and it still has to be rejected.
        EXPECT_EQ(read.IsReadLayoutUsable(&error), c.usable);
        EXPECT_EQ(read.HasDefaultArrangement(), c.offset == 0);
    }
}

TEST(VertexDataTest, TheTypeTreeNamesTheRecord)
{
    VertexData data;
    const TypeTree tree = DescribeValue(data);
    std::string text;
    CollectNames(tree, text);
    // Finding m_Streams[3] shows that the tree names the streams one by one, up to the fourth.
    for (const char* part : {"VertexData", "m_CurrentChannels", "m_VertexCount", "m_Streams[3]",
                             "StreamInfo", "channelMask", "align", "m_DataSize"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
}

TEST(StrideIteratorTest, StandardAlgorithmsWalkOneChannelOfInterleavedData)
{
    struct Vertex
    {
        ColorRGBA32 color;
        Vector2f uv;
    };
    Vertex vertices[4] = {};
    // The stride is the size of the whole vertex, so a step skips the colour that lies between two
    // coordinates.
    StrideIterator<Vector2f> begin(&vertices[0].uv, sizeof(Vertex));
    const StrideIterator<Vector2f> end = begin + 4;
    EXPECT_EQ(end - begin, 4);
    std::fill(begin, end, Vector2f(1.0F, 2.0F));
    // Source and destination are the same range, so each value is replaced in place: (1, 2)
    // becomes (3, 6).
    std::transform(begin, end, begin, [](const Vector2f& v) { return v * 3.0F; });
    const ColorRGBAf colors[4] = {ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 1, 0, 1),
                                  ColorRGBAf(0, 0, 1, 0.5F), ColorRGBAf(0, 0, 0, 0)};
    StrideIterator<ColorRGBA32> bytes(&vertices[0].color, sizeof(Vertex));
    // Converts float colours to bytes while writing through the iterator. The alpha 0.5 gives
    // 127.5 and is expected to round up to 128.
    strided_copy_convert(colors, colors + 4, bytes);
    const ColorRGBA32 expected[4] = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 255, 0, 255),
                                     ColorRGBA32(0, 0, 255, 128), ColorRGBA32(0, 0, 0, 0)};
    for (int i = 0; i < 4; ++i)
    {
        // Checked after the colours were written, so this also shows that writing one channel
        // leaves its neighbour alone.
        EXPECT_EQ(vertices[i].uv, Vector2f(3.0F, 6.0F));
        EXPECT_EQ(std::memcmp(&vertices[i].color, &expected[i], 4), 0) << i;
    }
    Vector2f out[4];
    // The destination is a plain array, so the coordinates end up packed without the colours
    // between them.
    strided_copy(begin, end, out);
    EXPECT_EQ(out[3], Vector2f(3.0F, 6.0F));
    EXPECT_EQ(std::count(begin, end, Vector2f(3.0F, 6.0F)), 4);
}
} // namespace
