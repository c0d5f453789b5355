/*
 * Compares the bytes SerializedFileWriter produces with files spelled out by hand, so a change of
 * layout shows up as a byte difference. Bytes builds the expected side, OneObjectFile sets up the
 * same small writer for several tests, and RecentMetadata spells out the metadata that writer
 * should give. The layout tests put header, padding and object data around it, or cut slices out
 * of the written file at offsets summed from field sizes. The others check how an object becomes
 * stored bytes and what lands on disk.
 */
#include "Runtime/File/File.h"
#include "Tests/Support/Core/TemporaryFolder.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

namespace
{
// Bytes spelled out in either byte order.
class Bytes
{
public:
    explicit Bytes(bool bigEndian = false)
        : m_BigEndian(bigEndian)
    {
    }
    // Appends the value as it lies in memory, swapped first for big-endian output, so the
    // expectations assume a little-endian host. The width comes from T: a plain 7 would add four
    // bytes, which is why the 16-bit fields name their type.
    template <class T>
    Bytes& Number(T value)
    {
        if (m_BigEndian)
            value = SwapEndianBytes(value);
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&value);
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + sizeof(T));
        return *this;
    }
    Bytes& I32(int32_t value) { return Number(value); }
    Bytes& U32(uint32_t value) { return Number(value); }
    // Ignores m_BigEndian, because the header's sizes, version and data offset are expected in
    // big-endian order even when the metadata is little-endian. 0x01020304 gives 01 02 03 04.
    Bytes& BigU32(uint32_t value)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            m_Bytes.push_back(static_cast<uint8_t>(value >> shift));
        return *this;
    }
    Bytes& String(const std::string& text)
    {
        m_Bytes.insert(m_Bytes.end(), text.begin(), text.end());
        m_Bytes.push_back(0);
        return *this;
    }
    Bytes& Raw(const std::vector<uint8_t>& bytes)
    {
        m_Bytes.insert(m_Bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    Bytes& Zeros(size_t count)
    {
        m_Bytes.insert(m_Bytes.end(), count, 0);
        return *this;
    }
    const std::vector<uint8_t>& Get() const { return m_Bytes; }
    size_t Size() const { return m_Bytes.size(); }

private:
    std::vector<uint8_t> m_Bytes;
    bool m_BigEndian;
};

const std::vector<uint8_t> kObjectData = {'A', 'B', 'C', 'D', 'E'};

// One object (path ID 5, class 7, five bytes), one external and user information.
SerializedFileWriter OneObjectFile(uint32_t version)
{
    SerializedFileWriter writer(version);
    SerializedFileWriter::ObjectEntry entry;
    entry.pathID = 5;
    entry.classID = 7;
    entry.data = kObjectData;
    writer.AddEntry(entry);
    FileIdentifier external;
    external.pathName = "path";
    external.assetPath = "ap";
    external.type = 2;
    external.guid = VektuGUID(0x11, 0x22, 0x33, 0x44);
    writer.AddExternal(external);
    writer.SetUserInformation("u");
    return writer;
}

// The metadata of OneObjectFile for versions 7 to 9, the object at byteStart.
Bytes RecentMetadata(uint32_t version, bool bigEndian, uint32_t byteStart)
{
    // Version 9 comes to 78 bytes: 8 for the first string, 4 for the number that starts with
    // version 8, 12 for the next three, 20 for the object's entry, 32 for the external with its
    // count and 2 for the user information.
    Bytes metadata(bigEndian);
    metadata.String("3.5.2f2");
    if (version >= 8)
        metadata.I32(9);
    metadata.I32(0).I32(0).I32(1);
    metadata.I32(5).U32(byteStart).U32(5).I32(7).Number<int16_t>(7).Number<uint16_t>(0);
    metadata.I32(1).String("ap").U32(0x11).U32(0x22).U32(0x33).U32(0x44).I32(2).String("path");
    metadata.String("u");
    return metadata;
}

TEST(SerializedFileWriter, Version9PutsTheMetadataAfterTheHeaderAndTheDataAt16Bytes)
{
    for (bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        SerializedFileWriter writer = OneObjectFile(9);
        writer.SetBigEndian(bigEndian);
        // The object starts at 0 because version 9 counts from the data offset; version 8 below
        // counts from the start of the file and gets 32.
        const Bytes metadata = RecentMetadata(9, bigEndian, 0);
        // Rounds header and metadata up to a multiple of 16: 20 + 78 = 98 gives 112, so 14 zeros
        // follow the metadata and the file ends at 117.
        const size_t dataOffset = (20 + metadata.Size() + 15) / 16 * 16;
        Bytes expected;
        expected.BigU32(static_cast<uint32_t>(metadata.Size()))
            .BigU32(static_cast<uint32_t>(dataOffset + 5))
            .BigU32(9)
            .BigU32(static_cast<uint32_t>(dataOffset));
        expected.Raw({static_cast<uint8_t>(bigEndian ? 1 : 0), 0, 0, 0});
        expected.Raw(metadata.Get()).Zeros(dataOffset - 20 - metadata.Size()).Raw(kObjectData);
        EXPECT_EQ(writer.Write(), expected.Get());
    }
}

TEST(SerializedFileWriter, OlderVersionsPutTheDataAfterTheHeaderAndTheMetadataAtTheEnd)
{
    const std::vector<uint8_t> file = OneObjectFile(8).Write();
    const Bytes metadata = RecentMetadata(8, false, 32);
    Bytes expected;
    // The stored metadata size includes the zero byte ahead of the metadata, 79 for 78 bytes, and
    // the whole file has 32 + 5 + 1 + 78 = 116.
    expected.BigU32(static_cast<uint32_t>(metadata.Size() + 1))
        .BigU32(static_cast<uint32_t>(32 + 5 + 1 + metadata.Size()))
        .BigU32(8)
        .BigU32(0)
        .Zeros(4 + 12);
    expected.Raw(kObjectData).Raw({0}).Raw(metadata.Get());
    EXPECT_EQ(file, expected.Get());
}

// Going down from 7, version 6 drops the leading string and the number before the object count,
// version 5 the external's asset path, and version 4 the external's GUID and type and the user
// information. Version 0 is expected to match version 4.
TEST(SerializedFileWriter, EachVersionStoresOnlyItsFields)
{
    struct VersionCase
    {
        uint32_t version;
        Bytes metadata;
    };
    const Bytes entry = Bytes().I32(5).U32(32).U32(5).I32(7).Number<int16_t>(7).Number<uint16_t>(0);
    const VersionCase cases[] = {
        {7, RecentMetadata(7, false, 32)},
        {6, Bytes()
                .I32(0)
                .I32(1)
                .Raw(entry.Get())
                .I32(1)
                .String("ap")
                .U32(0x11)
                .U32(0x22)
                .U32(0x33)
                .U32(0x44)
                .I32(2)
                .String("path")
                .String("u")},
        {5, Bytes()
                .I32(0)
                .I32(1)
                .Raw(entry.Get())
                .I32(1)
                .U32(0x11)
                .U32(0x22)
                .U32(0x33)
                .U32(0x44)
                .I32(2)
                .String("path")
                .String("u")},
        {4, Bytes().I32(0).I32(1).Raw(entry.Get()).I32(1).String("path")},
        {0, Bytes().I32(0).I32(1).Raw(entry.Get()).I32(1).String("path")},
    };
    for (const VersionCase& test : cases)
    {
        SCOPED_TRACE(test.version);
        const std::vector<uint8_t> file = OneObjectFile(test.version).Write();
        // The metadata starts at 38, after 32 bytes of header and padding, 5 of data and one zero.
        // Asserting the size first keeps the slice below inside the file.
        ASSERT_EQ(file.size(), 32 + 5 + 1 + test.metadata.Size());
        EXPECT_EQ(std::vector<uint8_t>(file.begin() + 38, file.end()), test.metadata.Get());
    }
}

TEST(SerializedFileWriter, BigIDsAreStoredIn64BitsFromVersion7)
{
    SerializedFileWriter writer(9);
    writer.SetBigIDs(true);
    SerializedFileWriter::ObjectEntry entry;
    // Does not fit in 32 bits: cut short it would be stored as 5 and the comparison would fail.
    entry.pathID = 0x0000000100000005;
    entry.classID = 7;
    writer.AddEntry(entry);
    const std::vector<uint8_t> file = writer.Write();
    const Bytes table = Bytes().I32(1).I32(1).Number<int64_t>(0x0000000100000005);
    // Skips the 20-byte header, the 8-byte string and two 32-bit numbers, which puts the flag at
    // 36. The 16 bytes compared are the flag, the object count and the 64-bit path ID.
    const size_t flagAt = 20 + 8 + 4 + 4;
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + flagAt, file.begin() + flagAt + table.Size()),
              table.Get());
}

TEST(SerializedFileWriter, ObjectsStartAt8BytesAndKeepTheStoredPlaceGivenForThem)
{
    SerializedFileWriter writer(9);
    for (int64_t pathID : {1, 2})
    {
        SerializedFileWriter::ObjectEntry entry;
        entry.pathID = pathID;
        entry.classID = 7;
        entry.data.assign(3, static_cast<uint8_t>(pathID));
        // Replaces only the size recorded in the entry. The object still has three bytes of data,
        // so the file ends 3 bytes after its start.
        if (pathID == 2)
            entry.storedByteSize = 100;
        writer.AddEntry(entry);
    }
    const std::vector<uint8_t> file = writer.Write();
    // Two entries of 20 bytes, an external count of zero and an empty user information bring the
    // end of the metadata to 89, so the data starts at 96. The second object follows at 104 and
    // the file ends at 107.
    const size_t dataOffset = 20 + 8 + 4 + 4 + 4 + 4 + 2 * 20 + 4 + 1;
    const size_t alignedOffset = (dataOffset + 15) / 16 * 16;
    ASSERT_EQ(file.size(), alignedOffset + 8 + 3);
    EXPECT_EQ(file[alignedOffset + 8], 2);
    const size_t secondEntry = 20 + 8 + 4 + 4 + 4 + 4 + 20;
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + secondEntry + 4, file.begin() + secondEntry + 12),
              Bytes().U32(8).U32(100).Get());
}

// Fields of every kind, as an engine class would store them.
struct Fields
{
    int number = 0x01020304;
    std::string text = "abc";
    std::vector<float> values = {1.5f};
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(number, "number");
        transfer.Transfer(text, "text");
        transfer.Transfer(values, "values");
    }
};

// Counts the virtual write, which an engine object routes to its template.
struct VirtualObject
{
    // Raised before it is transferred, so a stored 1 shows that the bytes come from the first call
    // of the virtual function.
    int calls = 0;
    void VirtualRedirectTransfer(StreamedBinaryWrite<false>& transfer)
    {
        ++calls;
        transfer.Transfer(calls, "calls");
    }
};

TEST(SerializedFileWriter, ObjectsAreStoredThroughTheirOwnWriteTransfer)
{
    Fields fields;
    // The text is stored as a 32-bit length and its characters, padded to four bytes, hence the
    // single zero after "abc". The vector is its count followed by its elements.
    EXPECT_EQ(SerializedFileWriter::WriteStoredBytes(fields, 0),
              Bytes().I32(0x01020304).I32(3).Raw({'a', 'b', 'c', 0}).I32(1).Number(1.5f).Get());
    VirtualObject object;
    EXPECT_EQ(SerializedFileWriter::WriteStoredBytes(object, 0), Bytes().I32(1).Get());
}

TEST(SerializedFileWriter, WritesTheFileToDisk)
{
    TemporaryFolder folder;
    const SerializedFileWriter writer = OneObjectFile(9);
    ASSERT_TRUE(writer.WriteToFile(folder / "file"));
    std::string stored;
    ASSERT_TRUE(ReadStringFromFile(&stored, folder / "file"));
    const std::vector<uint8_t> bytes = writer.Write();
    EXPECT_EQ(stored, std::string(bytes.begin(), bytes.end()));
}
TEST(SerializedFileWriter, StreamedBytesGoToTheResourceFileAt16ByteBoundaries)
{
    TemporaryFolder folder;
    SerializedFileWriter writer = OneObjectFile(9);
    const uint8_t first[5] = {1, 2, 3, 4, 5};
    const uint8_t second[3] = {6, 7, 8};
    EXPECT_EQ(0u, writer.AppendStreamingResource(first, sizeof(first)));
    // The first block ends at 5, so the second starts at the next multiple of 16. Nothing is
    // padded after the last block, which leaves 16 + 3 = 19 bytes.
    EXPECT_EQ(16u, writer.AppendStreamingResource(second, sizeof(second)));
    ASSERT_TRUE(writer.WriteToFile(folder / "file"));
    std::string resource;
    ASSERT_TRUE(ReadStringFromFile(&resource, folder / "file.resS"));
    ASSERT_EQ(19u, resource.size());
    EXPECT_EQ(std::string("\x01\x02\x03\x04\x05", 5), resource.substr(0, 5));
    EXPECT_EQ(std::string(11, '\0'), resource.substr(5, 11));
    EXPECT_EQ(std::string("\x06\x07\x08", 3), resource.substr(16));

    // Written again without streamed bytes, the file leaves no resource file behind.
    ASSERT_TRUE(OneObjectFile(9).WriteToFile(folder / "file"));
    EXPECT_FALSE(ReadStringFromFile(&resource, folder / "file.resS"));
}
} // namespace
