/*
 * Feeds container payloads to the two in-memory file streams, one decoding LZMA and one storing
 * plain bytes, and checks which files they list and which errors they keep. Most cases are written
 * once with a compressed flag and run by a pair of short tests. A container is built, its payload
 * is fed without the header, and LoadFiles then turns the stored blocks into a file list. The
 * remaining tests cover what only one stream has: LZMA header errors and memory use, or the
 * announced total size and running out of blocks.
 */
#include "PlatformDependent/CommonWebPlugin/CompressedFileStreamMemory.h"
#include "PlatformDependent/CommonWebPlugin/UncompressedFileStream.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Tests/PlatformDependent/CommonWebPlugin/StreamTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

namespace
{
const char* const kMemoryFileStreamDirectoryError =
    "Invalid Vektu Web File (Can't read Directory).";

// The memory stream a container's header asks for, as the web stream makes it.
std::unique_ptr<FileStream> MemoryStreamFor(bool compressed,
                                            const StreamContainerWriter::Container& container)
{
    if (compressed)
        return std::make_unique<CompressedFileStreamMemory>();
    auto plain = std::make_unique<UncompressedFileStream>();
    // Only the plain stream is told its size beforehand. The header is taken off because the
    // stream is fed the payload alone.
    plain->SetTotalSize(static_cast<int64_t>(container.bytes.size()) - container.headerSize);
    return plain;
}

// Files that end inside the first block, cross the block edge and end in the second.
const LevelFiles kThreeFiles = {{50000, 150000}, {10}};
// The sizes of kThreeFiles in one flat row, so that the index matches the file number across
// levels.
const size_t kThreeFileSizes[] = {50000, 150000, 10};

// Compares the list with the processed byte count after each step, so a file listed too early
// fails just like one listed too late. In the plain stream, one step of 32768 bytes cannot
// complete file 0, which needs at least 50000, and six steps (196608) cannot complete file 1,
// which ends at 200000 or later.
void ListsEachFileOnceItIsComplete(bool compressed)
{
    const StreamContainerWriter::Container container =
        ContainerWriter(compressed, kThreeFiles).Write();
    std::unique_ptr<FileStream> stream = MemoryStreamFor(compressed, container);
    FeedMemoryStream(
        *stream, PayloadOf(container), 0x8000,
        [&](FileStream& fed)
        {
            size_t complete = 0;
            // Files lie in the payload in order, so counting can stop at the first one whose end
            // has not been reached.
            while (complete < 3 && container.fileOffsets[complete] + kThreeFileSizes[complete] <=
                                       static_cast<size_t>(fed.GetProcessedBytes()))
                ++complete;
            EXPECT_EQ(complete, fed.GetFiles().size()) << fed.GetProcessedBytes() << " bytes";
        });
    ASSERT_FALSE(stream->HasError()) << stream->GetError();
    EXPECT_EQ(stream->GetTotalSize(), stream->GetProcessedBytes());
    ASSERT_EQ(3u, stream->GetFiles().size());
    for (size_t i = 0; i < 3; ++i)
    {
        const FileStream::Data& file = stream->GetFiles()[i];
        EXPECT_EQ("file" + std::to_string(i), file.name);
        EXPECT_EQ(static_cast<int>(container.fileOffsets[i]), file.offset);
        EXPECT_EQ(ExpectedFileBytes(i, kThreeFileSizes[i]), ReadListedFile(file));
    }
}

// A directory of 1200 entries with long names takes more than the first block.
void NeverLoadsADirectoryLongerThanOneBlock(bool compressed)
{
    // The names alone take 1200 * 90 bytes plus 3690 digits, 111690 in all, which is more than a
    // block of 102400.
    StreamContainerWriter writer(compressed);
    for (int i = 0; i < 1200; ++i)
        writer.AddFile(std::string(90, 'n') + std::to_string(i), {1});
    writer.EndLevel();
    const StreamContainerWriter::Container container = writer.Write();
    ASSERT_GT(container.directorySize, 102400u);
    std::unique_ptr<FileStream> stream = MemoryStreamFor(compressed, container);
    FeedMemoryStream(*stream, PayloadOf(container), 0x20000);

    // The clearing call comes first to show that it fails without leaving an error. The second
    // call fails the same way but keeps the message.
    EXPECT_FALSE(LoadMemoryFiles(*stream, true));
    EXPECT_FALSE(stream->HasError());
    EXPECT_FALSE(LoadMemoryFiles(*stream, false));
    EXPECT_EQ(kMemoryFileStreamDirectoryError, stream->GetError());
    EXPECT_TRUE(stream->GetFiles().empty());
}

// Entries that would make a reader leave the payload's blocks.
void RefusesEntriesOutsideThePayload(bool compressed)
{
    // An empty optional leaves the value that the writer computes itself.
    struct Row
    {
        const char* name;
        std::optional<uint32_t> offset;
        std::optional<uint32_t> size;
    };
    // In the first row, 0x7FFFFFF0 plus the 200 bytes of the file passes the largest signed 32-bit
    // value. In the last, 0x100 + 0xFFFFFF80 is 0x100000080, which 32 bits cut to 0x80, so a check
    // of the end alone would accept it.
    const Row rows[] = {
        {"offset past the end", 0x7FFFFFF0, std::nullopt},
        {"size past the end", std::nullopt, 0x01000000},
        {"end wraps around before the offset", 0x100, 0xFFFFFF80},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        StreamContainerWriter writer = ContainerWriter(compressed, {{100, 200}});
        // The leading empty entry keeps the first file correct; only the second is damaged.
        writer.GetDamage().storedOffsets = {std::nullopt, row.offset};
        writer.GetDamage().storedSizes = {std::nullopt, row.size};
        const StreamContainerWriter::Container container = writer.Write();
        std::unique_ptr<FileStream> stream = MemoryStreamFor(compressed, container);
        FeedMemoryStream(*stream, PayloadOf(container), 0x20000);

        EXPECT_FALSE(LoadMemoryFiles(*stream, false));
        EXPECT_EQ(kMemoryFileStreamDirectoryError, stream->GetError());
        // One bad entry rejects the whole directory, so the correct first file is not listed
        // either.
        EXPECT_TRUE(stream->GetFiles().empty());
    }
}

TEST(CompressedFileStreamMemory, ListsEachFileOnceItIsComplete)
{
    ListsEachFileOnceItIsComplete(true);
}

TEST(UncompressedFileStream, ListsEachFileOnceItIsComplete)
{
    ListsEachFileOnceItIsComplete(false);
}

TEST(CompressedFileStreamMemory, NeverLoadsADirectoryLongerThanOneBlock)
{
    NeverLoadsADirectoryLongerThanOneBlock(true);
}

TEST(UncompressedFileStream, NeverLoadsADirectoryLongerThanOneBlock)
{
    NeverLoadsADirectoryLongerThanOneBlock(false);
}

TEST(CompressedFileStreamMemory, RefusesEntriesOutsideThePayload)
{
    RefusesEntriesOutsideThePayload(true);
}

TEST(UncompressedFileStream, RefusesEntriesOutsideThePayload)
{
    RefusesEntriesOutsideThePayload(false);
}

TEST(CompressedFileStreamMemory, ReportsEveryLzmaError)
{
    struct Row
    {
        const char* name;
        // Receives the header size because truncateAt counts from the start of the container,
        // while the error message counts payload bytes.
        std::function<void(StreamContainerWriter::Damage&, size_t headerSize)> damage;
        std::string error;
    };
    const Row rows[] = {
        {"a 12-byte payload", [](auto& d, size_t headerSize) { d.truncateAt = headerSize + 12; },
         "Invalid Vektu Web File (LZMA header to short, got 12, needed 13)."},
        {"rejected properties", [](auto& d, size_t) { d.lzmaProperties = 0xE1; },
         "Invalid Vektu Web File (Couldn't Decode LZMA Header, Error 4, props: e100000100)"},
        {"a decoded size beyond 31 bits", [](auto& d, size_t) { d.decodedSize = 0x80000000; },
         "Invalid Vektu Web File (Couldn't Decode LZMA Header, Error 4, props: 5d00000100)"},
        {"corrupted coded data", [](auto& d, size_t) { d.breakCodedData = true; },
         "Invalid Vektu Web File (Decompression Failure)."},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        StreamContainerWriter writer = ContainerWriter(true, {{300}});
        // Fixes the dictionary size so that the messages are predictable. The five property bytes
        // are printed in order, and 0x10000 in little-endian form gives the 00000100 after e1 or
        // 5d.
        writer.GetDamage().dictionarySize = 0x10000;
        // The first Write only supplies the header size. The damage is set afterwards and takes
        // effect in the second Write.
        row.damage(writer.GetDamage(), writer.Write().headerSize);
        const StreamContainerWriter::Container container = writer.Write();

        CompressedFileStreamMemory stream;
        const std::vector<uint8_t> payload = PayloadOf(container);
        stream.Feed(payload.data(), static_cast<int>(payload.size()));
        EXPECT_EQ(row.error, stream.GetError());
        // Nothing more is decoded once the error is set.
        const int processed = stream.GetProcessedBytes();
        // For the 12-byte payload this makes 24 bytes in total, more than the 13 a header needs,
        // and still the first error has to stand.
        stream.Feed(payload.data(), static_cast<int>(payload.size()));
        EXPECT_EQ(processed, stream.GetProcessedBytes());
        EXPECT_EQ(row.error, stream.GetError());
    }
}

TEST(CompressedFileStreamMemory, AllocatesForTheDecodedBytesNotForTheClaimedSizes)
{
    // The header claims a decoded size of 2 GiB and a 4 GiB dictionary for 300 KB of data.
    StreamContainerWriter writer = ContainerWriter(true, {{300000}});
    // The largest size that fits in 31 bits, one below the 0x80000000 that the error test sees
    // rejected, so decoding goes ahead.
    writer.GetDamage().decodedSize = 0x7FFFFFFF;
    writer.GetDamage().dictionarySize = 0xFFFFFFFF;
    const StreamContainerWriter::Container container = writer.Write();
    const std::vector<uint8_t> payload = PayloadOf(container);

    BaseAllocator& allocator = *GetMemoryManager().GetAllocator(kMemFile);
    // Taken before the stream exists, so that the difference includes everything the stream
    // allocates under this label.
    const size_t before = allocator.GetAllocatedMemorySize();
    CompressedFileStreamMemory stream;
    stream.Feed(payload.data(), static_cast<int>(payload.size()));
    const size_t grown = allocator.GetAllocatedMemorySize() - before;

    EXPECT_FALSE(stream.HasError()) << stream.GetError();
    EXPECT_EQ(static_cast<int>(container.decodedPayload.size()), stream.GetProcessedBytes());
    // 4 MiB leaves ample room for 300000 decoded bytes, yet is far below either claimed size.
    EXPECT_LT(grown, size_t{4} << 20);
    // Loading works although the claimed decoded size was never reached.
    EXPECT_TRUE(stream.LoadFiles(false));
    ASSERT_EQ(1u, stream.GetFiles().size());
    EXPECT_EQ(ExpectedFileBytes(0, 300000), ReadListedFile(stream.GetFiles()[0]));
}

TEST(UncompressedFileStream, OverflowIsLoggedStoresNothingAndKeepsEarlierBytes)
{
    const StreamContainerWriter::Container container =
        ContainerWriter(false, {{100}, {400}}).Write();
    const std::vector<uint8_t> payload = PayloadOf(container);
    const int totalSize = static_cast<int>(payload.size());
    UncompressedFileStream stream;
    stream.SetTotalSize(totalSize);
    // Holds back one byte, so the next two bytes go one past the total.
    stream.Feed(payload.data(), totalSize - 1);

    LogCapture log;
    const unsigned char extra[2] = {0xEE, 0xEE};
    // The first of these bytes would still fit, but the piece is refused as a whole. The processed
    // count grows by both bytes all the same, so it no longer tells how much is stored.
    stream.Feed(extra, 2);
    EXPECT_TRUE(log.Contains("Processing more than expected, " + std::to_string(totalSize + 1) +
                             " < " + std::to_string(totalSize)));
    EXPECT_EQ(totalSize + 1, stream.GetProcessedBytes());
    EXPECT_FALSE(stream.HasError());

    // The second file's last byte never arrived: only the first is listed, and it is intact.
    EXPECT_TRUE(stream.LoadFiles(false));
    ASSERT_EQ(1u, stream.GetFiles().size());
    EXPECT_EQ(ExpectedFileBytes(0, 100), ReadListedFile(stream.GetFiles()[0]));
}

TEST(UncompressedFileStream, NegativeTotalSizeOverflowsAtOnceWithoutBlocks)
{
    const StreamContainerWriter::Container container = ContainerWriter(false, {{40}}).Write();
    const std::vector<uint8_t> payload = PayloadOf(container);
    UncompressedFileStream stream;
    // The value that the formula in MemoryStreamFor gives for a container of zero bytes.
    stream.SetTotalSize(-static_cast<int64_t>(container.headerSize));
    LogCapture log;
    stream.Feed(payload.data(), static_cast<int>(payload.size()));
    EXPECT_TRUE(log.Contains("Processing more than expected"));
    EXPECT_FALSE(stream.LoadFiles(true));
    EXPECT_FALSE(stream.HasError());
}

// Limits the address space to a little more than is in use, then feeds a plain stream of 1 GiB
// until its blocks run out. The exit code: 0 when the stream failed with the block message and
// counts no byte it could not store.
int FeedUntilBlocksRunOut()
{
    // Static and filled before the address space is measured, so the chunk counts as memory
    // already in use.
    static std::vector<unsigned char> chunk(1 << 20, 0x5A);
    UncompressedFileStream stream;
    stream.SetTotalSize(1 << 30);
    long pages = 0;
    FILE* statm = fopen("/proc/self/statm", "r");
    // Exit code 2 separates a failed measurement from a stream that behaved wrongly, which gives
    // 1.
    if (statm == nullptr || fscanf(statm, "%ld", &pages) != 1)
        return 2;
    fclose(statm);
    // The first number in statm is the program's total size in pages. The extra 16 MiB hold about
    // 163 blocks of 102400 bytes, while 1 GiB needs 10486, so the blocks run out long before the
    // loop ends.
    const rlim_t limit = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + (16 << 20);
    const rlimit address = {limit, limit};
    // The limit stays on the process for good, which is why this function runs only in the child
    // of a death test.
    setrlimit(RLIMIT_AS, &address);
    int fed = 0;
    while (!stream.HasError() && fed < (1 << 30))
    {
        stream.Feed(chunk.data(), static_cast<int>(chunk.size()));
        fed += static_cast<int>(chunk.size());
    }
    // The message is read before LoadFiles(true) below, which is asked to clear errors.
    const bool refused =
        stream.GetError() == "Could not allocate small decompress buffer block (size 102400)";
    const bool stopped = stream.GetProcessedBytes() < fed && stream.LoadFiles(true) == false;
    return refused && stopped ? 0 : 1;
}

TEST(UncompressedFileStreamDeathTest, StoresNothingThroughABlockItCouldNotAllocate)
{
    // The threadsafe style starts the test program anew for the child instead of going on from a
    // plain fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // With _exit the child leaves without running exit handlers or static destructors under the
    // tight memory limit.
    EXPECT_EXIT(_exit(FeedUntilBlocksRunOut()), testing::ExitedWithCode(0), "");
}
} // namespace
