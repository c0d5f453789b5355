#include "PlatformDependent/CommonWebPlugin/CompressedFileStreamMemory.h"
#include "PlatformDependent/CommonWebPlugin/FileStreamBlocks.h"
#include "PlatformDependent/CommonWebPlugin/UncompressedFileStream.h"
#include "PlatformDependent/CommonWebPlugin/VektuWebStreamHeader.h"
#include "Runtime/Misc/UncompressedAssetBundleHeader.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

// One input is the bytes of one stream container. Its header is parsed from the first download
// buffer, and its payload goes to both memory file streams as the decompression thread feeds
// them: the rest of the first buffer, then one buffer at a time, the file list read again after
// each, every listed file read whole from the blocks. The same bytes are also read as an
// uncompressed bundle file on disk, whose header reader reads them at the offsets it asks for.
// The readers must refuse what they cannot read without crashing, hanging or allocating for a
// size the input only claims.

namespace
{
const size_t kBufferSize = 0x20000;
// LZMA inputs that claim more decoded bytes than this are left to the plain stream, so that
// every input runs fast.
const uint32_t kMostDecodedBytes = 8 << 20;

volatile unsigned gSink;

void ReadListedFiles(const FileStream& stream)
{
    unsigned sum = 0;
    for (const FileStream::Data& file : stream.GetFiles())
    {
        for (int position = file.offset; position < file.end; ++position)
            sum += file.blocks[position / FileStreamBlocks::kBlockSize]
                              [position % FileStreamBlocks::kBlockSize];
    }
    gSink = sum;
}

template <class Stream>
void Drive(Stream& stream, const uint8_t* data, size_t size, size_t headerSize)
{
    size_t position = headerSize;
    size_t bufferEnd = std::min(size, kBufferSize);
    do
    {
        stream.Feed(data + position, static_cast<int>(bufferEnd - position));
        stream.LoadFiles(true);
        ReadListedFiles(stream);
        position = bufferEnd;
        bufferEnd = std::min(size, bufferEnd + kBufferSize);
    } while (position < size && !stream.HasError());
    stream.Finish();
    stream.LoadFiles(false);
    ReadListedFiles(stream);
}

// Every listed file must lie inside the bytes.
void ReadAsBundleFile(const uint8_t* data, size_t size)
{
    UncompressedAssetBundleHeader header;
    const auto read = [&](uint64_t position, void* buffer, size_t count) -> size_t
    {
        if (position >= size || count == 0)
            return 0;
        const size_t available = std::min<uint64_t>(count, size - position);
        memcpy(buffer, data + position, available);
        return available;
    };
    if (header.Read(read, size) != UncompressedAssetBundleHeader::kRead)
        return;
    unsigned sum = 0;
    for (const UncompressedAssetBundleFile& file : header.files)
        for (int position = file.offset; position < file.offset + file.size; ++position)
            sum += data[position];
    gSink = sum;
}

bool ClaimsTooMuch(const uint8_t* payload, size_t size)
{
    if (size < 9)
        return false;
    const uint32_t decoded =
        static_cast<uint32_t>(payload[5]) | static_cast<uint32_t>(payload[6]) << 8 |
        static_cast<uint32_t>(payload[7]) << 16 | static_cast<uint32_t>(payload[8]) << 24;
    return decoded > kMostDecodedBytes;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The streams' messages are expected; keep them off the fuzzer's output.
    static FILE* quiet = fopen("/dev/null", "w");
    gConsoleFile = quiet;

    ReadAsBundleFile(data, size);
    VektuWebStreamHeader header;
    if (ParseStreamHeader(header, data, data + std::min(size, kBufferSize)) != kStreamHeaderParsed)
        return 0;
    if (!ClaimsTooMuch(data + header.headerSize, size - header.headerSize))
    {
        CompressedFileStreamMemory compressed;
        Drive(compressed, data, size, header.headerSize);
    }
    UncompressedFileStream plain;
    plain.SetTotalSize(static_cast<int64_t>(header.completeSize) - header.headerSize);
    Drive(plain, data, size, header.headerSize);
    return 0;
}
