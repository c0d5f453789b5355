/*
 * Checks how the streamed binary reader treats input that a plain round trip does not reach: odd
 * bool bytes, repeated keys, impossible counts, truncated data and arrays kept in a separate
 * resource image. Most tests build the stored bytes by hand, read them into a value that often
 * holds old contents, and then check the value, the end position and the logged messages. The
 * ResourceImageRead fixture adds a small image file and a reader wired to it. The last test covers
 * resize_trimmed on its own.
 */
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Core/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
const char* const kCorruptPrefix = "The file 'MemoryStream' is corrupted!";

TEST(StreamedBinaryRead, StoredBoolBytesReadAsFalseOrTrue)
{
    // Any nonzero byte reads as true and is written back as 1, so a stored 0x80 does not survive a
    // round trip.
    for (uint8_t stored : {0, 1, 2, 0x80, 0xFF})
    {
        SCOPED_TRACE(static_cast<int>(stored));
        Field<bool> read;
        ReadFromBytes(ByteBuilder().UInt8(stored).Array(), read);
        EXPECT_EQ(read.value, stored != 0);
        EXPECT_EQ(ToVector(WriteToBytes(read)), ByteBuilder().UInt8(stored != 0).Bytes());
    }
}

TEST(StreamedBinaryRead, RepeatedMapKeysKeepTheFirstUnlessMulti)
{
    // Three pairs: 1 to 10, 1 to 11, then 0 to 5. The map keeps 10 for key 1, and the entry for 42
    // set beforehand must be gone after the read.
    const dynamic_array<unsigned char> bytes =
        ByteBuilder().Int32(3).Int32(1).Int32(10).Int32(1).Int32(11).Int32(0).Int32(5).Array();
    Field<std::map<int, int>> map;
    map.value[42] = 42;
    ReadFromBytes(bytes, map);
    EXPECT_EQ(map.value, (std::map<int, int>{{0, 5}, {1, 10}}));

    Field<std::multimap<int, int>> multimap;
    ReadFromBytes(bytes, multimap);
    typedef std::vector<std::pair<int, int>> Pairs;
    // The equal keys must keep their stored order, 10 before 11.
    EXPECT_EQ(Pairs(multimap.value.begin(), multimap.value.end()),
              (Pairs{{0, 5}, {1, 10}, {1, 11}}));
}

TEST(StreamedBinaryRead, SetReadReplacesTheContents)
{
    Field<std::set<int>> set;
    set.value = {7, 8};
    // Both stored elements are 3, so a count of two yields a set of one.
    ReadFromBytes(ByteBuilder().Int32(2).Int32(3).Int32(3).Array(), set);
    EXPECT_EQ(set.value, (std::set<int>{3}));
}

// Every container kind refuses a count its bytes cannot back: it is left empty, the reader
// reports once, and nothing is allocated for the count.
TEST(StreamedBinaryRead, CountsTheObjectCannotHoldAreCorruptData)
{
    struct CountCase
    {
        const char* name;
        int32_t count;
        size_t bytesAfterCount;
    };
    // Each row has 64 bytes behind its count. Seventeen floats need 68 and seventeen Vector3f need
    // 204, so both are refused.
    const CountCase cases[] = {
        {"negative", -1, 64},
        {"huge", 0x7FFFFFFF, 64},
        {"one element more than the bytes", 17, 64},
    };
    for (const CountCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        const dynamic_array<unsigned char> bytes =
            ByteBuilder().Int32(row.count).Zeros(row.bytesAfterCount).Array();

        LogCapture log;
        Field<std::vector<float>> floats;
        // Old contents make the later emptiness check meaningful: a refused read has to clear
        // them.
        floats.value = {1, 2};
        ReadFromBytes(bytes, floats);
        EXPECT_TRUE(floats.value.empty());
        Field<dynamic_array<Vector3f>> vectors;
        ReadFromBytes(bytes, vectors);
        EXPECT_TRUE(vectors.value.empty());
        Field<std::string> text;
        // Seventeen characters would fit in the 64 bytes, so the string is read only for the huge
        // count; the map follows the same condition. The comparison is signed, so -1 is left out
        // as well.
        if (row.count > 64)
        {
            text.value = "old";
            ReadFromBytes(bytes, text);
            EXPECT_TRUE(text.value.empty());
        }
        Field<std::map<int, int>> map;
        if (row.count > 64)
        {
            ReadFromBytes(bytes, map);
            EXPECT_TRUE(map.value.empty());
        }
        // One report per refused read: two for the float and Vector3f arrays, four when the string
        // and the map are read too.
        EXPECT_EQ(CountOccurrences(log.Console(), "[Array size out of bounds!]"),
                  row.count > 64 ? 4u : 2u);
        EXPECT_TRUE(log.Contains(kCorruptPrefix));
    }
}

TEST(StreamedBinaryRead, CountThatFitsIsHonouredExactly)
{
    LogCapture log;
    Field<std::vector<float>> floats;
    // Four count bytes and two floats end at 12. The capacity check shows that the vector was
    // allocated for exactly the stored count.
    EXPECT_EQ(ReadFromBytes(ByteBuilder().Int32(2).Float(1).Float(2).Array(), floats), 12u);
    EXPECT_EQ(floats.value, (std::vector<float>{1, 2}));
    EXPECT_EQ(floats.value.capacity(), 2u);
    EXPECT_EQ(log.Console(), "");
}

TEST(StreamedBinaryRead, TruncatedObjectIsReportedAtItsFirstFailingReadAndCompletedWithZeros)
{
    LogCapture log;
    ThenMarker<Vector3f> record;
    // A nonzero start shows that the missing marker is overwritten with zero rather than left
    // alone.
    record.marker = 5;
    // Only x and y are present. The read of z at offset 8 fails and gives zero, and the end
    // position stays at 8 although the whole record would take 16 bytes.
    const size_t end = ReadFromBytes(ByteBuilder().Float(1).Float(2).Array(), record);
    EXPECT_EQ(record.value, Vector3f(1, 2, 0));
    EXPECT_EQ(record.marker, 0);
    EXPECT_EQ(end, 8u);
    // The first access past the end fails two tests (beyond the source, beyond the object's
    // range), each reported; the marker's read and End() add nothing.
    EXPECT_EQ(CountOccurrences(log.Console(), "[Position out of bounds!]"), 2u);
}

TEST(StreamedBinaryRead, LongerInputIsReadSilentlyUpToTheObjectsEnd)
{
    LogCapture log;
    Field<int> read;
    // The second int is left unread: the end is 4 of 8 bytes, and that is no error.
    EXPECT_EQ(ReadFromBytes(ByteBuilder().Int32(3).Int32(4).Array(), read), 4u);
    EXPECT_EQ(read.value, 3);
    EXPECT_EQ(log.Console(), "");
}

// A typeless block: its length, then the bytes, then padding.
struct Typeless
{
    // One byte ahead of the length, so that the block does not start on a multiple of four.
    bool flag = true;
    std::vector<unsigned char> data;
    bool skip = false;
    int marker = 0;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(flag, "flag");
        // When reading, this value is replaced by the stored length, so data must be resized
        // between the two calls, before its pointer is passed on.
        unsigned size = static_cast<unsigned>(data.size());
        transfer.TransferTypeless(&size, "image data");
        if (transfer.IsReading())
            data.resize(size);
        // With a null pointer the reader steps over the bytes and their padding, so the marker is
        // still found.
        transfer.TransferTypelessData(size, skip ? nullptr : data.data());
        transfer.Transfer(marker, "marker");
    }
};

TEST(StreamedBinaryRead, TypelessBlocksAlignOnBothSidesEvenWhenEmpty)
{
    // The length follows the flag directly and the data start at offset 5, so only the end is
    // padded. Length 0 ends at 5, pads to 8 and gives 12 bytes with the marker; length 5 ends at
    // 10, pads to 12 and gives 16.
    for (size_t length : {0, 1, 5, 8})
    {
        SCOPED_TRACE(length);
        Typeless written;
        written.data.assign(length, 0xAB);
        written.marker = 77;
        const dynamic_array<unsigned char> bytes = WriteToBytes(written);
        // 1 flag byte, 4 length bytes, the data, then padding to 4 before the marker.
        EXPECT_EQ(bytes.size(), (5 + length + 3) / 4 * 4 + 4);

        Typeless read;
        EXPECT_EQ(ReadFromBytes(bytes, read), bytes.size());
        EXPECT_EQ(read.data, written.data);
        EXPECT_EQ(read.marker, 77);

        Typeless skipped;
        skipped.skip = true;
        EXPECT_EQ(ReadFromBytes(bytes, skipped), bytes.size());
        EXPECT_EQ(skipped.marker, 77);
    }
}

TEST(StreamedBinaryRead, TypelessLengthBeyondTheObjectReadsAsEmpty)
{
    LogCapture log;
    Typeless read;
    // The length claims 2^30 bytes where eight follow. It has to reach Transfer as zero, or the
    // resize there would allocate the full amount.
    ReadFromBytes(ByteBuilder().UInt8(1).Int32(1 << 30).Zeros(8).Array(), read);
    EXPECT_TRUE(read.data.empty());
    EXPECT_TRUE(log.Contains("[Array size out of bounds!]"));
}

// A record whose arrays come from the default resource image when one is active.
template <class Array>
struct ImageArray
{
    // With an image active this array is stored as a count and an offset into the image. The
    // activation covers this one transfer, so the array after it is read from the stream again.
    Array array;
    Array following;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.GetCachedReader().SetActiveResourceImage(kDefaultResourceImage);
        transfer.Transfer(array, "array");
        transfer.Transfer(following, "following");
    }
};

class ResourceImageRead : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Sixteen bytes whose offsets are easy to read off: the letter 'a' is at offset 10.
        const std::string path = m_Folder / "level0.res";
        WriteTextFile(path, "0123456789abcdef");
        m_Image = std::make_unique<ResourceImage>(path, false);
        m_Images.resourceImages[kDefaultResourceImage] = m_Image.get();
    }

    // The images must be set before the value's Transfer, which activates one of them. The result
    // is the position at which reading ended.
    template <class T>
    size_t Read(const dynamic_array<unsigned char>& bytes, T& value)
    {
        MemoryCacheReader store(bytes);
        StreamedBinaryRead<false> transfer;
        transfer.GetCachedReader().InitRead(store, 0, bytes.size());
        transfer.GetCachedReader().InitResourceImages(m_Images);
        value.Transfer(transfer);
        return transfer.GetCachedReader().End();
    }

    TemporaryFolder m_Folder;
    // Owns the image; the group below holds only a plain pointer to it, which a test may replace.
    std::unique_ptr<ResourceImage> m_Image;
    ResourceImageGroup m_Images;
};

TEST_F(ResourceImageRead, DynamicArrayViewsTheImageAndOnlyThatArrayComesFromIt)
{
    ImageArray<dynamic_array<unsigned char>> read;
    // Count 4 and offset 10 select "abcd" in the image; then come a count of 1, 'z' and three
    // zeros in the stream itself.
    const dynamic_array<unsigned char> bytes =
        ByteBuilder().Int32(4).Int32(10).Int32(1).UInt8('z').Zeros(3).Array();
    EXPECT_EQ(Read(bytes, read), bytes.size());
    ASSERT_EQ(read.array.size(), 4u);
    // The array points into the image's memory instead of holding a copy, so it is valid only
    // while the image lives.
    EXPECT_FALSE(read.array.owns_data());
    EXPECT_EQ(read.array.data(), m_Image->GetData() + 10);
    EXPECT_EQ(std::string(read.array.begin(), read.array.end()), "abcd");
    ASSERT_EQ(read.following.size(), 1u);
    EXPECT_EQ(read.following[0], 'z');
}

TEST_F(ResourceImageRead, VectorIsLeftAsItWasButConsumesTheImagePosition)
{
    ImageArray<std::vector<unsigned char>> read;
    read.array = {9};
    const dynamic_array<unsigned char> bytes = ByteBuilder().Int32(4).Int32(0).Int32(0).Array();
    // The count, the image offset and the second count make 12. Had the offset not been consumed,
    // the read would have ended at 8.
    EXPECT_EQ(Read(bytes, read), 12u);
    EXPECT_EQ(read.array, (std::vector<unsigned char>{9}));
    EXPECT_TRUE(read.following.empty());
}

TEST_F(ResourceImageRead, ArraysOutsideOrMisalignedInTheImageAreCorruptAndLeftEmpty)
{
    struct ImageCase
    {
        const char* name;
        int32_t count;
        int32_t offset;
        const char* message;
    };
    // With floats, count 8 at offset 12 would end at 44 of 16 bytes. Count -1, taken as unsigned,
    // times four plus offset 4 is 2^34, which is zero in 32 bits and would slip past a 32-bit
    // range check. Two floats at offset 2 end at 10, inside the image, but 2 is not a multiple of
    // four.
    const ImageCase cases[] = {
        {"past the end", 8, 12, "[Resource image data out of bounds!]"},
        {"offset past the end", 1, 100, "[Resource image data out of bounds!]"},
        {"count that wraps", -1, 4, "[Resource image data out of bounds!]"},
        {"misaligned floats", 2, 2, "[Resource image data misaligned!]"},
    };
    for (const ImageCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        LogCapture log;
        ImageArray<dynamic_array<float>> read;
        read.array.resize_initialized(3, 1.0F);
        Read(ByteBuilder().Int32(row.count).Int32(row.offset).Int32(0).Array(), read);
        EXPECT_TRUE(read.array.empty());
        EXPECT_TRUE(log.Contains(row.message));
    }
}

TEST_F(ResourceImageRead, ImageThatIsNotLoadedLeavesTheArrayEmpty)
{
    LogCapture log;
    // Constructing the image already logs the failed load; the read below adds its own message.
    ResourceImage missing(m_Folder / "missing.res", false);
    EXPECT_TRUE(log.Contains("Resource image couldn't be loaded completely"));
    m_Images.resourceImages[kDefaultResourceImage] = &missing;
    ImageArray<dynamic_array<unsigned char>> read;
    Read(ByteBuilder().Int32(4).Int32(0).Int32(0).Array(), read);
    EXPECT_TRUE(read.array.empty());
    EXPECT_EQ(read.array.data(), nullptr);
    EXPECT_TRUE(log.Contains("Resource image for 'MemoryStream' couldn't be loaded!"));
}

struct Streamed
{
    StreamingInfo info;
    bool streamed = false;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.GetCachedReader().SetActiveResourceImage(kStreamingResourceImage);
        // The result tells whether a streaming image was there to refer to, so a class can fall
        // back to data stored in the stream.
        streamed = transfer.ReadStreamingInfo(&info);
    }
};

TEST_F(ResourceImageRead, StreamingInfoComesFromTheStreamedImageOnly)
{
    const dynamic_array<unsigned char> bytes = ByteBuilder().Int32(300).Int32(40).Array();
    Streamed without;
    // With no streaming image set, nothing is consumed and the eight bytes stay for whoever reads
    // next.
    EXPECT_EQ(Read(bytes, without), 0u);
    EXPECT_FALSE(without.streamed);

    // No file of this name is written: a streamed image is not loaded, so its data is null and
    // only its path is used.
    ResourceImage streamed(m_Folder / "level0.resS", true);
    EXPECT_EQ(streamed.GetData(), nullptr);
    m_Images.resourceImages[kStreamingResourceImage] = &streamed;
    Streamed with;
    EXPECT_EQ(Read(bytes, with), 8u);
    EXPECT_TRUE(with.streamed);
    // Size and offset come from the stream in that order, the path from the image.
    EXPECT_EQ(with.info.size, 300u);
    EXPECT_EQ(with.info.offset, 40u);
    EXPECT_EQ(with.info.path, m_Folder / "level0.resS");
}

TEST(ResizeTrimmed, CapacityEndsExactlyAtTheSize)
{
    struct ResizeCase
    {
        const char* name;
        size_t size;
        size_t reserved;
        size_t target;
    };
    // Growing 2 to 4 with room for 10 has to give up the spare space and end at capacity 4. The
    // last row keeps its size, and there the capacity is left alone.
    const ResizeCase cases[] = {
        {"grow into exact capacity", 2, 5, 5},  {"grow past capacity", 2, 3, 6},
        {"grow with spare capacity", 2, 10, 4}, {"shrink", 5, 8, 3},
        {"shrink to nothing", 3, 3, 0},         {"same size", 4, 9, 4},
    };
    for (const ResizeCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        std::vector<int> data;
        data.reserve(row.reserved);
        for (size_t i = 0; i < row.size; ++i)
            data.push_back(static_cast<int>(i + 1));
        // reserve may allocate more than asked, so the real capacity is noted for the case of an
        // unchanged size.
        const size_t capacityBefore = data.capacity();
        resize_trimmed(data, row.target);
        ASSERT_EQ(data.size(), row.target);
        // Old elements keep their values 1, 2 and so on; added ones are zero.
        for (size_t i = 0; i < row.target; ++i)
            EXPECT_EQ(data[i], i < row.size ? static_cast<int>(i + 1) : 0);
        EXPECT_EQ(data.capacity(), row.target == row.size ? capacityBefore : row.target);
    }
}
} // namespace
