#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The parsed header of a stream container: a big-endian record before the payload, which starts
// at header size. "VektuWeb" containers hold the payload as one LZMA stream, "VektuRaw" ones
// store it plain. Levels are cumulative: level i is complete once the decoded payload reaches its
// decoded end; its stored end counts the payload bytes (after the header) it needs.
struct VektuWebStreamHeader
{
    struct LevelInfo
    {
        uint32_t storedEnd = 0;
        uint32_t decodedEnd = 0;
    };

    uint32_t version = 0;
    // Kept, not interpreted.
    std::string firstText;
    std::string secondText;
    uint32_t uninterpretedValue = 0;
    uint32_t headerSize = 0;
    // The whole container's size; 0 for version 1, which does not store it.
    uint32_t completeSize = 0;
    uint32_t levelsBeforeLoadable = 0;
    std::vector<LevelInfo> levels;
    bool valid = false;
    bool compressed = false;
};

extern const char* const kCompressedStreamSignature;
extern const char* const kUncompressedStreamSignature;

enum StreamHeaderResult
{
    kStreamHeaderParsed = 0,
    // The bytes end before the header does.
    kStreamHeaderIncomplete = 1,
    // An unknown signature, or more levels before loadable than levels.
    kStreamHeaderInvalid = 2,
};

// The two readers of the container's big-endian records, shared by the header and the payload
// directory. Each steps the cursor past what it read and fails, reading nothing, when the bytes
// before end do not hold it.
namespace VektuWebStream_Static
{
// The text up to the next NUL; the cursor steps past the NUL.
bool ReadString(const unsigned char*& cursor, const unsigned char* end, std::string* text);
bool ReadBigEndian(const unsigned char*& cursor, const unsigned char* end, uint32_t* value);
} // namespace VektuWebStream_Static

// Parses the header from the bytes in [begin, end), which must hold all of it (header size
// bytes); sets valid on success. Returns a StreamHeaderResult. Nothing is allocated for more
// level records than the bytes hold.
int ParseStreamHeader(VektuWebStreamHeader& header, const unsigned char* begin,
                      const unsigned char* end);
