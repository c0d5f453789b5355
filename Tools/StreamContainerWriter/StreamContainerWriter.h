#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Writes one stream container byte for byte: "VektuWeb" (the payload one LZMA stream in the
// classic layout) or "VektuRaw" (the payload stored plain), of any format version (the complete
// size is stored from version 2, the directory size from version 3). The decoded payload is the
// directory (a count, then per file its NUL-terminated name, offset and size, all big-endian)
// followed by the files in the order added. Each level ends after the files added before it was
// closed; its decoded end is where its last file ends, its stored end the payload bytes the
// reader needs for that (for LZMA found by decoding the real payload). Files start at multiples
// of 16 in the container ("VektuRaw") or in the decoded payload ("VektuWeb"), so that the
// serialized files they hold can be read in place. The default texts make the fixed header
// fields of a "VektuRaw" container end at byte 43, where the uncompressed-bundle reader expects
// the level records.
//
// Damage makes hostile containers: lying fields, a broken LZMA stream, a directory out of order
// or overlapping, a cut. Tooling for tests, benchmarks, the fuzz corpus and the data builder:
// the player never links it.
// The container's field encodings: a 32-bit big-endian integer, a NUL-terminated text.
void AppendBigEndian32(std::vector<uint8_t>& bytes, uint32_t value);
void AppendTerminatedText(std::vector<uint8_t>& bytes, const std::string& text);

class StreamContainerWriter
{
public:
    static constexpr size_t kFileAlignment = 16;

    struct Level
    {
        uint32_t storedEnd = 0;
        uint32_t decodedEnd = 0;
    };

    // What a hostile container says instead of the truth; nothing by default.
    struct Damage
    {
        std::optional<std::string> signature;
        std::optional<uint32_t> headerSize;
        std::optional<uint32_t> completeSize;
        std::optional<uint32_t> directorySize;
        std::optional<uint32_t> levelsBeforeLoadable;
        // Replaces the level records, any number of them.
        std::optional<std::vector<Level>> levels;
        // The LZMA header's decoded size, first property byte and dictionary size.
        std::optional<uint32_t> decodedSize;
        std::optional<uint8_t> lzmaProperties;
        std::optional<uint32_t> dictionarySize;
        // The first coded byte, which a sound stream holds as 0, made non-zero.
        bool breakCodedData = false;
        // Per file (by index), the offset and size the directory gives.
        std::vector<std::optional<uint32_t>> storedOffsets;
        std::vector<std::optional<uint32_t>> storedSizes;
        // The directory lists the files last first.
        bool reverseDirectory = false;
        // The container ends after this many bytes.
        std::optional<size_t> truncateAt;
    };

    // The written container and how it is laid out.
    struct Container
    {
        std::vector<uint8_t> bytes;
        uint32_t headerSize = 0;
        // The decoded payload: the directory, then the files at their offsets.
        std::vector<uint8_t> decodedPayload;
        uint32_t directorySize = 0;
        std::vector<uint32_t> fileOffsets;
        std::vector<Level> levels;
    };

    explicit StreamContainerWriter(bool compressed, uint32_t version = 3);

    void AddFile(const std::string& name, const std::vector<uint8_t>& data);
    // Closes a level after the files added so far.
    void EndLevel();
    // Without this, 1 (0 for a container without levels).
    void SetLevelsBeforeLoadable(uint32_t count) { m_LevelsBeforeLoadable = count; }
    void SetTexts(const std::string& first, const std::string& second);
    void SetUninterpretedValue(uint32_t value) { m_UninterpretedValue = value; }
    // Bytes between the last header field and the payload.
    void SetExtraHeaderBytes(size_t count) { m_ExtraHeaderBytes = count; }
    // The LZMA encoder's level, 0 to 9 (default 5).
    void SetCompressionLevel(int level) { m_CompressionLevel = level; }
    Damage& GetDamage() { return m_Damage; }

    // Empty bytes when the LZMA encoder fails.
    Container Write() const;
    // False (printed) when the file cannot be written.
    bool WriteToFile(const std::string& path) const;

private:
    struct File
    {
        std::string name;
        std::vector<uint8_t> data;
    };

    size_t GetHeaderFieldsSize(const std::string& signature, size_t levelCount) const;
    void WriteDecodedPayload(uint32_t headerSize, Container* container) const;
    std::vector<uint8_t> WriteDirectory(const std::vector<uint32_t>& offsets) const;
    std::vector<Level> ComputeLevels(const Container& container,
                                     const std::vector<uint8_t>& payload) const;
    std::vector<uint8_t> WriteHeader(const std::string& signature, const Container& container,
                                     const std::vector<Level>& levels, uint32_t completeSize) const;
    void DamageCodedPayload(std::vector<uint8_t>& payload) const;

    bool m_Compressed;
    uint32_t m_Version;
    std::vector<File> m_Files;
    std::vector<size_t> m_LevelFileCounts;
    std::optional<uint32_t> m_LevelsBeforeLoadable;
    std::string m_FirstText = "1.0.0";
    std::string m_SecondText = "3.5.2f2";
    uint32_t m_UninterpretedValue = 0;
    size_t m_ExtraHeaderBytes = 0;
    int m_CompressionLevel = 5;
    Damage m_Damage;
};
