/*
 * Feeds containers to a VektuWebStream kept in memory and checks what its decompression thread
 * decodes and what the main thread then sees. The thread takes a download buffer once it is full,
 * or a partial one once the download is marked complete. Levels it has decoded count as loaded
 * only after UpdateAllVektuWebStreams or WaitForThreadDecompression has run. Tests of the states
 * in between therefore feed a measured number of bytes and wait until the thread has caught up.
 */
#include "PlatformDependent/CommonWebPlugin/CacheDownloadBuffers.h"
#include "PlatformDependent/CommonWebPlugin/FileStream.h"
#include "PlatformDependent/CommonWebPlugin/VektuWebStream.h"
#include "Tests/PlatformDependent/CommonWebPlugin/StreamTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace
{
const int kBufferSize = CacheDownloadBuffers::kBufferSize;

// Three levels of files that take several download buffers; the first level is enough to load.
const LevelFiles kThreeLevels = {{40000, 200000}, {300000}, {5000, 70000}};
const size_t kThreeLevelsFileCount = 5;

// A stream the test owns, released at the end of the test.
struct StreamHandle
{
    StreamHandle()
        : stream(NewMemoryStream())
    {
    }
    // Releasing here also ends the stream when a failed ASSERT leaves the test early.
    ~StreamHandle() { stream->Release(); }
    VektuWebStream* operator->() const { return stream; }
    VektuWebStream& operator*() const { return *stream; }
    VektuWebStream* stream;
};

// Compares the listed files with the levels in order. The index runs on across levels, as the
// names do: in kThreeLevels the file of 300000 bytes is "file2". A failed ASSERT leaves only this
// helper, not the calling test.
void ExpectAllFilesDecoded(VektuWebStream& stream, const LevelFiles& levels)
{
    ASSERT_FALSE(stream.HasError()) << stream.GetError();
    ASSERT_NE(nullptr, stream.GetFileStream());
    const FileStream::Files& files = stream.GetFileStream()->GetFiles();
    size_t index = 0;
    for (const std::vector<size_t>& level : levels)
    {
        for (size_t size : level)
        {
            ASSERT_LT(index, files.size());
            EXPECT_EQ("file" + std::to_string(index), files[index].name);
            EXPECT_EQ(ExpectedFileBytes(index, size), ReadListedFile(files[index]));
            ++index;
        }
    }
    EXPECT_EQ(index, files.size());
}

TEST(VektuWebStream, DecodesOnItsThreadWhateverTheChunkSizes)
{
    // Single bytes split every header field, the next two sizes need not line up with a buffer,
    // and 0 hands over everything in one call.
    const size_t chunkSizes[] = {1, 4097, 12345, kBufferSize, 0};
    for (bool compressed : {true, false})
    {
        const StreamContainerWriter::Container container =
            ContainerWriter(compressed, kThreeLevels).Write();
        for (size_t chunkSize : chunkSizes)
        {
            SCOPED_TRACE(testing::Message()
                         << (compressed ? "VektuWeb" : "VektuRaw") << ", chunks of " << chunkSize);
            StreamHandle stream;
            FeedInChunks(*stream, container.bytes, chunkSize, true);
            // No update call follows, so the levels checked below must have been published by this
            // wait itself.
            stream->WaitForThreadDecompression();

            EXPECT_TRUE(stream->IsDecompressionFinished());
            ExpectAllFilesDecoded(*stream, kThreeLevels);
            EXPECT_EQ(3, stream->GetLevelsLoaded());
            EXPECT_TRUE(stream->IsLoadable());
            EXPECT_FALSE(stream->IsInUpdateList());
            // Bytes fed are stored payload bytes; the header is not counted.
            EXPECT_EQ(static_cast<int>(container.bytes.size() - container.headerSize),
                      stream->GetBytesFed());
            EXPECT_EQ(1.0F, stream->GetProgressUntilLoadable());
        }
    }
}

// Feeds the container's bytes from one position to another without completing it, and waits for
// the thread to decode every full buffer among the bytes fed so far.
void FeedWithoutCompleting(VektuWebStream& stream,
                           const StreamContainerWriter::Container& container, size_t from,
                           size_t to)
{
    const std::vector<uint8_t> part(container.bytes.begin() + from, container.bytes.begin() + to);
    FeedInChunks(stream, part, 5000, false);
    // The position is rounded down to whole buffers, counted from the start of the container, and
    // the header is taken off. For to = kBufferSize - 1 the quotient is 0 and the result is minus
    // the header size, which std::max turns into 0. So from must be where the previous feeding
    // stopped.
    const int decodable =
        static_cast<int>(to / kBufferSize * kBufferSize) - static_cast<int>(container.headerSize);
    ASSERT_TRUE(WaitUntil([&] { return stream.GetBytesFed() == std::max(decodable, 0); }));
}

TEST(VektuWebStream, PublishesLevelsOnTheMainThreadAsTheyComplete)
{
    for (bool compressed : {true, false})
    {
        SCOPED_TRACE(compressed ? "VektuWeb" : "VektuRaw");
        StreamContainerWriter writer = ContainerWriter(compressed, kThreeLevels);
        writer.SetCompressionLevel(0);
        const StreamContainerWriter::Container container = writer.Write();
        const std::vector<StreamContainerWriter::Level>& levels = container.levels;
        StreamHandle stream;

        // Nothing decoded yet: the header is not even parsed.
        FeedWithoutCompleting(*stream, container, 0, kBufferSize - 1);
        VektuWebStream::UpdateAllVektuWebStreams();
        EXPECT_EQ(0.0F, stream->GetProgressUntilLoadable());
        EXPECT_FALSE(stream->IsLoadable());

        // Enough buffers for the first level, not for the second.
        const size_t firstLevelBytes = container.headerSize + levels[0].storedEnd;
        // Rounds up to the buffer that holds the level's last byte: a first level ending 2.3
        // buffers in gives (2 + 1) full buffers.
        const size_t fed = (firstLevelBytes / kBufferSize + 1) * kBufferSize;
        // Stored sizes depend on the compression, so this makes sure that the second level really
        // is still incomplete.
        ASSERT_LT(fed, container.headerSize + levels[1].storedEnd);
        FeedWithoutCompleting(*stream, container, kBufferSize - 1, fed);
        // A level's progress is measured from the start of the payload, not from the end of the
        // level before: all bytes fed, divided by the level's stored end.
        const float secondLevelShare =
            static_cast<float>(stream->GetBytesFed()) / static_cast<float>(levels[1].storedEnd);
        // The thread has already decoded the first level here, but the count may change only in
        // the update call that follows.
        EXPECT_EQ(0, stream->GetLevelsLoaded());
        VektuWebStream::UpdateAllVektuWebStreams();
        EXPECT_EQ(1, stream->GetLevelsLoaded());
        EXPECT_TRUE(stream->IsLoadable());
        EXPECT_EQ(1.0F, stream->GetProgressForLevel(0));
        EXPECT_FLOAT_EQ(secondLevelShare, stream->GetProgressForLevel(1));
        // The third level divides the same bytes by a larger stored end.
        EXPECT_LT(stream->GetProgressForLevel(2), secondLevelShare);
        EXPECT_TRUE(stream->IsInUpdateList());
        // The memory stream lists the first level's files, and no file that is incomplete.
        const FileStream::Files& files = stream->GetFileStream()->GetFiles();
        ASSERT_GE(files.size(), 2u);
        for (const FileStream::Data& file : files)
            EXPECT_LE(file.end, stream->GetFileStream()->GetProcessedBytes());

        const std::vector<uint8_t> rest(container.bytes.begin() + fed, container.bytes.end());
        stream->FeedDownloadData(rest.data(), static_cast<int>(rest.size()), true);
        stream->WaitForThreadDecompression();
        EXPECT_EQ(3, stream->GetLevelsLoaded());
        EXPECT_FALSE(stream->IsInUpdateList());
        ExpectAllFilesDecoded(*stream, kThreeLevels);
    }
}

TEST(VektuWebStream, DecodesAPartialLastBufferOnceTheDownloadIsComplete)
{
    for (bool compressed : {true, false})
    {
        SCOPED_TRACE(compressed ? "VektuWeb" : "VektuRaw");
        const LevelFiles files = {{600000}};
        const StreamContainerWriter::Container container =
            ContainerWriter(compressed, files).Write();
        ASSERT_GT(container.bytes.size(), static_cast<size_t>(kBufferSize));
        StreamHandle stream;
        FeedWithoutCompleting(*stream, container, 0, container.bytes.size());
        const size_t fullBuffers = container.bytes.size() / kBufferSize * kBufferSize;
        // If the container ended exactly on a buffer boundary, no partial buffer would be left and
        // the test would prove nothing.
        ASSERT_LT(fullBuffers, container.bytes.size());
        EXPECT_EQ(static_cast<int>(fullBuffers - container.headerSize), stream->GetBytesFed());
        EXPECT_FALSE(stream->IsDecompressionFinished());

        // Adds no bytes and only marks the download complete, which lets the thread take the
        // partial buffer.
        stream->FeedDownloadData(nullptr, 0, true);
        stream->WaitForThreadDecompression();
        ExpectAllFilesDecoded(*stream, files);
        EXPECT_TRUE(stream->IsLoadable());
    }
}

struct ErrorCase
{
    const char* name;
    bool compressed;
    uint32_t version;
    // Receives the writer and the container it wrote before the damage, whose sizes tell where to
    // cut or what size to claim.
    std::function<void(StreamContainerWriter&, const StreamContainerWriter::Container& sound)>
        damage;
    // When empty, the stream must report no error, yet it must still not become loadable.
    std::string error;
    // A line the stream's file stream logs on the way, if any.
    std::string logged;
};

// The two complete size rows miss the true size by one byte: one more leaves the download a byte
// short, one less makes the payload a byte too long. The plain version 1 container needs no
// damage, since its header yields a complete size of 0 and any payload exceeds that.
const ErrorCase kErrorCases[] = {
    {"a header longer than one buffer", true, 3,
     [](auto& writer, auto&) { writer.SetExtraHeaderBytes(kBufferSize); },
     "Invalid Vektu Web File (Can't parse header).", ""},
    {"an unknown signature", false, 3,
     [](auto& writer, auto&) { writer.GetDamage().signature = "Vektu"; },
     "Invalid Vektu Web File (Can't parse header).", ""},
    {"fewer bytes than the complete size", false, 3,
     [](auto& writer, auto& sound)
     { writer.GetDamage().completeSize = static_cast<uint32_t>(sound.bytes.size() + 1); },
     "Bad file length.", ""},
    {"an LZMA stream cut short", true, 3,
     [](auto& writer, auto& sound) { writer.GetDamage().truncateAt = sound.bytes.size() - 100; },
     "Bad file length.", ""},
    {"an LZMA header of 12 bytes", true, 3,
     [](auto& writer, auto& sound) { writer.GetDamage().truncateAt = sound.headerSize + 12; },
     "Invalid Vektu Web File (LZMA header to short, got 12, needed 13).", ""},
    {"an LZMA header of 13 bytes and nothing more", true, 3,
     [](auto& writer, auto& sound) { writer.GetDamage().truncateAt = sound.headerSize + 13; },
     "Bad file length.", ""},
    {"rejected LZMA properties", true, 3,
     [](auto& writer, auto&)
     {
         // An LZMA properties byte must be below 9 * 5 * 5 = 225, so 255 is refused. The message
         // prints the five bytes in hex: ff, then the dictionary size with its lowest byte first,
         // 00 00 01 00.
         writer.GetDamage().lzmaProperties = 0xFF;
         writer.GetDamage().dictionarySize = 0x00010000;
     },
     "Invalid Vektu Web File (Couldn't Decode LZMA Header, Error 4, props: ff00000100)", ""},
    {"corrupted coded data", true, 3,
     [](auto& writer, auto&) { writer.GetDamage().breakCodedData = true; },
     "Invalid Vektu Web File (Decompression Failure).", ""},
    {"a plain payload larger than its complete size", false, 3,
     [](auto& writer, auto& sound)
     { writer.GetDamage().completeSize = static_cast<uint32_t>(sound.bytes.size() - 1); },
     "Bad file length.", "Processing more than expected"},
    {"a plain container of version 1", false, 1, [](auto&, auto&) {}, "Bad file length.",
     "Processing more than expected"},
    {"a directory entry outside the payload", false, 3,
     [](auto& writer, auto&) { writer.GetDamage().storedSizes = {0x7FFFFFFF}; }, "", ""},
};

TEST(VektuWebStream, ReportsEveryErrorOfAWrittenContainer)
{
    for (const ErrorCase& row : kErrorCases)
    {
        SCOPED_TRACE(row.name);
        StreamContainerWriter writer = ContainerWriter(row.compressed, {{3000, 200}}, row.version);
        // Written once undamaged to learn the sizes, then again with the damage in place.
        const StreamContainerWriter::Container sound = writer.Write();
        row.damage(writer, sound);
        const StreamContainerWriter::Container container = writer.Write();

        // Declared before the stream so that it is capturing when the thread starts to log.
        LogCapture log;
        StreamHandle stream;
        FeedInChunks(*stream, container.bytes, 0, true);
        stream->WaitForThreadDecompression();
        VektuWebStream::UpdateAllVektuWebStreams();

        EXPECT_EQ(!row.error.empty(), stream->HasError());
        EXPECT_EQ(row.error, stream->GetError());
        EXPECT_FALSE(stream->IsLoadable());
        EXPECT_EQ(0, stream->GetLevelsLoaded());
        if (!row.logged.empty())
        {
            EXPECT_TRUE(log.Contains(row.logged)) << log.Console();
        }
    }
}

TEST(VektuWebStream, ProgressOfLevelsOutsideTheHeaderOrWithoutStoredBytes)
{
    // The header fills the first buffer exactly, so that it is parsed with no payload byte fed.
    StreamContainerWriter writer = ContainerWriter(false, {{200000}});
    writer.SetLevelsBeforeLoadable(0);
    const StreamContainerWriter::Container sound = writer.Write();
    // Both levels claim a stored end of 0, so plain division by it would give 0 / 0 for their
    // progress.
    writer.GetDamage().levels = std::vector<StreamContainerWriter::Level>{
        {0, 0}, {0, static_cast<uint32_t>(sound.decodedPayload.size())}};
    // One level record more than the sound header holds.
    writer.SetExtraHeaderBytes(kBufferSize - (sound.headerSize + 8));
    const StreamContainerWriter::Container container = writer.Write();
    ASSERT_EQ(static_cast<uint32_t>(kBufferSize), container.headerSize);
    StreamHandle stream;
    {
        // Before the header is parsed there are no levels, so even index 0 is out of range.
        LogCapture log;
        EXPECT_EQ(0.0F, stream->GetProgressForLevel(0));
        EXPECT_TRUE(log.Contains("GetProgressForLevel level index is out of range"));
        EXPECT_EQ(0.0F, stream->GetProgressUntilLoadable());
    }
    // One full buffer: the header alone.
    stream->FeedDownloadData(container.bytes.data(), kBufferSize + 10, false);
    ASSERT_TRUE(WaitUntil([&] { return stream->IsHeaderParsed(); }));
    EXPECT_EQ(0, stream->GetBytesFed());

    LogCapture log;
    // Levels not loaded yet whose stored end is 0 have all of their stored bytes: never NaN.
    for (int level : {0, 1})
    {
        const float progress = stream->GetProgressForLevel(level);
        EXPECT_FALSE(std::isnan(progress));
        EXPECT_EQ(1.0F, progress);
    }
    EXPECT_FALSE(log.Contains("out of range"));
    EXPECT_EQ(0.0F, stream->GetProgressForLevel(2));
    EXPECT_EQ(0.0F, stream->GetProgressForLevel(-1));
    // Loadable from the start, so the level before loadable is -1.
    log.Clear();
    EXPECT_EQ(0.0F, stream->GetProgressUntilLoadable());
    EXPECT_TRUE(log.Contains("GetProgressForLevel level index is out of range"));
    stream->FeedDownloadData(nullptr, 0, true);
}

TEST(VektuWebStream, AContainerWithoutLevelsNeverBecomesLoadable)
{
    StreamContainerWriter writer = ContainerWriter(true, {{100}});
    writer.GetDamage().levels = std::vector<StreamContainerWriter::Level>();
    const StreamContainerWriter::Container container = writer.Write();
    StreamHandle stream;
    FeedInChunks(*stream, container.bytes, 0, true);
    stream->WaitForThreadDecompression();
    VektuWebStream::UpdateAllVektuWebStreams();
    EXPECT_FALSE(stream->HasError()) << stream->GetError();
    EXPECT_TRUE(stream->IsDecompressionFinished());
    EXPECT_FALSE(stream->IsLoadable());
    // Unlike a stream whose levels have all loaded, this one stays in the list although its
    // decompression has finished.
    EXPECT_TRUE(stream->IsInUpdateList());
}

TEST(VektuWebStream, AFeederDropsItsInputOnceTheStreamHasFailed)
{
    // The first full buffer holds no header: the thread fails and consumes nothing more.
    const std::vector<uint8_t> garbage(20 * kBufferSize, 0x41);
    StreamHandle stream;
    stream->FeedDownloadData(garbage.data(), kBufferSize, false);
    ASSERT_TRUE(WaitUntil([&] { return stream->HasError(); }));
    // The failed thread gives no buffers back, so a feeder waiting for a free one would hang. The
    // call must return with the stream's share of buffers in use and the remaining input dropped.
    stream->FeedDownloadData(garbage.data(), static_cast<int>(garbage.size()), false);
    EXPECT_EQ(CacheDownloadBuffers::kMaxBuffersPerStream, stream->GetBuffersInUse());
    EXPECT_EQ("Invalid Vektu Web File (Can't parse header).", stream->GetError());
}

TEST(VektuWebStream, ReleasingAWaitingStreamEndsItsThreadWithinOnePoll)
{
    const StreamContainerWriter::Container container = ContainerWriter(true, {{100}}).Write();
    // In both cases the thread is left waiting for input: with nothing at all, or with one byte
    // missing and the download not complete.
    for (size_t fed : {size_t{0}, container.bytes.size() - 1})
    {
        // Held by a plain pointer because the release itself is what gets timed.
        VektuWebStream* stream = NewMemoryStream();
        stream->FeedDownloadData(container.bytes.data(), static_cast<int>(fed), false);
        const auto start = std::chrono::steady_clock::now();
        stream->Release();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        EXPECT_LT(elapsed.count(), 0.5);
    }
}
} // namespace
