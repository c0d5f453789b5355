/*
 * Checks the containers StreamContainerWriter builds by reading them back with a small parser of
 * their own. ThreeLevels sets up the writer nearly all tests start from, Reader and ReadDirectory
 * take the header and the payload's directory apart, and compressed payloads are decoded first.
 * The sound containers are checked for header fields, file alignment and level ends. The damaged
 * ones are compared with a sound container from the same setup, to show that a damage changes what
 * it names while the reported levels stay true.
 */
#include "Tools/StreamContainerWriter/LzmaClassicCoder.h"
#include "Tools/StreamContainerWriter/SampleContent.h"
#include "Tools/StreamContainerWriter/StreamContainerWriter.h"

#include <lzma/LzmaDec.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace
{
// Reads the container's records independently of the engine's parser.
class Reader
{
public:
    // Holds a reference, so the bytes must outlive the reader. Positions are checked by at(), so a
    // container that is too short throws and fails the test instead of being read past its end.
    Reader(const std::vector<uint8_t>& bytes, size_t position = 0)
        : m_Bytes(bytes)
        , m_Position(position)
    {
    }
    uint32_t U32()
    {
        // Collects the bytes from the highest to the lowest: 00 00 03 E9 reads as 1001.
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = value << 8 | m_Bytes.at(m_Position++);
        return value;
    }
    std::string String()
    {
        std::string text;
        while (m_Bytes.at(m_Position) != 0)
            text.push_back(static_cast<char>(m_Bytes[m_Position++]));
        ++m_Position;
        return text;
    }
    size_t Position() const { return m_Position; }

private:
    const std::vector<uint8_t>& m_Bytes;
    size_t m_Position;
};

struct Entry
{
    std::string name;
    uint32_t offset;
    uint32_t size;
};

// The payload starts with a 32-bit file count, followed by the name, offset and size of each file.
// The offsets count from the start of the payload.
std::vector<Entry> ReadDirectory(const std::vector<uint8_t>& payload)
{
    Reader reader(payload);
    std::vector<Entry> entries(reader.U32());
    for (Entry& entry : entries)
    {
        entry.name = reader.String();
        entry.offset = reader.U32();
        entry.size = reader.U32();
    }
    return entries;
}

// Returns what follows the header, still compressed in a VektuWeb container. The header must be
// complete, so this cannot serve a container truncated inside it.
std::vector<uint8_t> Payload(const StreamContainerWriter::Container& container)
{
    return std::vector<uint8_t>(container.bytes.begin() + container.headerSize,
                                container.bytes.end());
}

// Three levels: two files, none, one; file sizes that leave the files unaligned if packed.
StreamContainerWriter ThreeLevels(bool compressed, uint32_t version = 3)
{
    // The seeds 1, 2 and 3 follow the order of the files, which lets the payload test rebuild each
    // file's content from its index.
    StreamContainerWriter writer(compressed, version);
    writer.AddFile("CustomAssetBundle-a", SampleContent(1001, 1));
    writer.AddFile("b", SampleContent(30, 2));
    writer.EndLevel();
    writer.EndLevel();
    writer.AddFile("c.resS", SampleContent(120000, 3));
    writer.EndLevel();
    writer.SetLevelsBeforeLoadable(2);
    return writer;
}

struct KindAndVersion
{
    bool compressed;
    uint32_t version;
};

class StreamContainerWriterVersions : public testing::TestWithParam<KindAndVersion>
{
};

// Reads the fields one after another without fixed offsets, so a field of the wrong length also
// upsets the checks of those behind it.
TEST_P(StreamContainerWriterVersions, WritesTheHeaderFieldsOfItsVersion)
{
    StreamContainerWriter writer = ThreeLevels(GetParam().compressed, GetParam().version);
    writer.SetTexts("first", "second text");
    writer.SetUninterpretedValue(0xA1B2C3D4);
    // The extra bytes have no field of their own; they show only as a header size 7 past the last
    // field read.
    writer.SetExtraHeaderBytes(7);
    const StreamContainerWriter::Container container = writer.Write();

    Reader reader(container.bytes);
    EXPECT_EQ(GetParam().compressed ? "VektuWeb" : "VektuRaw", reader.String());
    EXPECT_EQ(GetParam().version, reader.U32());
    EXPECT_EQ("first", reader.String());
    EXPECT_EQ("second text", reader.String());
    EXPECT_EQ(0xA1B2C3D4u, reader.U32());
    EXPECT_EQ(container.headerSize, reader.U32());
    EXPECT_EQ(2u, reader.U32());
    ASSERT_EQ(3u, reader.U32());
    for (const StreamContainerWriter::Level& level : container.levels)
    {
        EXPECT_EQ(level.storedEnd, reader.U32());
        EXPECT_EQ(level.decodedEnd, reader.U32());
    }
    // Version 2 appends the complete size and version 3 the directory size after it, so the header
    // grows by four bytes with each version.
    if (GetParam().version >= 2)
    {
        EXPECT_EQ(container.bytes.size(), reader.U32());
    }
    if (GetParam().version >= 3)
    {
        EXPECT_EQ(container.directorySize, reader.U32());
    }
    EXPECT_EQ(container.headerSize, reader.Position() + 7);
}

INSTANTIATE_TEST_SUITE_P(StreamContainerWriter, StreamContainerWriterVersions,
                         testing::Values(KindAndVersion{true, 1}, KindAndVersion{true, 2},
                                         KindAndVersion{true, 3}, KindAndVersion{false, 1},
                                         KindAndVersion{false, 2}, KindAndVersion{false, 3}));

// The damage cases rely on these offsets. At 35 and 39 stand the levels before loadable and the
// level count, which puts the first level record at 43.
TEST(StreamContainerWriter, PlainContainersEndTheirFixedFieldsAtByte43)
{
    const StreamContainerWriter::Container container = ThreeLevels(false).Write();
    Reader reader(container.bytes, 43);
    EXPECT_EQ(container.levels[0].storedEnd, reader.U32());
    EXPECT_EQ(container.levels[0].decodedEnd, reader.U32());
    Reader fields(container.bytes, 35);
    EXPECT_EQ(2u, fields.U32());
    EXPECT_EQ(3u, fields.U32());
}

TEST(StreamContainerWriter, PayloadIsTheDirectoryAndTheFilesAtAlignedOffsets)
{
    for (bool compressed : {false, true})
    {
        SCOPED_TRACE(compressed ? "VektuWeb" : "VektuRaw");
        const StreamContainerWriter::Container container = ThreeLevels(compressed).Write();
        const std::vector<uint8_t> decoded =
            compressed ? DecodeLzmaClassic(Payload(container)) : Payload(container);
        ASSERT_EQ(container.decodedPayload, decoded);

        const std::vector<Entry> entries = ReadDirectory(decoded);
        ASSERT_EQ(3u, entries.size());
        const char* const names[] = {"CustomAssetBundle-a", "b", "c.resS"};
        const size_t sizes[] = {1001, 30, 120000};
        for (size_t i = 0; i < entries.size(); ++i)
        {
            EXPECT_EQ(names[i], entries[i].name);
            EXPECT_EQ(container.fileOffsets[i], entries[i].offset);
            EXPECT_EQ(sizes[i], entries[i].size);
            // Files in a compressed container are aligned within the decoded payload. In a plain
            // one they are aligned from the start of the container, so the header counts too and
            // the offset alone may be no multiple of the alignment.
            const size_t base = compressed ? 0 : container.headerSize;
            EXPECT_EQ(0u, (base + entries[i].offset) % StreamContainerWriter::kFileAlignment);
            const std::vector<uint8_t> expected =
                SampleContent(sizes[i], static_cast<uint32_t>(i + 1));
            EXPECT_TRUE(
                std::equal(expected.begin(), expected.end(), decoded.begin() + entries[i].offset));
        }
        EXPECT_EQ(entries[2].offset + entries[2].size, decoded.size());
        EXPECT_GE(entries[0].offset, container.directorySize);
    }
}

TEST(StreamContainerWriter, LevelsEndWithTheirLastFile)
{
    for (bool compressed : {false, true})
    {
        SCOPED_TRACE(compressed ? "VektuWeb" : "VektuRaw");
        const StreamContainerWriter::Container container = ThreeLevels(compressed).Write();
        // The second level has no files, so it repeats the end of the first.
        const uint32_t firstEnd = container.fileOffsets[1] + 30;
        ASSERT_EQ(3u, container.levels.size());
        EXPECT_EQ(firstEnd, container.levels[0].decodedEnd);
        EXPECT_EQ(firstEnd, container.levels[1].decodedEnd);
        EXPECT_EQ(container.decodedPayload.size(), container.levels[2].decodedEnd);
        if (!compressed)
        {
            for (const StreamContainerWriter::Level& level : container.levels)
                EXPECT_EQ(level.decodedEnd, level.storedEnd);
            continue;
        }
        // The stored bytes of a level are enough for a decoder to reach its decoded end.
        const std::vector<uint8_t> payload = Payload(container);
        for (const StreamContainerWriter::Level& level : container.levels)
        {
            ASSERT_LE(level.storedEnd, payload.size());
            // Cuts the payload at the level's stored end. The decoder must need exactly that many
            // bytes to reach the decoded end, so the stored end is neither too early nor later
            // than necessary.
            const std::vector<uint8_t> prefix(payload.begin(), payload.begin() + level.storedEnd);
            EXPECT_EQ(level.storedEnd, LzmaClassicBytesNeeded(prefix, level.decodedEnd));
        }
        EXPECT_LT(container.levels[0].storedEnd, container.levels[2].storedEnd);
    }
}

// One row of the damage test: the damage is set on a fresh writer before it writes, and the check
// then sees the result beside the sound container.
struct DamageCase
{
    const char* name;
    std::function<void(StreamContainerWriter::Damage&)> damage;
    // Checks the damaged container against the sound one.
    std::function<void(const StreamContainerWriter::Container& damaged,
                       const StreamContainerWriter::Container& sound)>
        check;
};

// The offset of the first level record in the header of ThreeLevels with default texts.
const size_t kLevelRecords = 43;

// The fixed offsets hold for a plain version 3 header with default texts: header size at 31,
// levels before loadable at 35, level count at 39, three level records from 43, complete size at
// 67 and directory size at 71, 75 bytes in all. A change to the default texts or to the number of
// levels moves them.
const DamageCase kDamageCases[] = {
    {"signature", [](auto& d) { d.signature = "Elsewhere"; },
     [](auto& damaged, auto& sound)
     {
         EXPECT_EQ("Elsewhere", Reader(damaged.bytes).String());
         // "Elsewhere" has nine letters and "VektuRaw" eight, and the header size follows the
         // longer signature.
         EXPECT_EQ(sound.headerSize + 1, damaged.headerSize);
     }},
    {"header size", [](auto& d) { d.headerSize = 5; },
     [](auto& damaged, auto&) { EXPECT_EQ(5u, Reader(damaged.bytes, 31).U32()); }},
    {"levels before loadable", [](auto& d) { d.levelsBeforeLoadable = 9; },
     [](auto& damaged, auto&) { EXPECT_EQ(9u, Reader(damaged.bytes, 35).U32()); }},
    {"level records",
     [](auto& d) {
         d.levels = std::vector<StreamContainerWriter::Level>{{0, 0}};
     },
     [](auto& damaged, auto& sound)
     {
         EXPECT_EQ(1u, Reader(damaged.bytes, 39).U32());
         EXPECT_EQ(0u, Reader(damaged.bytes, kLevelRecords).U32());
         // One record in place of three leaves out two of 8 bytes each.
         EXPECT_EQ(sound.headerSize - 16, damaged.headerSize);
     }},
    {"complete size", [](auto& d) { d.completeSize = 77; },
     [](auto& damaged, auto&) { EXPECT_EQ(77u, Reader(damaged.bytes, kLevelRecords + 24).U32()); }},
    {"directory size", [](auto& d) { d.directorySize = 3; },
     [](auto& damaged, auto&) { EXPECT_EQ(3u, Reader(damaged.bytes, kLevelRecords + 28).U32()); }},
    {"stored offset and size",
     [](auto& d)
     {
         // A file keeps its true value where the list holds nullopt or is too short, so only the
         // second offset and the first size change here.
         d.storedOffsets = {std::nullopt, 0x10};
         d.storedSizes = {0xFFFFFFF0};
     },
     [](auto& damaged, auto& sound)
     {
         const std::vector<Entry> entries = ReadDirectory(damaged.decodedPayload);
         EXPECT_EQ(0xFFFFFFF0u, entries[0].size);
         EXPECT_EQ(0x10u, entries[1].offset);
         EXPECT_EQ(sound.fileOffsets[2], entries[2].offset);
         // The directory gives false values, but the container still reports where the files
         // really are.
         EXPECT_EQ(sound.fileOffsets, damaged.fileOffsets);
     }},
    {"reversed directory", [](auto& d) { d.reverseDirectory = true; },
     [](auto& damaged, auto& sound)
     {
         // Only the entries change places. The files stay put, so the first entry carries the
         // third file's offset.
         const std::vector<Entry> entries = ReadDirectory(damaged.decodedPayload);
         EXPECT_EQ("c.resS", entries[0].name);
         EXPECT_EQ(sound.fileOffsets[2], entries[0].offset);
         EXPECT_EQ("CustomAssetBundle-a", entries[2].name);
     }},
    {"truncated", [](auto& d) { d.truncateAt = 50; },
     [](auto& damaged, auto& sound) {
         // Byte 50 lies in the first level record, so the container ends in the middle of its
         // header.
         EXPECT_EQ(std::vector<uint8_t>(sound.bytes.begin(), sound.bytes.begin() + 50),
                   damaged.bytes);
     }},
};

TEST(StreamContainerWriter, DamagedContainersSayWhatTheyAreToldToSay)
{
    const StreamContainerWriter::Container sound = ThreeLevels(false).Write();
    for (const DamageCase& row : kDamageCases)
    {
        SCOPED_TRACE(row.name);
        // A new writer for each row keeps the damage of one row out of the next.
        StreamContainerWriter writer = ThreeLevels(false);
        row.damage(writer.GetDamage());
        const StreamContainerWriter::Container damaged = writer.Write();
        row.check(damaged, sound);
        // The levels stay those of the real payload.
        EXPECT_EQ(sound.levels.size(), damaged.levels.size());
    }
}

TEST(StreamContainerWriter, DamagedLzmaHeadersKeepTheLevelsOfTheSoundStream)
{
    StreamContainerWriter writer = ThreeLevels(true);
    // Has to be written before the damage is set, since both containers come from the same writer
    // and the second Write uses whatever GetDamage() was given.
    const StreamContainerWriter::Container sound = writer.Write();
    StreamContainerWriter::Damage& damage = writer.GetDamage();
    damage.decodedSize = 0x12345678;
    // 225 is one more than the largest valid properties byte, (4 * 5 + 4) * 9 + 8 = 224.
    damage.lzmaProperties = 0xE1;
    damage.dictionarySize = 0xFFFFFFFF;
    damage.breakCodedData = true;
    const StreamContainerWriter::Container damaged = writer.Write();

    const std::vector<uint8_t> payload = Payload(damaged);
    EXPECT_EQ(0xE1, payload[0]);
    // The properties byte is followed by four bytes of dictionary size and eight of decoded size,
    // both little-endian, so 0x12345678 becomes 78 56 34 12 and four zeros.
    EXPECT_EQ((std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12, 0, 0, 0, 0}),
              std::vector<uint8_t>(payload.begin() + 1, payload.begin() + 13));
    // The coded data starts at byte 13. A sound LZMA stream has a zero there, so any other value
    // breaks it.
    EXPECT_NE(0, payload[13]);
    EXPECT_EQ(Payload(sound).size(), payload.size());
    EXPECT_EQ(sound.levels[2].storedEnd, damaged.levels[2].storedEnd);
}

TEST(StreamContainerWriter, WritesItsContainerToAFile)
{
    const std::string path = testing::TempDir() + "StreamContainerWriterTests.container";
    ASSERT_TRUE(ThreeLevels(false).WriteToFile(path));
    FILE* file = fopen(path.c_str(), "rb");
    ASSERT_NE(nullptr, file);
    std::vector<uint8_t> read(1 << 18);
    // The buffer of 262144 bytes has room for more than the container and shrinks to what was
    // read, so missing or surplus bytes in the file fail the comparison.
    read.resize(fread(read.data(), 1, read.size(), file));
    fclose(file);
    remove(path.c_str());
    EXPECT_EQ(ThreeLevels(false).Write().bytes, read);
    // The writer does not create missing folders; it reports the failure.
    EXPECT_FALSE(ThreeLevels(false).WriteToFile(testing::TempDir() + "missing/folder/file"));
}
} // namespace
