/*
 * Parses the container header front to back with one cursor that the two readers move on. Each
 * field starts where the one before ended, so the read order is the file format and cannot be
 * changed. Both readers check the remaining bytes before they touch the cursor, which lets the
 * parser return at the first short read. Header fields are filled in along the way, so after a
 * failure they may be partly new; only the valid flag tells whether to use them.
 */
#include "PlatformDependent/CommonWebPlugin/VektuWebStreamHeader.h"

#include <cstring>

const char* const kCompressedStreamSignature = "VektuWeb";
const char* const kUncompressedStreamSignature = "VektuRaw";

namespace VektuWebStream_Static
{
bool ReadString(const unsigned char*& cursor, const unsigned char* end, std::string* text)
{
    const void* nul = memchr(cursor, 0, static_cast<size_t>(end - cursor));
    if (nul == nullptr)
        return false;
    const unsigned char* stop = static_cast<const unsigned char*>(nul);
    text->assign(reinterpret_cast<const char*>(cursor), static_cast<size_t>(stop - cursor));
    cursor = stop + 1;
    return true;
}

bool ReadBigEndian(const unsigned char*& cursor, const unsigned char* end, uint32_t* value)
{
    if (end - cursor < 4)
        return false;
    *value = static_cast<uint32_t>(cursor[0]) << 24 | static_cast<uint32_t>(cursor[1]) << 16 |
             static_cast<uint32_t>(cursor[2]) << 8 | static_cast<uint32_t>(cursor[3]);
    cursor += 4;
    return true;
}
} // namespace VektuWebStream_Static

int ParseStreamHeader(VektuWebStreamHeader& header, const unsigned char* begin,
                      const unsigned char* end)
{
    using namespace VektuWebStream_Static;
    // Cleared first, so that a reused header does not stay valid when one of the early returns is
    // taken.
    header.valid = false;
    const unsigned char* cursor = begin;

    std::string signature;
    if (!ReadString(cursor, end, &signature))
        return kStreamHeaderIncomplete;
    if (signature != kCompressedStreamSignature && signature != kUncompressedStreamSignature)
        return kStreamHeaderInvalid;
    header.compressed = signature == kCompressedStreamSignature;

    if (!ReadBigEndian(cursor, end, &header.version) ||
        !ReadString(cursor, end, &header.firstText) ||
        !ReadString(cursor, end, &header.secondText) ||
        !ReadBigEndian(cursor, end, &header.uninterpretedValue) ||
        !ReadBigEndian(cursor, end, &header.headerSize))
        return kStreamHeaderIncomplete;
    // Header size counts from the signature's first byte, hence the comparison with begin and not
    // with the cursor.
    if (static_cast<size_t>(end - begin) < header.headerSize)
        return kStreamHeaderIncomplete;

    uint32_t levelCount = 0;
    if (!ReadBigEndian(cursor, end, &header.levelsBeforeLoadable) ||
        !ReadBigEndian(cursor, end, &levelCount))
        return kStreamHeaderIncomplete;
    if (header.levelsBeforeLoadable > levelCount)
        return kStreamHeaderInvalid;
    // A level record takes 8 bytes: with 20 bytes left 20 / 8 = 2, so a count of 3 stops here,
    // before the resize. Dividing also avoids the 32-bit overflow that multiplying a huge count by
    // 8 could cause.
    if (static_cast<size_t>(end - cursor) / 8 < levelCount)
        return kStreamHeaderIncomplete;
    header.levels.resize(levelCount);
    for (VektuWebStreamHeader::LevelInfo& level : header.levels)
    {
        // The results can be ignored, as the check above made sure of 8 bytes for each level.
        ReadBigEndian(cursor, end, &level.storedEnd);
        ReadBigEndian(cursor, end, &level.decodedEnd);
    }

    header.completeSize = 0;
    if (header.version >= 2 && !ReadBigEndian(cursor, end, &header.completeSize))
        return kStreamHeaderIncomplete;
    uint32_t directorySize = 0;
    if (header.version >= 3 && !ReadBigEndian(cursor, end, &directorySize))
        return kStreamHeaderIncomplete;

    header.valid = true;
    return kStreamHeaderParsed;
}
