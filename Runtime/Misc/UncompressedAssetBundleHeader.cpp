/*
 * Reads the header of an uncompressed asset bundle through a caller's read function and lists the
 * files inside. Read takes a fixed-size block first, then the two sizes behind the level records,
 * then the directory, and checks each position against the header or file size before it reads
 * there. The directory parser turns each entry into an absolute position and gives either the
 * complete list or an empty one. Sums of values from the file are made in 64 bits, so that large
 * 32-bit fields cannot wrap round and pass a check.
 */
#include "Runtime/Misc/UncompressedAssetBundleHeader.h"

#include "PlatformDependent/CommonWebPlugin/VektuWebStreamHeader.h"

#include <algorithm>
#include <limits>

namespace
{
const size_t kLevelRecordSize = 8;

// The fixed fields in the first bytes; cursor ends where they end.
UncompressedAssetBundleHeader::Result ParseFixedFields(const unsigned char* begin,
                                                       const unsigned char*& cursor,
                                                       std::string* signature, uint32_t* headerSize,
                                                       uint32_t* levelCount)
{
    using namespace VektuWebStream_Static;
    // Reads are bounded by the block, so a string that does not end inside it fails.
    const unsigned char* end = begin + UncompressedAssetBundleHeader::kFixedFieldsSize;
    if (!ReadString(cursor, end, signature))
        return UncompressedAssetBundleHeader::kFieldDoesNotFit;
    if (*signature != kUncompressedStreamSignature)
        return UncompressedAssetBundleHeader::kWrongSignature;
    uint32_t unused = 0;
    std::string text;
    // The order of the reads is the layout of the header; fields that are not needed are still
    // read to move the cursor past them.
    if (!ReadBigEndian(cursor, end, &unused) || !ReadString(cursor, end, &text) ||
        !ReadString(cursor, end, &text) || !ReadBigEndian(cursor, end, &unused) ||
        !ReadBigEndian(cursor, end, headerSize) || !ReadBigEndian(cursor, end, &unused) ||
        !ReadBigEndian(cursor, end, levelCount))
        return UncompressedAssetBundleHeader::kFieldDoesNotFit;
    return UncompressedAssetBundleHeader::kRead;
}
} // namespace

UncompressedAssetBundleHeader::Result UncompressedAssetBundleHeader::Read(const ReadAt& read,
                                                                          uint64_t fileSize)
{
    using namespace VektuWebStream_Static;
    // Cleared first, so a failed read leaves no files of an earlier one; the other fields may
    // already hold new values by then.
    files.clear();
    unsigned char fixed[kFixedFieldsSize];
    if (fileSize < kFixedFieldsSize || read(0, fixed, kFixedFieldsSize) != kFixedFieldsSize)
        return kTooShort;
    const unsigned char* cursor = fixed;
    const Result result = ParseFixedFields(fixed, cursor, &signature, &headerSize, &levelCount);
    if (result != kRead)
        return result;

    // The complete size and the directory size follow the level records, inside the header.
    const uint64_t sizesAt =
        static_cast<uint64_t>(cursor - fixed) + uint64_t{levelCount} * kLevelRecordSize;
    unsigned char sizes[8];
    // Both sizes must lie wholly inside the header. With the fixed fields ending at 60 and one
    // level, they start at 68, so the header needs at least 76 bytes.
    if (headerSize > fileSize || sizesAt + sizeof(sizes) > headerSize ||
        read(sizesAt, sizes, sizeof(sizes)) != sizeof(sizes))
        return kFieldDoesNotFit;
    // Skips the complete size, the first four of the eight bytes.
    const unsigned char* sizesCursor = sizes + 4;
    ReadBigEndian(sizesCursor, sizes + sizeof(sizes), &directorySize);

    // Checked before the allocation, so the directory buffer is never larger than the file.
    if (uint64_t{headerSize} + directorySize > fileSize)
        return kBadDirectory;
    std::vector<unsigned char> directory(directorySize);
    if (read(headerSize, directory.data(), directory.size()) != directory.size())
        return kBadDirectory;
    if (!ParseUncompressedFileHeader(directory.data(), directory.size(), headerSize, fileSize,
                                     &files))
        return kBadDirectory;
    return kRead;
}

bool ParseUncompressedFileHeader(const unsigned char* directory, size_t size, uint32_t headerSize,
                                 uint64_t fileSize, std::vector<UncompressedAssetBundleFile>* files)
{
    using namespace VektuWebStream_Static;
    files->clear();
    const unsigned char* cursor = directory;
    const unsigned char* end = directory + size;
    uint32_t count = 0;
    if (!ReadBigEndian(cursor, end, &count))
        return false;
    // Positions and sizes are stored as int, so files must also end within its range.
    const uint64_t largest = std::min<uint64_t>(fileSize, std::numeric_limits<int>::max());
    // The count is not used to reserve memory; one that is too large ends at the first entry that
    // cannot be read.
    for (uint32_t i = 0; i < count; ++i)
    {
        UncompressedAssetBundleFile file;
        uint32_t offset = 0;
        uint32_t fileBytes = 0;
        if (!ReadString(cursor, end, &file.path) || !ReadBigEndian(cursor, end, &offset) ||
            !ReadBigEndian(cursor, end, &fileBytes))
        {
            files->clear();
            return false;
        }
        // Stored offsets count from the end of the header: offset 100 with a header of 76 bytes
        // gives 176.
        const uint64_t start = uint64_t{offset} + headerSize;
        // A file may end exactly at the limit. As the end fits an int, the start and the size do
        // too, which the casts below rely on.
        if (start + fileBytes > largest)
        {
            files->clear();
            return false;
        }
        file.offset = static_cast<int>(start);
        file.size = static_cast<int>(fileBytes);
        files->push_back(std::move(file));
    }
    return true;
}
