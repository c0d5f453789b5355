/*
 * Checks which serialized files open and what a refusal logs, mostly by writing a file in memory,
 * damaging or rearranging it, and opening the result. SerializedFileWriter lays out a file for a
 * chosen version, the byte helpers patch single fields in place, OpenFromMemory gives a null file
 * on refusal, and LogCapture holds what was logged. Some header faults must be refused silently,
 * while others, and bad metadata, must log the corrupted message. The table-driven tests start
 * each case from undamaged bytes, so no damage carries over.
 */
#include "Runtime/File/File.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Tests/Runtime/Serialize/SerializedFileTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Core/TemporaryFolder.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <functional>
#include <gtest/gtest.h>

namespace
{
// Files opened from memory are reported under the name 'none'. This text tells a logged refusal
// from a silent one.
const char kCorrupted[] = "Failed to read file 'none' because it is corrupted.";
// Version 1 is a hole in the accepted range and 10 lies past its end; both must be refused without
// a message.
const uint32_t kAcceptedVersions[] = {0, 2, 3, 4, 5, 6, 7, 8, 9};

class SerializedFileHeaderTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }
};

// Type, GUID and asset path all differ from their defaults, so a field that a version does not
// store is recognised by the default it reads back as.
FileIdentifier External(const char* path)
{
    FileIdentifier external;
    external.pathName = path;
    external.type = 3;
    external.guid = VektuGUID(1, 2, 3, 4);
    external.assetPath = std::string("Assets/") + path;
    return external;
}

// Two objects and two externals in the version's layout.
SerializedFileWriter TwoObjectFile(uint32_t version)
{
    SerializedFileWriter writer(version);
    // Path IDs must be added in ascending order, or the reader refuses the table. The gap between
    // 1 and 7 keeps IDs distinct from indexes.
    writer.AddEntry(StoredObjectEntry(1, "first", 10, {1, 2, 3}));
    writer.AddEntry(StoredObjectEntry(7, "second", 20));
    writer.AddExternal(External("sharedassets0.assets"));
    writer.AddExternal(External("library/vektu default resources"));
    writer.SetUserInformation("made by the tests");
    return writer;
}

// Objects need a matching engine version string, which versions below 7 do not store: such
// files load their objects only as the built-in resources.
int OptionsToLoad(uint32_t version)
{
    return version < kEngineVersionFromVersion ? kTransferBuiltinResources : 0;
}

// Drops the last count bytes of the metadata block, leaving the rest of the file in place.
std::vector<uint8_t> ShortenMetadata(std::vector<uint8_t> bytes, size_t count)
{
    // Header fields are big-endian whatever byte order the metadata uses. The vector is a copy, so
    // callers can shorten the same original repeatedly.
    const uint32_t version = GetBigEndian32(bytes, kHeaderVersion);
    const uint32_t metadataSize = GetBigEndian32(bytes, kHeaderMetadataSize);
    // A count above the stored metadata size would wrap this unsigned subtraction round to a huge
    // value.
    PutBigEndian32(bytes, kHeaderMetadataSize, metadataSize - static_cast<uint32_t>(count));
    // In these versions the metadata block ends the file, so its bytes must go too and the file
    // size must follow, since a size past the container is refused without a message. In later
    // versions the data comes after the metadata, so only the size field shrinks.
    if (version < kMetadataAfterHeaderVersion)
    {
        bytes.resize(bytes.size() - count);
        PutBigEndian32(bytes, kHeaderFileSize, static_cast<uint32_t>(bytes.size()));
    }
    return bytes;
}

TEST_F(SerializedFileHeaderTest, ReadsEveryAcceptedVersionInBothByteOrdersAndIDWidths)
{
    for (uint32_t version : kAcceptedVersions)
        for (bool bigEndian : {false, true})
            for (bool bigIDs : {false, true})
                for (size_t readOffset : {size_t(0), size_t(48)})
                {
                    SCOPED_TRACE("version " + std::to_string(version) + (bigEndian ? " BE" : "") +
                                 (bigIDs ? " 64-bit IDs" : "") + " offset " +
                                 std::to_string(readOffset));
                    SerializedFileWriter writer = TwoObjectFile(version);
                    writer.SetBigEndian(bigEndian);
                    writer.SetBigIDs(bigIDs);
                    LogCapture log;
                    OpenedFile opened =
                        OpenFromMemory(writer.Write(), OptionsToLoad(version), readOffset);
                    ASSERT_NE(opened.file, nullptr);
                    EXPECT_EQ(log.Console(), "");
                    const SerializedFile& file = *opened.file;

                    ASSERT_EQ(file.GetObjects().size(), 2u);
                    const SerializedFile::ObjectInfo& second = file.GetObjects().find(7)->second;
                    EXPECT_EQ(second.classID, ClassID_StoredTestObject);
                    EXPECT_EQ(second.typeID, ClassID_StoredTestObject);
                    // Entry 1 of the writer is the object with path ID 7, so both sides describe
                    // the same object.
                    EXPECT_EQ(second.byteSize,
                              static_cast<int32_t>(writer.GetObjects()[1].data.size()));
                    EXPECT_EQ(file.GetEndianess(), bigEndian ? 1 : 0);
                    // Below version 8 no target platform is read from the file and the reader
                    // reports -2 in its place.
                    EXPECT_EQ(file.GetTargetPlatform(), version >= 8 ? 9 : -2);

                    ASSERT_EQ(file.GetExternalRefs().size(), 2u);
                    const FileIdentifier& external = file.GetExternalRefs()[1];
                    EXPECT_EQ(external.pathName, "library/vektu default resources");
                    const bool hasGUID = version >= kExternalGUIDFromVersion;
                    EXPECT_EQ(external.guid, hasGUID ? VektuGUID(1, 2, 3, 4) : VektuGUID());
                    EXPECT_EQ(external.type, hasGUID ? 3 : 0);
                    EXPECT_EQ(external.assetPath, version >= kExternalAssetPathFromVersion
                                                      ? "Assets/library/vektu default resources"
                                                      : "");
                }
}

TEST_F(SerializedFileHeaderTest, OpensAFileOnDiskAtItsReadOffset)
{
    TemporaryFolder folder;
    // A reader that ignored the read offset would take 0xABABABAB from this filler as the version
    // and fail to open the file.
    std::vector<uint8_t> bytes(32, 0xAB);
    const std::vector<uint8_t> file = TwoObjectFile(9).Write();
    bytes.insert(bytes.end(), file.begin(), file.end());
    ASSERT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(), folder / "container"));

    SerializedFile reader;
    ResourceImageGroup noImages;
    ASSERT_TRUE(reader.InitializeRead(folder / "container", noImages, 7168, 2, 0, 32));
    EXPECT_EQ(reader.GetObjects().size(), 2u);
    EXPECT_EQ(reader.GetPathName(), folder / "container");
    EXPECT_FALSE(reader.IsMemoryStream());
    EXPECT_EQ(reader.GetOptions(), kSerializedFileOpenedOption);
}

// One way to damage a well-formed file: it is first written for the given version, then damage
// edits the bytes in place.
struct SilentRefusal
{
    const char* name;
    uint32_t version;
    std::function<void(std::vector<uint8_t>&)> damage;
};

TEST_F(SerializedFileHeaderTest, RefusesHeadersThatDescribeNoReadableFileWithoutAMessage)
{
    // Limits are tested one step beyond: 19 bytes is one short of the 20-byte header, and b.size()
    // + 1 is one past the container. In version 8 the endianness byte is the first byte of the
    // metadata, which ends the file, so it lies at file size minus metadata size; in version 9 it
    // is in the header. A metadata size of 0 is silent in version 8 but logged as corrupted in
    // version 9.
    const SilentRefusal cases[] = {
        {"19 bytes", 9, [](std::vector<uint8_t>& b) { b.resize(19); }},
        {"version 1", 9, [](std::vector<uint8_t>& b) { PutBigEndian32(b, kHeaderVersion, 1); }},
        {"version 10", 9, [](std::vector<uint8_t>& b) { PutBigEndian32(b, kHeaderVersion, 10); }},
        {"metadata size 0xFFFFFFFF", 9,
         [](std::vector<uint8_t>& b) { PutBigEndian32(b, kHeaderMetadataSize, 0xFFFFFFFF); }},
        {"v9 file size past the container", 9,
         [](std::vector<uint8_t>& b)
         { PutBigEndian32(b, kHeaderFileSize, static_cast<uint32_t>(b.size() + 1)); }},
        {"v9 data offset past the file size", 9,
         [](std::vector<uint8_t>& b)
         { PutBigEndian32(b, kHeaderDataOffset, static_cast<uint32_t>(b.size() + 1)); }},
        {"v9 endianness byte 2", 9, [](std::vector<uint8_t>& b) { b[kHeaderEndianess] = 2; }},
        {"v8 metadata size 0", 8,
         [](std::vector<uint8_t>& b) { PutBigEndian32(b, kHeaderMetadataSize, 0); }},
        {"v8 metadata size past the file size", 8,
         [](std::vector<uint8_t>& b)
         { PutBigEndian32(b, kHeaderMetadataSize, static_cast<uint32_t>(b.size() + 1)); }},
        {"v8 file size past the container", 8,
         [](std::vector<uint8_t>& b)
         { PutBigEndian32(b, kHeaderFileSize, static_cast<uint32_t>(b.size() + 1)); }},
        {"v8 endianness byte 2", 8,
         [](std::vector<uint8_t>& b) { b[b.size() - GetBigEndian32(b, kHeaderMetadataSize)] = 2; }},
        {"v0 file size 4 GiB", 0,
         [](std::vector<uint8_t>& b) { PutBigEndian32(b, kHeaderFileSize, 0xFFFFFFFF); }},
    };
    for (const SilentRefusal& refusal : cases)
    {
        SCOPED_TRACE(refusal.name);
        std::vector<uint8_t> bytes = TwoObjectFile(refusal.version).Write();
        refusal.damage(bytes);
        LogCapture log;
        EXPECT_EQ(OpenFromMemory(bytes).file, nullptr);
        EXPECT_EQ(log.Console(), "");
    }
}

TEST_F(SerializedFileHeaderTest, AReadOffsetThatLeavesNoRoomForTheHeaderIsRefused)
{
    // Ten bytes cannot hold the 20-byte header of version 9, so the initialisation itself must
    // return false.
    std::vector<uint8_t> bytes(10, 0);
    MemoryBlockFile blocks(bytes, 16);
    SerializedFile file;
    EXPECT_FALSE(file.InitializeMemoryBlocks("memory", blocks.Blocks(), blocks.DataEnd(), 16, 0));
}

TEST_F(SerializedFileHeaderTest, MetadataThatEndsInsideAFixedWidthFieldIsCorrupted)
{
    for (uint32_t version : kAcceptedVersions)
    {
        // Without externals the block ends with the externals count, then the user information
        // (an empty string) where the version stores it.
        SerializedFileWriter writer(version);
        writer.AddEntry(StoredObjectEntry(1, "only", 1));
        const std::vector<uint8_t> bytes = writer.Write();
        // The empty user information is a lone NUL, and a string may also end at the block end.
        // Where it is stored, cut 1 still opens and cut 2 damages the four-byte externals count;
        // where it is not, cut 1 already damages the count.
        const size_t trailingString = version >= kUserInformationFromVersion ? 1 : 0;
        const size_t blockSize = GetBigEndian32(bytes, kHeaderMetadataSize);
        // Leaves at least one byte, because an empty block is another case: version 8 refuses a
        // metadata size of 0 silently.
        for (size_t cut = 1; cut < blockSize; ++cut)
        {
            SCOPED_TRACE("version " + std::to_string(version) + " cut " + std::to_string(cut));
            LogCapture log;
            OpenedFile opened = OpenFromMemory(ShortenMetadata(bytes, cut), OptionsToLoad(version));
            if (cut <= trailingString)
            {
                EXPECT_NE(opened.file, nullptr);
                continue;
            }
            EXPECT_EQ(opened.file, nullptr);
            EXPECT_TRUE(log.Contains(kCorrupted));
        }
    }
}

TEST_F(SerializedFileHeaderTest, Version9MetadataMustLieInsideTheFile)
{
    // Both sizes are logged as corrupted, unlike 0xFFFFFFFF, which is refused silently. 0x7FFFFFFF
    // is the largest size that is still positive as a signed 32-bit number.
    for (uint32_t size : {0u, 0x7FFFFFFFu})
    {
        SCOPED_TRACE(size);
        std::vector<uint8_t> bytes = TwoObjectFile(9).Write();
        PutBigEndian32(bytes, kHeaderMetadataSize, size);
        LogCapture log;
        EXPECT_EQ(OpenFromMemory(bytes).file, nullptr);
        EXPECT_TRUE(log.Contains(kCorrupted));
    }
}

TEST_F(SerializedFileHeaderTest, AnEmptyDataRegionAtTheFileEndIsAccepted)
{
    // With no objects the data region is empty and starts at the file size. That limit is
    // inclusive: an offset one byte larger is refused silently.
    SerializedFileWriter writer(9);
    std::vector<uint8_t> bytes = writer.Write();
    EXPECT_EQ(GetBigEndian32(bytes, kHeaderDataOffset), bytes.size());
    OpenedFile opened = OpenFromMemory(bytes);
    ASSERT_NE(opened.file, nullptr);
    EXPECT_TRUE(opened.file->GetObjects().empty());
}

TEST_F(SerializedFileHeaderTest, ADataOffsetInsideTheHeaderOrTheMetadataIsCorrupted)
{
    const std::vector<uint8_t> written = TwoObjectFile(9).Write();
    const uint32_t metadataEnd = 20 + GetBigEndian32(written, kHeaderMetadataSize);
    struct OffsetCase
    {
        uint32_t dataOffset;
        bool accepted;
    };
    // 19 is the last header byte, 20 the first metadata byte and metadataEnd - 1 the last one.
    // From metadataEnd on nothing overlaps, and since object starts count from the data offset,
    // moving it back keeps both objects inside the file.
    const OffsetCase cases[] = {
        {0, false},          {19, false},
        {20, false},         {metadataEnd - 1, false},
        {metadataEnd, true}, {GetBigEndian32(written, kHeaderDataOffset), true},
    };
    for (const OffsetCase& test : cases)
    {
        SCOPED_TRACE(test.dataOffset);
        std::vector<uint8_t> bytes = written;
        PutBigEndian32(bytes, kHeaderDataOffset, test.dataOffset);
        LogCapture log;
        OpenedFile opened = OpenFromMemory(bytes);
        EXPECT_EQ(opened.file != nullptr, test.accepted);
        EXPECT_EQ(log.Contains(kCorrupted), !test.accepted);
    }
    // At a read offset inside a container the data offset still counts from the file's start.
    std::vector<uint8_t> bytes = written;
    // This is the smallest accepted offset. If the 48 were added to the metadata end alone, the
    // data offset would seem too small and be refused.
    PutBigEndian32(bytes, kHeaderDataOffset, metadataEnd);
    EXPECT_NE(OpenFromMemory(bytes, 0, 48).file, nullptr);
}

// One object table to check. Unlike SilentRefusal, arrange works on the writer before anything is
// written, so the header stays consistent.
struct TableCase
{
    const char* name;
    uint32_t version;
    std::function<void(SerializedFileWriter&)> arrange;
    bool accepted;
};

// Zeros are enough as data because opening a file checks the table without reading the objects.
SerializedFileWriter::ObjectEntry RawEntry(int64_t pathID, size_t size = 8)
{
    SerializedFileWriter::ObjectEntry entry;
    entry.pathID = pathID;
    entry.classID = ClassID_StoredTestObject;
    entry.data.assign(size, 0);
    return entry;
}

// Changes the place recorded in the table but not entry.data, so the two can disagree.
// std::nullopt forces no value for that field.
SerializedFileWriter::ObjectEntry WithStoredPlace(SerializedFileWriter::ObjectEntry entry,
                                                  std::optional<uint32_t> start,
                                                  std::optional<uint32_t> size)
{
    entry.storedByteStart = start;
    entry.storedByteSize = size;
    return entry;
}

TEST_F(SerializedFileHeaderTest, ChecksEveryObjectTableEntry)
{
    // Version 9 counts starts from the data offset, so start 0 with size 8 just fills an 8-byte
    // region and size 9 passes its end. Version 8 counts from the start of the file: 32 + 8 = 40
    // is where the data ends and the metadata begins. 0x80000000 is negative as a signed 32-bit
    // number. In the overflow case the sum is 0xFFFFFFE0, or -32 in signed 32 bits, which a plain
    // check of the end against the size would let through.
    const TableCase cases[] = {
        {"object ending at the data end", 9,
         [](SerializedFileWriter& w) { w.AddEntry(WithStoredPlace(RawEntry(1, 8), 0, 8)); }, true},
        {"object one byte past the data end", 9,
         [](SerializedFileWriter& w) { w.AddEntry(WithStoredPlace(RawEntry(1, 8), 0, 9)); }, false},
        {"v8 object ending at the data end", 8,
         [](SerializedFileWriter& w) { w.AddEntry(WithStoredPlace(RawEntry(1, 8), 32, 8)); }, true},
        {"v8 object reaching into the metadata", 8,
         [](SerializedFileWriter& w) { w.AddEntry(WithStoredPlace(RawEntry(1, 8), 32, 9)); },
         false},
        {"negative start", 9,
         [](SerializedFileWriter& w)
         { w.AddEntry(WithStoredPlace(RawEntry(1), 0x80000000u, std::nullopt)); },
         false},
        {"negative size", 9,
         [](SerializedFileWriter& w)
         { w.AddEntry(WithStoredPlace(RawEntry(1), std::nullopt, 0x80000000u)); },
         false},
        {"end that overflows", 9,
         [](SerializedFileWriter& w)
         { w.AddEntry(WithStoredPlace(RawEntry(1), 0x7FFFFFF0u, 0x7FFFFFF0u)); },
         false},
        {"unsorted path IDs", 9,
         [](SerializedFileWriter& w)
         {
             w.AddEntry(RawEntry(2));
             w.AddEntry(RawEntry(1));
         },
         false},
        {"repeated path ID", 9,
         [](SerializedFileWriter& w)
         {
             w.AddEntry(RawEntry(3));
             w.AddEntry(RawEntry(3));
         },
         false},
        {"negative path IDs in order", 9,
         [](SerializedFileWriter& w)
         {
             w.AddEntry(RawEntry(-5));
             w.AddEntry(RawEntry(-1));
         },
         true},
        {"64-bit path ID beyond 32 bits", 9,
         [](SerializedFileWriter& w)
         {
             w.SetBigIDs(true);
             w.AddEntry(RawEntry(0x0000000100000005));
         },
         true},
        {"64-bit path IDs that keep the same low 32 bits", 9,
         [](SerializedFileWriter& w)
         {
             w.SetBigIDs(true);
             // Different as 64-bit numbers, but both are kept as 5 and so count as repeated.
             w.AddEntry(RawEntry(0x0000000100000005));
             w.AddEntry(RawEntry(0x0000000200000005));
         },
         false},
        {"64-bit path IDs whose low 32 bits descend", 9,
         [](SerializedFileWriter& w)
         {
             w.SetBigIDs(true);
             // These ascend as 64-bit numbers, but the kept IDs are 7 and then 5, and the order
             // applies to the kept ones.
             w.AddEntry(RawEntry(7));
             w.AddEntry(RawEntry(0x0000000100000005));
         },
         false},
        {"64-bit negative path ID", 9,
         [](SerializedFileWriter& w)
         {
             w.SetBigIDs(true);
             w.AddEntry(RawEntry(-3));
         },
         true},
        {"64-bit path ID at the 32-bit maximum", 9,
         [](SerializedFileWriter& w)
         {
             w.SetBigIDs(true);
             w.AddEntry(RawEntry(0x7FFFFFFF));
         },
         true},
    };
    for (const TableCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        SerializedFileWriter writer(test.version);
        test.arrange(writer);
        LogCapture log;
        // This option switches off the engine version check, so a refusal here comes from the
        // table.
        OpenedFile opened = OpenFromMemory(writer.Write(), kTransferBuiltinResources);
        EXPECT_EQ(opened.file != nullptr, test.accepted);
        EXPECT_EQ(log.Contains(kCorrupted), !test.accepted);
    }
}

TEST_F(SerializedFileHeaderTest, A64BitPathIDKeepsItsLow32Bits)
{
    struct WideCase
    {
        int64_t stored;
        LocalIdentifierInFileType kept;
    };
    const WideCase cases[] = {
        {0x0000000100000005, 5},
        {0x7FFFFFFF00000003, 3},
        {0x00000000FFFFFFFF, -1},
        {-3, -3},
    };
    for (const WideCase& test : cases)
        for (bool bigEndian : {false, true})
        {
            SCOPED_TRACE(std::to_string(test.stored) + (bigEndian ? " BE" : " LE"));
            SerializedFileWriter writer(9);
            writer.SetBigIDs(true);
            // The low half of an ID comes first in little-endian and last in big-endian. Taking
            // the first four bytes in both orders would turn a big-endian 0x0000000100000005 into
            // 1 instead of 5.
            writer.SetBigEndian(bigEndian);
            writer.AddEntry(StoredObjectEntry(test.stored, "wide", 9));
            OpenedFile opened = OpenFromMemory(writer.Write());
            ASSERT_NE(opened.file, nullptr);
            ASSERT_EQ(opened.file->GetObjects().size(), 1u);
            EXPECT_EQ(opened.file->GetObjects().begin()->first, test.kept);
            EXPECT_EQ(opened.file->GetObjects().begin()->second.byteSize,
                      static_cast<int32_t>(writer.GetObjects()[0].data.size()));
        }
}

// The offset of the object count in a version 9 little-endian file with the default engine
// version: header, version string, target platform, type count, big-ID flag.
const size_t kV9ObjectCountOffset = 20 + sizeof(kSerializedFileEngineVersion) + 4 + 4 + 4;
// Steps back over the 4-byte big-ID flag and the 4-byte type count. It holds only for a file that
// stores no types.
const size_t kV9TypeCountOffset = kV9ObjectCountOffset - 8;
const size_t kV9ObjectEntrySize = 20;

TEST_F(SerializedFileHeaderTest, CountsThatCannotBeHonouredAreCorrupted)
{
    struct CountCase
    {
        const char* name;
        size_t offset;
        int32_t count;
    };
    // The count takes 4 bytes and the two entries of TwoObjectFile 20 each, so this lies 44 bytes
    // after the object count.
    const size_t externalsCountOffset = kV9ObjectCountOffset + 4 + 2 * kV9ObjectEntrySize;
    const CountCase cases[] = {
        {"negative object count", kV9ObjectCountOffset, -1},
        {"huge object count", kV9ObjectCountOffset, 0x7FFFFFFF},
        {"negative externals count", externalsCountOffset, -2},
        {"huge externals count", externalsCountOffset, 0x7FFFFFFF},
    };
    for (const CountCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        std::vector<uint8_t> bytes = TwoObjectFile(9).Write();
        // The metadata is little-endian here, unlike the header fields, which the other tests
        // patch as big-endian.
        PutLittleEndian<int32_t>(bytes, test.offset, test.count);
        LogCapture log;
        EXPECT_EQ(OpenFromMemory(bytes).file, nullptr);
        EXPECT_TRUE(log.Contains(kCorrupted));
    }
}

TEST_F(SerializedFileHeaderTest, RefusesFilesForAnotherTargetPlatform)
{
    SerializedFileWriter writer = TwoObjectFile(9);
    writer.SetTargetPlatform(5);
    LogCapture log;
    EXPECT_EQ(OpenFromMemory(writer.Write()).file, nullptr);
    EXPECT_TRUE(log.Contains("The file can not be loaded because it was created for another "
                             "build target that is not compatible with this platform.\nPlease "
                             "make sure to build asset bundles using the build target platform "
                             "that it is used by.\nFile's Build target is: 5\n"));
    EXPECT_TRUE(log.Contains(kCorrupted));
}

TEST_F(SerializedFileHeaderTest, ChecksTheEngineVersionOfFilesWithObjects)
{
    struct VersionCase
    {
        const char* version;
        bool withObjects;
        int options;
        bool accepted;
    };
    // A number after a line break decides alone: with 1 the text before it may be anything, with 2
    // the file is refused although 3.5.2f2 matches. Without a line break the text must equal
    // 3.5.2f2. A file without objects skips the check, and so does one opened with
    // kTransferBuiltinResources.
    const VersionCase cases[] = {
        {"3.5.2f2", true, 0, true},
        {"any text\n1", true, 0, true},
        {"3.5.2f1", true, 0, false},
        {"3.5.2f2\n2", true, 0, false},
        {"", true, 0, false},
        {"3.5.2f1", false, 0, true},
        {"3.5.2f1", true, kTransferBuiltinResources, true},
    };
    for (const VersionCase& test : cases)
    {
        SCOPED_TRACE(std::string(test.version) + (test.withObjects ? " with objects" : ""));
        SerializedFileWriter writer(9);
        writer.SetEngineVersion(test.version);
        if (test.withObjects)
            writer.AddEntry(StoredObjectEntry(1, "object", 1));
        LogCapture log;
        OpenedFile opened = OpenFromMemory(writer.Write(), test.options);
        EXPECT_EQ(opened.file != nullptr, test.accepted);
        const std::string message = std::string("Invalid serialized file version. File: "
                                                "\"none\". Expected version: 3.5.2f2. Actual "
                                                "version: ") +
                                    test.version + ".";
        EXPECT_EQ(log.Contains(message), !test.accepted);
        EXPECT_EQ(log.Contains(kCorrupted), !test.accepted);
    }
}

TEST_F(SerializedFileHeaderTest, StoredTypeTreesAreWarnedAboutAndTheFileRefused)
{
    std::vector<uint8_t> bytes = TwoObjectFile(9).Write();
    // Only the count is raised and no type record is inserted, so the warning is triggered by the
    // count alone.
    PutLittleEndian<int32_t>(bytes, kV9TypeCountOffset, 1);
    LogCapture log;
    EXPECT_EQ(OpenFromMemory(bytes).file, nullptr);
    EXPECT_TRUE(log.Contains(
        "Serialized file contains typetree's but the target can't use them. Will ignore "
        "typetrees."));
    EXPECT_TRUE(log.Contains(kCorrupted));
}

TEST_F(SerializedFileHeaderTest, AStringWithoutItsNulEndsAtTheBlockEnd)
{
    // Without objects the engine version check does not apply, so this version opens without any
    // options.
    SerializedFileWriter writer(4);
    writer.AddExternal(External("last/path"));
    // Version 4 ends with the last external's path; drop its NUL.
    OpenedFile opened = OpenFromMemory(ShortenMetadata(writer.Write(), 1));
    ASSERT_NE(opened.file, nullptr);
    EXPECT_EQ(opened.file->GetExternalRefs()[0].pathName, "last/path");
}
} // namespace
