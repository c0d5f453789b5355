/*
 * Turns the header into a MetadataBlock, a set of positions that hides the difference between the
 * version 9 layout and the older one, then copies that block into memory and parses it front to
 * back. A cursor does the reading, and its template parameter fixes the byte order, so one parser
 * serves both. A field is found only by having read the ones before it, which makes the order of
 * the reads part of the format. The parse functions fill the members as they go, and ReadHeader
 * empties both tables again when one of them fails.
 */
#include "Runtime/Serialize/SerializedFileMetadata.h"

#include "Runtime/Serialize/CacheReaderBase.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Serialize/SerializedFileHeader.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <limits>

// Filled by LocateMetadata and read-only afterwards. Mind the two origins: position is absolute in
// the source, while dataOffset and dataEnd count from the read offset.
struct SerializedFileMetadata::MetadataBlock
{
    uint32_t version;
    // The metadata proper, absolute in the source (below version 9 after the endianness byte).
    uint64_t position;
    // Zero marks a block that must be refused as corrupted.
    uint64_t size;
    // Relative to the read offset: where object byte starts are counted from, and how far
    // object data may reach.
    uint64_t dataOffset;
    // The file size for version 9, and the start of the metadata for older versions, whose objects
    // lie in front of it.
    uint64_t dataEnd;
    uint8_t endianess;
};

namespace
{
// Stays in place for files below version 8, which store no platform.
const int kNoTargetPlatform = -2;
// Byte start, byte size and type ID, then the two 16-bit fields, class ID and destroyed flag. The
// path ID comes on top, so an entry takes 20 bytes, or 24 with 64-bit IDs.
const size_t kObjectEntryFixedSize = 4 + 4 + 4 + 2 + 2;

// Reads the metadata block front to back. A fixed-width field must lie wholly inside the block;
// a string runs to its NUL or to the end of the block and the position then moves one byte past
// that point, so the position may stand one byte beyond the end.
template <bool kSwap>
class MetadataCursor
{
public:
    MetadataCursor(const uint8_t* bytes, size_t size)
        : m_Bytes(bytes)
        , m_Size(size)
        , m_Position(0)
    {
    }

    template <class T>
    bool Read(T& value)
    {
        // Compares against the bytes left rather than adding to the position, and leaves position
        // and value untouched on failure.
        if (BytesLeft() < sizeof(T))
            return false;
        memcpy(&value, m_Bytes + m_Position, sizeof(T));
        if constexpr (kSwap)
            value = SwapEndianBytes(value);
        m_Position += sizeof(T);
        return true;
    }

    // Cannot fail: at the end of the block it gives an empty string. With the 3 bytes "abc" and no
    // NUL it returns "abc" and moves the position to 4; the next call starts from 3 again, so the
    // position never passes size + 1.
    std::string ReadString()
    {
        const size_t begin = std::min(m_Position, m_Size);
        size_t end = begin;
        while (end < m_Size && m_Bytes[end] != 0)
            ++end;
        m_Position = end + 1;
        return std::string(reinterpret_cast<const char*>(m_Bytes) + begin, end - begin);
    }

    // The comparison is needed because the position may be size + 1, where a plain subtraction
    // would wrap to a huge number.
    size_t BytesLeft() const { return m_Position < m_Size ? m_Size - m_Position : 0; }

private:
    const uint8_t* m_Bytes;
    size_t m_Size;
    size_t m_Position;
};

void ReportCorruptedFile(const std::string& pathName)
{
    ErrorString("Failed to read file '" + pathName + "' because it is corrupted.");
}

void ReportWrongTargetPlatform(int targetPlatform)
{
    ErrorString(Format("The file can not be loaded because it was created for another build "
                       "target that is not compatible with this platform.\nPlease make sure to "
                       "build asset bundles using the build target platform that it is used "
                       "by.\nFile's Build target is: %d\n",
                       targetPlatform));
}

void ReportInvalidEngineVersion(const std::string& pathName, const std::string& version)
{
    ErrorString("Invalid serialized file version. File: \"" + pathName + "\". Expected version: " +
                kSerializedFileEngineVersion + ". Actual version: " + version + ".");
}
} // namespace

// Without a line feed the whole string must equal the engine version. Otherwise only the text
// behind the first line feed counts, and it must match to its end: "abc\n1" is accepted, "abc\n12"
// and "a\nb\n1" are not.
bool IsLoadableEngineVersion(const std::string& version)
{
    const size_t lineFeed = version.find('\n');
    if (lineFeed == std::string::npos)
        return version == kSerializedFileEngineVersion;
    return version.compare(lineFeed + 1, std::string::npos, kAssetBundleVersionNumber) == 0;
}

SerializedFileMetadata::SerializedFileMetadata()
    : m_Externals(kExternalsPerBlock, kMemSerialization)
    , m_TargetPlatform(kNoTargetPlatform)
    , m_Endianess(0)
{
}

bool SerializedFileMetadata::ReadHeader(CacheReaderBase& source, size_t readOffset, int options)
{
    const size_t length = source.GetFileLength();
    // The length is tested first so that the subtraction cannot wrap, and the subtraction stands
    // in for readOffset + 20, which could overflow for a huge offset.
    if (length < kSerializedFileHeaderSize || readOffset > length - kSerializedFileHeaderSize)
        return false;
    SerializedFileHeader header;
    source.DirectRead(&header, readOffset, kSerializedFileHeaderSize);
    header.SwapEndianess();

    MetadataBlock block;
    if (!LocateMetadata(source, readOffset, header, &block))
        return false;

    const std::string pathName = source.GetPathName();
    // The block lies inside the container, which bounds the buffer; object data lies behind the
    // metadata, or the header's bytes would be read as objects.
    const uint64_t metadataEnd = block.position + block.size - readOffset;
    // For version 9 with 100 bytes of metadata, metadataEnd is 20 + 100 = 120, so a data offset of
    // 119 is refused and 120 passes.
    if (block.size == 0 || block.position + block.size > length ||
        (block.version == kMetadataAfterHeaderVersion && block.dataOffset < metadataEnd))
    {
        ReportCorruptedFile(pathName);
        return false;
    }
    dynamic_array<uint8_t> bytes(kMemSerialization);
    bytes.resize_uninitialized(static_cast<size_t>(block.size));
    source.DirectRead(bytes.data(), static_cast<size_t>(block.position), bytes.size());

    const bool checkEngineVersion = (options & kTransferBuiltinResources) == 0;
    // The byte order is chosen once here, from the value LocateMetadata has limited to 0 or 1.
    const bool parsed =
        block.endianess == 1
            ? ReadMetadata<true>(bytes.data(), block, checkEngineVersion, pathName)
            : ReadMetadata<false>(bytes.data(), block, checkEngineVersion, pathName);
    if (!parsed)
    {
        // Drops whatever was stored before the failing field, so a refused file leaves no
        // half-filled tables.
        ReportCorruptedFile(pathName);
        m_Objects.clear();
        m_Externals.clear();
        return false;
    }
    m_Endianess = block.endianess;
    return true;
}

// Works out where metadata and object data lie and answers false, without a message, for a header
// that cannot be right. The sums are made in 64 bits, so 32-bit sizes from the file cannot wrap.
bool SerializedFileMetadata::LocateMetadata(CacheReaderBase& source, size_t readOffset,
                                            const SerializedFileHeader& header,
                                            MetadataBlock* block)
{
    const uint64_t length = source.GetFileLength();
    const uint64_t fileEnd = static_cast<uint64_t>(header.m_FileSize) + readOffset;
    if (header.m_MetadataSize == kMetadataSizeInvalid)
        return false;
    if (header.m_Version == kRefusedSerializeVersion || header.m_Version > kCurrentSerializeVersion)
        return false;
    block->version = header.m_Version;
    if (header.m_Version == kMetadataAfterHeaderVersion)
    {
        if (fileEnd > length || header.m_DataOffset > header.m_FileSize)
            return false;
        block->position = readOffset + kSerializedFileHeaderSize;
        block->size = header.m_MetadataSize;
        block->dataOffset = header.m_DataOffset;
        block->dataEnd = header.m_FileSize;
        // A block that reaches past the file's end is left to the parse check, which reports it.
        if (kSerializedFileHeaderSize + block->size > header.m_FileSize)
            block->size = 0;
        block->endianess = header.m_Endianess;
    }
    else
    {
        // A metadata size of at least 1 guarantees that the endianness byte read below exists and
        // that the size less one does not wrap.
        if (header.m_MetadataSize == 0 || fileEnd > length ||
            header.m_MetadataSize > header.m_FileSize)
            return false;
        // With a read offset of 0, a file size of 1000 and a metadata size of 200, the endianness
        // byte is at 800, the metadata proper takes the 199 bytes from 801, and object data must
        // end by 800.
        const uint64_t blockStart = fileEnd - header.m_MetadataSize;
        source.DirectRead(&block->endianess, static_cast<size_t>(blockStart), 1);
        block->position = blockStart + 1;
        block->size = header.m_MetadataSize - 1;
        block->dataOffset = 0;
        block->dataEnd = header.m_FileSize - header.m_MetadataSize;
    }
    return block->endianess <= 1;
}

template <bool kSwap>
bool SerializedFileMetadata::ReadMetadata(const uint8_t* bytes, const MetadataBlock& block,
                                          bool checkEngineVersion, const std::string& pathName)
{
    MetadataCursor<kSwap> cursor(bytes, static_cast<size_t>(block.size));
    std::string engineVersion;
    if (block.version >= kEngineVersionFromVersion)
        engineVersion = cursor.ReadString();
    if (block.version >= kTargetPlatformFromVersion)
    {
        int32_t targetPlatform;
        if (!cursor.Read(targetPlatform))
            return false;
        m_TargetPlatform = targetPlatform;
        if (targetPlatform != kSerializedFileTargetPlatform)
        {
            ReportWrongTargetPlatform(targetPlatform);
            return false;
        }
    }
    int32_t typeCount;
    if (!cursor.Read(typeCount))
        return false;
    if (typeCount != 0)
    {
        // The trees are not parsed, so nothing after them could be found: the file is refused.
        ErrorString("Serialized file contains typetree's but the target can't use them. Will "
                    "ignore typetrees.");
        return false;
    }
    int32_t bigIDs = 0;
    if (block.version >= kBigIDFlagFromVersion && !cursor.Read(bigIDs))
        return false;
    if (!ReadObjectTable(cursor, block, bigIDs != 0))
        return false;
    // Checked only after the object table because a file without objects may come from any engine
    // version. Below version 7 no version string is stored, so such a file with objects loads only
    // when the check is switched off.
    if (!m_Objects.empty() && checkEngineVersion && !IsLoadableEngineVersion(engineVersion))
    {
        ReportInvalidEngineVersion(pathName, engineVersion);
        return false;
    }
    if (!ReadExternals(cursor, block.version))
        return false;
    // Read past and not kept; it is the last field, and bytes behind it are not looked at.
    if (block.version >= kUserInformationFromVersion)
        cursor.ReadString();
    return true;
}

template <class Cursor>
bool SerializedFileMetadata::ReadObjectTable(Cursor& cursor, const MetadataBlock& block,
                                             bool bigIDs)
{
    int32_t count;
    if (!cursor.Read(count) || count < 0)
        return false;
    // Dividing the bytes left bounds the count before memory is reserved: with 100 bytes left and
    // 20-byte entries, 5 pass and 6 are refused.
    const size_t entrySize = kObjectEntryFixedSize + (bigIDs ? 8 : 4);
    if (static_cast<size_t>(count) > cursor.BytesLeft() / entrySize)
        return false;
    m_Objects.clear();
    m_Objects.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        // Of a 64-bit path ID the player keeps the low 32 bits.
        LocalIdentifierInFileType pathID;
        if (bigIDs)
        {
            uint64_t wideID;
            if (!cursor.Read(wideID))
                return false;
            pathID = static_cast<LocalIdentifierInFileType>(static_cast<uint32_t>(wideID));
        }
        else if (!cursor.Read(pathID))
            return false;
        uint32_t byteStart;
        uint32_t byteSize;
        SerializedObjectInfo info;
        if (!cursor.Read(byteStart) || !cursor.Read(byteSize) || !cursor.Read(info.typeID) ||
            !cursor.Read(info.classID) || !cursor.Read(info.isDestroyed))
            return false;
        // A data offset of 4096 and a stored start of 16 give 4112. Start and size must each fit
        // the signed 32-bit fields of the entry, and their 64-bit sum may reach dataEnd but not
        // pass it.
        const uint64_t start = block.dataOffset + byteStart;
        const int32_t maximum = std::numeric_limits<int32_t>::max();
        if (start > static_cast<uint64_t>(maximum) || byteSize > static_cast<uint32_t>(maximum) ||
            start + byteSize > block.dataEnd)
            return false;
        // Lookups are binary searches over the table as stored, so the kept IDs must be strictly
        // ascending: two entries whose wide IDs share their low bits would be one object.
        if (!m_Objects.empty() && pathID <= m_Objects.get_vector().back().first)
            return false;
        info.byteStart = static_cast<int32_t>(start);
        info.byteSize = static_cast<int32_t>(byteSize);
        m_Objects.get_vector().push_back(std::make_pair(pathID, info));
    }
    return true;
}

template <class Cursor>
bool SerializedFileMetadata::ReadExternals(Cursor& cursor, uint32_t version)
{
    int32_t count;
    if (!cursor.Read(count) || count < 0)
        return false;
    // Each entry takes at least one byte of the block, except an empty last path at its very end.
    if (static_cast<size_t>(count) > cursor.BytesLeft() + 1)
        return false;
    m_Externals.clear();
    for (int32_t i = 0; i < count; ++i)
    {
        FileIdentifier external;
        // The asset path comes first although it was added a version later than the GUID and type;
        // the path name is last and present in every version.
        if (version >= kExternalAssetPathFromVersion)
            external.assetPath = cursor.ReadString();
        if (version >= kExternalGUIDFromVersion)
        {
            for (uint32_t& word : external.guid.data)
                if (!cursor.Read(word))
                    return false;
            if (!cursor.Read(external.type))
                return false;
        }
        external.pathName = cursor.ReadString();
        // A failed append refuses the file, since references name externals by their position in
        // this list.
        if (!m_Externals.push_back(external))
            return false;
    }
    return true;
}
