#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One serialized file of an uncompressed bundle file: its bytes are [offset, offset + size) of
// the bundle file.
struct UncompressedAssetBundleFile
{
    std::string path;
    int offset = 0;
    int size = 0;
};

// The header of an uncompressed bundle file on disk: a "VektuRaw" stream container whose files
// are read in place. The fixed fields must lie in the first 43 bytes; the level records follow
// them where they end (the data builder's texts make that byte 43), then the complete size and
// the directory size, inside the header. The directory lies at header size; every file it names
// must lie inside the bundle file. Nothing is allocated for more than the file holds.
struct UncompressedAssetBundleHeader
{
    static constexpr size_t kFixedFieldsSize = 43;

    enum Result
    {
        kRead = 0,
        // The file holds fewer than the fixed fields' bytes.
        kTooShort,
        // Another signature; signature says which.
        kWrongSignature,
        // A field that does not fit where it must lie.
        kFieldDoesNotFit,
        // The directory cannot be read, or names bytes outside the file.
        kBadDirectory,
    };

    // Reads size bytes at position into buffer; answers how many it read.
    typedef std::function<size_t(uint64_t position, void* buffer, size_t size)> ReadAt;

    // Reads the header and directory of a bundle file of fileSize bytes.
    Result Read(const ReadAt& read, uint64_t fileSize);

    std::string signature;
    uint32_t headerSize = 0;
    uint32_t levelCount = 0;
    uint32_t directorySize = 0;
    // Offsets from the start of the bundle file.
    std::vector<UncompressedAssetBundleFile> files;
};

// The payload directory of an uncompressed bundle file: a count, then per file a NUL-terminated
// name, an offset from the start of the payload and a size, big-endian. Each offset gets the
// header size added, so that it counts from the start of the file; a file that would end past
// fileSize, or a directory that does not fit its bytes, fails.
bool ParseUncompressedFileHeader(const unsigned char* directory, size_t size, uint32_t headerSize,
                                 uint64_t fileSize,
                                 std::vector<UncompressedAssetBundleFile>* files);
