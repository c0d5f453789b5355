#pragma once

#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Serialize/FileIdentifier.h"
#include "Runtime/Serialize/LocalSerializedObjectIdentifier.h"
#include "Runtime/Utilities/dynamic_block_vector.h"
#include "Runtime/Utilities/vector_map.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class CacheReaderBase;
struct SerializedFileHeader;

// The object table entry of one stored object.
struct SerializedObjectInfo
{
    // Counted from the start of the serialized file: the data offset is already added.
    int32_t byteStart = 0;
    int32_t byteSize = 0;
    int32_t typeID = 0;
    int16_t classID = 0;
    // Non-zero for an object that was deleted and must not be loaded.
    uint16_t isDestroyed = 0;
};

typedef vector_map<
    LocalIdentifierInFileType, SerializedObjectInfo, std::less<LocalIdentifierInFileType>,
    stl_allocator<std::pair<LocalIdentifierInFileType, SerializedObjectInfo>, kMemSerialization>>
    SerializedObjectMap;
typedef dynamic_block_vector<FileIdentifier> FileIdentifiers;

// What the header and the metadata of one serialized file say: its object table (ascending by
// path ID), its external files, its target platform and byte order. Reading applies every check
// of the stored form and refuses the whole file when one fails: every length, offset and count is
// checked against the bytes that are there before it is used, so a damaged or hostile file is
// refused, never read beyond its end and never allocated for beyond its size.
class SerializedFileMetadata
{
public:
    static constexpr size_t kExternalsPerBlock = 1024;

    SerializedFileMetadata();

    // Reads the serialized file that begins at readOffset inside the source. A header that does
    // not describe a readable file is refused without a message; a metadata block that cannot
    // be parsed is reported as corrupted, after the message of the check that failed where it
    // has one. kTransferBuiltinResources in options skips the engine version check.
    bool ReadHeader(CacheReaderBase& source, size_t readOffset, int options);

    SerializedObjectMap& GetObjects() { return m_Objects; }
    const SerializedObjectMap& GetObjects() const { return m_Objects; }
    FileIdentifiers& GetExternals() { return m_Externals; }
    const FileIdentifiers& GetExternals() const { return m_Externals; }
    // -2 until the metadata has been read.
    int GetTargetPlatform() const { return m_TargetPlatform; }
    // 0 little-endian, 1 big-endian.
    uint8_t GetEndianess() const { return m_Endianess; }
    void SetEndianess(uint8_t endianess) { m_Endianess = endianess; }

private:
    struct MetadataBlock;

    bool LocateMetadata(CacheReaderBase& source, size_t readOffset,
                        const SerializedFileHeader& header, MetadataBlock* block);
    template <bool kSwap>
    bool ReadMetadata(const uint8_t* bytes, const MetadataBlock& block, bool checkEngineVersion,
                      const std::string& pathName);
    template <class Cursor>
    bool ReadObjectTable(Cursor& cursor, const MetadataBlock& block, bool bigIDs);
    template <class Cursor>
    bool ReadExternals(Cursor& cursor, uint32_t version);

    SerializedObjectMap m_Objects;
    FileIdentifiers m_Externals;
    int m_TargetPlatform;
    uint8_t m_Endianess;
};

// Whether a stored engine version string is one this player loads.
bool IsLoadableEngineVersion(const std::string& version);
