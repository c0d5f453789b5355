/*
 * Checks how a NetworkViewID is written to and read from a bit stream, printed, compared and
 * stored. Scene and Allocated build the IDs, Written turns a stream into bytes to compare, and
 * Bits builds cut-off streams for the reads that must fail. An ID takes 16 bits when its numbers
 * are small and 32 otherwise; one too large for both goes out as the unassigned ID, so that a
 * reader stays in step with what follows.
 */
#include "Runtime/Network/NetworkViewID.h"
#include "Tests/Support/Core/LogCapture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
typedef std::vector<uint8_t> Bytes;

Bytes Written(const NetKit::BitStream& stream)
{
    return Bytes(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

NetworkViewID Scene(uint32_t id, uint32_t prefix)
{
    NetworkViewID viewID;
    viewID.SetSceneID(id);
    // The prefix has to come second, because SetSceneID sets it back to 0.
    viewID.ReplaceLevelPrefix(prefix);
    return viewID;
}

NetworkViewID Allocated(uint32_t id)
{
    NetworkViewID viewID;
    viewID.SetAllocatedID(id);
    return viewID;
}

// The first bitCount bits of the bytes behind the zero bits that pad them to whole bytes.
Bytes PaddedInFront(const Bytes& bytes, uint32_t bitCount)
{
    NetKit::BitStream padded;
    // 15 bits need 1 zero in front; the outer % 8 makes it 0 and not 8 when bitCount is a multiple
    // of 8.
    for (uint32_t i = 0; i < (8 - bitCount % 8) % 8; ++i)
        padded.Write(false);
    NetKit::BitStream source(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
    padded.Write(source, bitCount);
    return Written(padded);
}

// A stream left with just the first bitCount bits of the bytes to read, held in exactly the bytes
// they take, so that a read past them would show.
struct Bits
{
    Bits(const Bytes& bytes, uint32_t bitCount)
        : data(PaddedInFront(bytes, bitCount))
        , stream(data.data(), static_cast<uint32_t>(data.size()), false)
    {
        // With the padding in front, the last wanted bit is also the last bit of the buffer. 15
        // bits take 2 bytes, so 16 - 15 = 1 bit is skipped.
        stream.IgnoreBits(static_cast<uint32_t>(data.size()) * 8 - bitCount);
    }
    // Must stay declared before the stream: members are initialised in this order, and the
    // stream's constructor reads the data.
    Bytes data;
    NetKit::BitStream stream;
};

TEST(NetworkViewIDTest, EachFormHasItsWireBits)
{
    // The short form is 0, a kind bit (1 for allocated) and 14 bits: an allocated ID, or a 4-bit
    // prefix and a 10-bit scene ID. The long form is 1 0, the kind bit and 29 bits: an allocated
    // ID, or a 15-bit prefix and a 14-bit scene ID. Numbers go low byte first, so 16384 (0x4000)
    // is 101, 00000000, 01000000 and 13 zeros, which makes A0 08 00 00.
    const struct
    {
        const char* name;
        NetworkViewID viewID;
        Bytes bytes;
        uint32_t bits;
    } cases[] = {
        // 0 0, prefix 0011, ID bits 7..0 10100101, then bits 9..8 10.
        {"scene 0x2A5 prefix 3", Scene(0x2A5, 3), {0x0E, 0x96}, 16},
        {"unassigned", NetworkViewID(), {0x40, 0x00}, 16},
        {"allocated 16383", Allocated(16383), {0x7F, 0xFF}, 16},
        {"allocated 16384", Allocated(16384), {0xA0, 0x08, 0x00, 0x00}, 32},
        {"allocated largest", Allocated(536870911), {0xBF, 0xFF, 0xFF, 0xFF}, 32},
        {"scene 5 prefix 0", Scene(5, 0), {0x00, 0x14}, 16},
        {"scene 5 prefix 15", Scene(5, 15), {0x3C, 0x14}, 16},
        {"scene 5 prefix 16", Scene(5, 16), {0x82, 0x00, 0x01, 0x40}, 32},
        {"scene 1023 prefix 0", Scene(1023, 0), {0x03, 0xFF}, 16},
        {"scene 1024 prefix 0", Scene(1024, 0), {0x80, 0x00, 0x00, 0x04}, 32},
        {"scene largest", Scene(16383, 32767), {0x9F, 0xFF, 0xFF, 0xFF}, 32},
    };
    for (const auto& c : cases)
    {
        NetKit::BitStream stream;
        EXPECT_TRUE(c.viewID.Write(stream)) << c.name;
        EXPECT_EQ(c.bits, stream.GetNumberOfBitsUsed()) << c.name;
        EXPECT_EQ(c.bytes, Written(stream)) << c.name;
        // Starts as another ID, so that a Read that left its target alone would fail even in the
        // unassigned row.
        NetworkViewID read = Allocated(99);
        EXPECT_TRUE(read.Read(stream)) << c.name;
        EXPECT_EQ(c.viewID, read) << c.name;
        EXPECT_EQ(0U, stream.GetNumberOfUnreadBits()) << c.name;
    }
}

TEST(NetworkViewIDTest, IDsRoundTripAtEveryBitOffset)
{
    const NetworkViewID viewIDs[] = {Scene(0, 0),      Scene(1, 15),        Scene(777, 16),
                                     Scene(16383, 0),  Allocated(1),        Allocated(12345),
                                     Allocated(70000), Allocated(536870911)};
    // The IDs take 16 or 32 bits, so the whole run keeps the offset within a byte that it started
    // with.
    for (uint32_t offset = 0; offset < 8; ++offset)
    {
        NetKit::BitStream stream;
        for (uint32_t i = 0; i < offset; ++i)
            stream.Write(true);
        for (const NetworkViewID& viewID : viewIDs)
            ASSERT_TRUE(viewID.Write(stream));
        stream.IgnoreBits(offset);
        for (const NetworkViewID& viewID : viewIDs)
        {
            NetworkViewID read;
            ASSERT_TRUE(read.Read(stream));
            EXPECT_EQ(viewID, read) << viewID.ToString() << " at offset " << offset;
        }
    }
}

TEST(NetworkViewIDTest, ATruncatedOrReservedFormReadsFalseAndUnassigned)
{
    // The first bits decide how many are needed: 1 0 asks for 32, so 31 or 16 are too few. 1 1 is
    // refused even with 64 or 72 bits there.
    const struct
    {
        const char* name;
        Bytes bytes;
        uint32_t bits;
    } cases[] = {
        {"15 bits of a short form", {0x0E, 0x96}, 15},
        {"1 0 with 31 bits", {0xA0, 0x08, 0x00, 0x00}, 31},
        {"1 0 with 16 bits", {0xA0, 0x08}, 16},
        {"the 64-bit form", {0xE0, 0, 0, 0, 0, 0, 0, 0}, 64},
        {"the 64-bit form of a scene", {0xC0, 0, 0, 0, 0, 0, 0, 0, 0}, 72},
        {"nothing", {}, 0},
    };
    for (const auto& c : cases)
    {
        Bits bits(c.bytes, c.bits);
        const uint32_t offset = bits.stream.GetReadOffset();
        // Anything but the unassigned ID will do here, to show that a failed read resets its
        // target.
        NetworkViewID read = Scene(3, 4);
        EXPECT_FALSE(read.Read(bits.stream)) << c.name;
        EXPECT_EQ(NetworkViewID(), read) << c.name;
        EXPECT_EQ(offset, bits.stream.GetReadOffset()) << c.name;
    }
}

TEST(NetworkViewIDTest, AnIDTheEncodingCannotHoldIsReportedAndSentUnassigned)
{
    // 536870912 is 2^29, 16384 is 2^14 and 32768 is 2^15, each one more than its field in the long
    // form can hold.
    const NetworkViewID tooLarge[] = {Allocated(536870912), Allocated(0xFFFFFFFF), Scene(16384, 0),
                                      Scene(5, 32768)};
    for (const NetworkViewID& viewID : tooLarge)
    {
        LogCapture log;
        NetKit::BitStream stream;
        stream.Write(true);
        EXPECT_FALSE(viewID.Write(stream)) << viewID.ToString();
        EXPECT_TRUE(log.Contains("'" + viewID.ToString() + "' is too large to be sent"))
            << log.Console();
        // The failed Write still put an unassigned ID in the stream. This marker reads back as
        // 0x5A only if Read takes exactly the bits that Write added.
        stream.Write(uint8_t(0x5A));
        stream.IgnoreBits(1);
        NetworkViewID read = Allocated(8);
        ASSERT_TRUE(read.Read(stream));
        EXPECT_EQ(NetworkViewID(), read);
        uint8_t after = 0;
        EXPECT_TRUE(stream.Read(after));
        EXPECT_EQ(0x5A, after);
    }
}

TEST(NetworkViewIDTest, TheTextNamesTheKindAndTheNumbers)
{
    EXPECT_EQ("SceneID: 5 Level Prefix: 2", Scene(5, 2).ToString());
    EXPECT_EQ("AllocatedID: 7", Allocated(7).ToString());
    EXPECT_EQ("AllocatedID: 0", NetworkViewID().ToString());
    // Scene numbers print unsigned: both are above 2147483647 and would come out negative as
    // signed 32-bit values.
    EXPECT_EQ("SceneID: 4000000000 Level Prefix: 4000000001",
              Scene(4000000000U, 4000000001U).ToString());
    // As the 32-bit player printed it.
    EXPECT_EQ("AllocatedID: -1", Allocated(0xFFFFFFFF).ToString());
}

TEST(NetworkViewIDTest, SettersAndEquality)
{
    NetworkViewID viewID = Scene(9, 4);
    EXPECT_TRUE(viewID.IsSceneID());
    EXPECT_EQ(4U, viewID.GetLevelPrefix());
    viewID.SetAllocatedID(9);
    EXPECT_EQ(Allocated(9), viewID);
    EXPECT_EQ(0U, viewID.GetLevelPrefix());
    // The kind stays allocated, but the prefix counts in the comparison, so the ID no longer
    // equals Allocated(9).
    viewID.ReplaceLevelPrefix(6);
    EXPECT_FALSE(viewID.IsSceneID());
    EXPECT_NE(Allocated(9), viewID);
    viewID.SetSceneID(9);
    EXPECT_EQ(Scene(9, 0), viewID);
    EXPECT_NE(Allocated(9), Scene(9, 0));
}

// Records the fields a Transfer names, and reads given values into them.
struct FieldRecorder
{
    template <typename T>
    void Transfer(T& value, const char* name)
    {
        names.push_back(name);
        sizes.push_back(sizeof(T));
        // The name is already in the list, so this field's index is size() - 1. at() throws if a
        // Transfer names more fields than there are values.
        value = static_cast<T>(values.at(names.size() - 1));
    }
    std::vector<std::string> names;
    std::vector<size_t> sizes;
    std::vector<uint32_t> values;
};

TEST(NetworkViewIDTest, TheStoredFormIsTheIDThenTheTypeWithoutThePrefix)
{
    // The prefix 9 is not transferred and has to survive while the ID changes from 1 to 42.
    NetworkViewID viewID = Scene(1, 9);
    FieldRecorder recorder;
    recorder.values = {42, NetworkViewID::kSceneType};
    viewID.Transfer(recorder);
    EXPECT_EQ((std::vector<std::string>{"m_ID", "m_Type"}), recorder.names);
    EXPECT_EQ((std::vector<size_t>{4, 4}), recorder.sizes);
    EXPECT_EQ(Scene(42, 9), viewID);
    EXPECT_STREQ("NetworkViewID", NetworkViewID::GetTypeString());
}
} // namespace
