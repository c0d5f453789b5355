/*
 * Checks which answer ParseStreamHeader gives for the start of a container, parsed, incomplete or
 * invalid, and which fields it then fills in. StreamContainerWriter builds most inputs: its
 * setters vary a sound header, and GetDamage overrides single values to break one. Too few bytes
 * must give incomplete, while bytes that contradict the format must give invalid, and in neither
 * case may the header be marked valid.
 */
#include "PlatformDependent/CommonWebPlugin/VektuWebStreamHeader.h"
#include "Tests/PlatformDependent/CommonWebPlugin/StreamTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Offers only the first count bytes, as a begin and an end pointer, so a short count imitates a
// download that has stopped there. count must not exceed bytes.size().
int Parse(VektuWebStreamHeader& header, const std::vector<uint8_t>& bytes, size_t count)
{
    return ParseStreamHeader(header, bytes.data(), bytes.data() + count);
}

TEST(VektuWebStreamHeader, EveryTruncatedHeaderIsIncomplete)
{
    for (bool compressed : {false, true})
    {
        for (uint32_t version : {1u, 2u, 3u})
        {
            StreamContainerWriter writer = ContainerWriter(compressed, {{10}, {20}}, version);
            // The extra bytes count towards headerSize, so the loop also covers prefixes that hold
            // every field but not yet the whole header.
            writer.SetExtraHeaderBytes(3);
            const StreamContainerWriter::Container container = writer.Write();
            for (size_t count = 0; count < container.headerSize; ++count)
            {
                VektuWebStreamHeader header;
                EXPECT_EQ(kStreamHeaderIncomplete, Parse(header, container.bytes, count))
                    << "version " << version << ", " << count << " bytes";
                EXPECT_FALSE(header.valid);
            }
        }
    }
}

TEST(VektuWebStreamHeader, ReadsTheFieldsOfEachVersion)
{
    struct Row
    {
        bool compressed;
        uint32_t version;
        size_t extraBytes;
    };
    // Version 7 is higher than the writer's default of 3 and must still be read like version 3;
    // extra bytes must not disturb the fields yet are counted in headerSize.
    const Row rows[] = {{true, 1, 0},  {true, 2, 0},  {true, 3, 0},   {false, 1, 0},
                        {false, 2, 5}, {false, 3, 0}, {true, 3, 100}, {true, 7, 2}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message()
                     << "version " << row.version << " extra " << row.extraBytes);
        StreamContainerWriter writer =
            ContainerWriter(row.compressed, {{10}, {}, {20}}, row.version);
        writer.SetTexts("one", "two");
        writer.SetUninterpretedValue(77);
        writer.SetLevelsBeforeLoadable(2);
        writer.SetExtraHeaderBytes(row.extraBytes);
        const StreamContainerWriter::Container container = writer.Write();

        VektuWebStreamHeader header;
        ASSERT_EQ(kStreamHeaderParsed, Parse(header, container.bytes, container.headerSize));
        EXPECT_TRUE(header.valid);
        EXPECT_EQ(row.compressed, header.compressed);
        EXPECT_EQ(row.version, header.version);
        EXPECT_EQ("one", header.firstText);
        EXPECT_EQ("two", header.secondText);
        EXPECT_EQ(77u, header.uninterpretedValue);
        EXPECT_EQ(container.headerSize, header.headerSize);
        // Version 1 yields a complete size of 0; from version 2 on it is the byte count of the
        // whole container, header included.
        EXPECT_EQ(row.version >= 2 ? container.bytes.size() : 0u, header.completeSize);
        EXPECT_EQ(2u, header.levelsBeforeLoadable);
        ASSERT_EQ(3u, header.levels.size());
        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ(container.levels[i].storedEnd, header.levels[i].storedEnd);
            EXPECT_EQ(container.levels[i].decodedEnd, header.levels[i].decodedEnd);
        }
    }
}

TEST(VektuWebStreamHeader, RefusesWhatIsNoContainerHeader)
{
    struct Row
    {
        const char* name;
        std::function<void(StreamContainerWriter::Damage&)> damage;
    };
    const Row rows[] = {
        {"unknown signature", [](auto& d) { d.signature = "VektuWet"; }},
        {"empty signature", [](auto& d) { d.signature = ""; }},
        {"more levels before loadable than levels", [](auto& d) { d.levelsBeforeLoadable = 3; }},
        {"levels before loadable without levels",
         [](auto& d)
         {
             // Without levels even 1 level before loadable is too many, just as 3 are too many for
             // the two levels of the row above.
             d.levels = std::vector<StreamContainerWriter::Level>();
             d.levelsBeforeLoadable = 1;
         }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        StreamContainerWriter writer = ContainerWriter(true, {{10}, {20}});
        row.damage(writer.GetDamage());
        const StreamContainerWriter::Container container = writer.Write();
        VektuWebStreamHeader header;
        EXPECT_EQ(kStreamHeaderInvalid, Parse(header, container.bytes, container.bytes.size()));
        EXPECT_FALSE(header.valid);
    }
}

TEST(VektuWebStreamHeader, HeaderSizeLargerThanTheBytesIsIncomplete)
{
    StreamContainerWriter writer = ContainerWriter(false, {{10}});
    // 0x30000 is 196608 bytes, more than this container with its single file of 10 bytes holds.
    writer.GetDamage().headerSize = 0x30000;
    const StreamContainerWriter::Container container = writer.Write();
    VektuWebStreamHeader header;
    EXPECT_EQ(kStreamHeaderIncomplete, Parse(header, container.bytes, container.bytes.size()));
}

TEST(VektuWebStreamHeader, ClaimedLevelCountBeyondTheBytesIsIncomplete)
{
    // 0xFFFFFFFF levels are claimed; none of them is read into memory.
    std::vector<uint8_t> bytes = {'V', 'e', 'k', 't', 'u', 'R',  'a',  'w',  0,   0, 0,
                                  0,   3,   0,   0,   0,   0,    0,    0,    0,   0, 0,
                                  0,   0,   0,   0,   0,   0xFF, 0xFF, 0xFF, 0xFF};
    // A level record takes 8 bytes, so the 969 bytes after the 31 written ones hold at most 121
    // records, far short of the claimed 4294967295.
    bytes.resize(1000, 0);
    VektuWebStreamHeader header;
    EXPECT_EQ(kStreamHeaderIncomplete, Parse(header, bytes, bytes.size()));
    EXPECT_TRUE(header.levels.empty());
}
} // namespace
