/*
 * Shared helpers that build containers with predictable content, feed them to streams in pieces
 * and read listed files back. ContainerWriter and ExpectedFileBytes use the same index and size,
 * so a test can recompute what a file must hold without storing it. The memory streams take the
 * payload alone, which PayloadOf cuts out, and their files are loaded after each step.
 */
#include "Tests/PlatformDependent/CommonWebPlugin/StreamTestSupport.h"

#include "PlatformDependent/CommonWebPlugin/CompressedFileStreamMemory.h"
#include "PlatformDependent/CommonWebPlugin/FileStreamBlocks.h"
#include "PlatformDependent/CommonWebPlugin/UncompressedFileStream.h"
#include "PlatformDependent/CommonWebPlugin/VektuWebStream.h"
#include "Tools/StreamContainerWriter/SampleContent.h"

#include <algorithm>
#include <chrono>
#include <thread>

StreamContainerWriter ContainerWriter(bool compressed, const LevelFiles& levels, uint32_t version)
{
    StreamContainerWriter writer(compressed, version);
    // Fast encoding keeps large fixtures cheap.
    writer.SetCompressionLevel(1);
    // Runs on across levels: {{50000, 150000}, {10}} gives file0 and file1 in the first level and
    // file2 in the second.
    size_t index = 0;
    for (const std::vector<size_t>& level : levels)
    {
        for (size_t size : level)
        {
            writer.AddFile("file" + std::to_string(index), ExpectedFileBytes(index, size));
            ++index;
        }
        writer.EndLevel();
    }
    return writer;
}

std::vector<uint8_t> ExpectedFileBytes(size_t index, size_t size)
{
    return SampleContent(size, static_cast<uint32_t>(index));
}

std::vector<uint8_t> ReadListedFile(const FileStream::Data& file)
{
    const int blockSize = FileStreamBlocks::kBlockSize;
    std::vector<uint8_t> bytes;
    for (int position = file.offset; position < file.end;)
    {
        // Copies up to the block edge or the file's end, whichever is nearer. With blocks of
        // 102400 bytes, a file from 100000 to 105000 is read as 2400 bytes of block 0 and 2600 of
        // block 1.
        const int count = std::min(blockSize - position % blockSize, file.end - position);
        const unsigned char* block = file.blocks[position / blockSize];
        bytes.insert(bytes.end(), block + position % blockSize,
                     block + position % blockSize + count);
        position += count;
    }
    return bytes;
}

std::vector<uint8_t> PayloadOf(const StreamContainerWriter::Container& container)
{
    return std::vector<uint8_t>(container.bytes.begin() + container.headerSize,
                                container.bytes.end());
}

VektuWebStream* NewMemoryStream()
{
    VektuWebStream* stream = VEKTU_NEW(VektuWebStream, kMemFile)(nullptr, 0);
    // The caller gets the reference taken here and has to release it.
    stream->Retain();
    return stream;
}

void FeedInChunks(VektuWebStream& stream, const std::vector<uint8_t>& bytes, size_t chunkSize,
                  bool complete)
{
    // Zero means everything in one piece. The minimum of 1 keeps the chunk size above zero for
    // empty input.
    if (chunkSize == 0)
        chunkSize = std::max<size_t>(bytes.size(), 1);
    size_t position = 0;
    // The body runs once even for empty input, so that completion is still reported. Ten bytes in
    // chunks of 4 go out as 4, 4 and 2, and only the last call can carry the complete flag.
    do
    {
        const size_t count = std::min(chunkSize, bytes.size() - position);
        const bool last = position + count == bytes.size();
        stream.FeedDownloadData(bytes.data() + position, static_cast<int>(count), complete && last);
        position += count;
    } while (position < bytes.size());
}

// Polls for up to about ten seconds. The condition is tested before the deadline, so one that
// already holds returns at once.
bool WaitUntil(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

void FeedMemoryStream(FileStream& stream, const std::vector<uint8_t>& payload, size_t stepSize,
                      const std::function<void(FileStream&)>& check)
{
    for (size_t position = 0; position < payload.size(); position += stepSize)
    {
        const size_t count = std::min(stepSize, payload.size() - position);
        stream.Feed(payload.data() + position, static_cast<int>(count));
        // Clears errors because a directory that has only partly arrived cannot be read yet, and a
        // later step has to be able to try again.
        LoadMemoryFiles(stream, true);
        if (check)
            check(stream);
    }
}

bool LoadMemoryFiles(FileStream& stream, bool clearError)
{
    // The casts are unchecked, and any type other than compressed memory is taken for the plain
    // stream, so only these two kinds may be passed.
    if (stream.GetType() == FileStream::kCompressedMemory)
        return static_cast<CompressedFileStreamMemory&>(stream).LoadFiles(clearError);
    return static_cast<UncompressedFileStream&>(stream).LoadFiles(clearError);
}
