/*
 * Turns the collected entries and externals into the bytes of one serialized file. Write first
 * lays out the object data, then builds the metadata from those positions, and fills in the header
 * last, when the sizes are known. The format version decides which of two arrangements is used and
 * which metadata fields appear. Streaming resource bytes are gathered separately and reach the
 * disk only through WriteToFile.
 */
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include "Runtime/File/File.h"
#include "Runtime/File/FileSystem.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
// Rounds up to a multiple of alignment, which must not be zero: 13 with alignment 8 gives 20 / 8 *
// 8 = 16, while 16 stays 16.
size_t AlignUp(size_t position, size_t alignment)
{
    return (position + alignment - 1) / alignment * alignment;
}

// Appends numbers in the metadata's byte order and strings with their NUL.
class MetadataSink
{
public:
    MetadataSink(std::vector<uint8_t>& bytes, bool swap)
        : m_Bytes(bytes)
        , m_Swap(swap)
    {
    }
    template <class T>
    void Number(T value)
    {
        // Swapping yields big-endian output on a little-endian host, whose own order is what goes
        // out otherwise.
        if (m_Swap)
            value = SwapEndianBytes(value);
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&value);
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + sizeof(T));
    }
    void String(const std::string& text)
    {
        m_Bytes.insert(m_Bytes.end(), text.begin(), text.end());
        m_Bytes.push_back(0);
    }

private:
    std::vector<uint8_t>& m_Bytes;
    bool m_Swap;
};

// Takes the header by value, so the swap leaves the caller's copy in host order. The file must
// already hold at least the header's size.
void PutHeader(std::vector<uint8_t>& file, SerializedFileHeader header)
{
    header.SwapEndianess();
    memcpy(file.data(), &header, kSerializedFileHeaderSize);
}
} // namespace

SerializedFileWriter::SerializedFileWriter(uint32_t version)
    : m_Version(version)
    , m_EngineVersion(kSerializedFileEngineVersion)
    , m_TargetPlatform(kSerializedFileTargetPlatform)
    , m_BigEndian(false)
    , m_BigIDs(false)
{
}

// Positions count from whatever firstObjectAt counts from. Objects of 5 and 3 bytes from 0 start
// at 0 and 8, and dataEnd becomes 11: the end is not padded. The true data sizes are used here,
// even where an entry stores another size in the table.
std::vector<uint32_t> SerializedFileWriter::LayOutObjects(size_t firstObjectAt,
                                                          size_t* dataEnd) const
{
    std::vector<uint32_t> starts;
    size_t position = firstObjectAt;
    for (const ObjectEntry& object : m_Objects)
    {
        position = AlignUp(position, kObjectAlignment);
        starts.push_back(static_cast<uint32_t>(position));
        position += object.data.size();
    }
    *dataEnd = position;
    return starts;
}

// The length of the result does not depend on the values in byteStarts, only on the entries, texts
// and version. byteStarts must hold one position per object, in the same order.
std::vector<uint8_t>
SerializedFileWriter::WriteMetadata(const std::vector<uint32_t>& byteStarts) const
{
    std::vector<uint8_t> bytes;
    MetadataSink sink(bytes, m_BigEndian);
    if (m_Version >= kEngineVersionFromVersion)
        sink.String(m_EngineVersion);
    if (m_Version >= kTargetPlatformFromVersion)
        sink.Number<int32_t>(m_TargetPlatform);
    sink.Number<int32_t>(0);
    // Wide IDs need both the request and a version that stores the flag; an older version would
    // give the reader no sign of them, so it gets 32-bit IDs.
    const bool bigIDs = m_BigIDs && m_Version >= kBigIDFlagFromVersion;
    if (m_Version >= kBigIDFlagFromVersion)
        sink.Number<int32_t>(bigIDs ? 1 : 0);
    sink.Number<int32_t>(static_cast<int32_t>(m_Objects.size()));
    for (size_t i = 0; i < m_Objects.size(); ++i)
    {
        const ObjectEntry& object = m_Objects[i];
        if (bigIDs)
            sink.Number<int64_t>(object.pathID);
        else
            sink.Number<int32_t>(static_cast<int32_t>(object.pathID));
        // A stored override changes just the table; the data stays where LayOutObjects put it.
        sink.Number<uint32_t>(object.storedByteStart.value_or(byteStarts[i]));
        sink.Number<uint32_t>(
            object.storedByteSize.value_or(static_cast<uint32_t>(object.data.size())));
        sink.Number<int32_t>(object.typeID.value_or(object.classID));
        sink.Number<int16_t>(static_cast<int16_t>(object.classID));
        sink.Number<uint16_t>(object.destroyed);
    }
    sink.Number<int32_t>(static_cast<int32_t>(m_Externals.size()));
    for (const FileIdentifier& external : m_Externals)
    {
        if (m_Version >= kExternalAssetPathFromVersion)
            sink.String(external.assetPath);
        if (m_Version >= kExternalGUIDFromVersion)
        {
            for (uint32_t word : external.guid.data)
                sink.Number<uint32_t>(word);
            sink.Number<int32_t>(external.type);
        }
        sink.String(external.pathName);
    }
    if (m_Version >= kUserInformationFromVersion)
        sink.String(m_UserInformation);
    return bytes;
}

std::vector<uint8_t> SerializedFileWriter::Write() const
{
    SerializedFileHeader header = {};
    header.m_Version = m_Version;
    std::vector<uint8_t> file;
    if (m_Version >= kMetadataAfterHeaderVersion)
    {
        size_t dataEnd;
        // The data offset depends on the metadata's size, which is not known yet, so the starts
        // count from the data region. They stay aligned in the file because dataOffset is a
        // multiple of 16, and so of 8.
        const std::vector<uint32_t> starts = LayOutObjects(0, &dataEnd);
        const std::vector<uint8_t> metadata = WriteMetadata(starts);
        const size_t dataOffset =
            AlignUp(kSerializedFileHeaderSize + metadata.size(), kDataAlignment);
        // Zero filling covers the gaps between metadata, data region and objects.
        file.assign(dataOffset + dataEnd, 0);
        memcpy(file.data() + kSerializedFileHeaderSize, metadata.data(), metadata.size());
        for (size_t i = 0; i < m_Objects.size(); ++i)
            std::copy(m_Objects[i].data.begin(), m_Objects[i].data.end(),
                      file.begin() + static_cast<ptrdiff_t>(dataOffset + starts[i]));
        header.m_MetadataSize = static_cast<uint32_t>(metadata.size());
        header.m_DataOffset = static_cast<uint32_t>(dataOffset);
        header.m_Endianess = m_BigEndian ? 1 : 0;
    }
    else
    {
        size_t dataEnd;
        // Here the starts count from the beginning of the file, since the data region's place is
        // fixed by the header's size alone.
        const std::vector<uint32_t> starts =
            LayOutObjects(AlignUp(kSerializedFileHeaderSize, kDataAlignment), &dataEnd);
        const std::vector<uint8_t> metadata = WriteMetadata(starts);
        file.assign(dataEnd + 1 + metadata.size(), 0);
        for (size_t i = 0; i < m_Objects.size(); ++i)
            std::copy(m_Objects[i].data.begin(), m_Objects[i].data.end(),
                      file.begin() + static_cast<ptrdiff_t>(starts[i]));
        // The endianness byte directly follows the last object, without alignment, and counts as
        // part of the metadata size below.
        file[dataEnd] = m_BigEndian ? 1 : 0;
        memcpy(file.data() + dataEnd + 1, metadata.data(), metadata.size());
        header.m_MetadataSize = static_cast<uint32_t>(metadata.size() + 1);
    }
    header.m_FileSize = static_cast<uint32_t>(file.size());
    PutHeader(file, header);
    return file;
}

// The pointer goes into the entry vector, so adding another entry can invalidate it. With
// duplicate path IDs the first entry is found.
SerializedFileWriter::ObjectEntry* SerializedFileWriter::FindEntry(int64_t pathID)
{
    for (ObjectEntry& entry : m_Objects)
        if (entry.pathID == pathID)
            return &entry;
    return nullptr;
}

uint32_t SerializedFileWriter::AppendStreamingResource(const uint8_t* bytes, size_t size)
{
    // Pads with zeros up to the boundary before appending: after 20 bytes the next block starts at
    // 35 / 16 * 16 = 32.
    m_StreamingResource.resize((m_StreamingResource.size() + kDataAlignment - 1) / kDataAlignment *
                               kDataAlignment);
    const uint32_t offset = static_cast<uint32_t>(m_StreamingResource.size());
    m_StreamingResource.insert(m_StreamingResource.end(), bytes, bytes + size);
    return offset;
}

bool SerializedFileWriter::WriteToFile(const std::string& path) const
{
    const std::vector<uint8_t> bytes = Write();
    if (!WriteBytesToFile(bytes.data(), bytes.size(), path))
        return false;
    // A resource file of an earlier build would be read beside this file.
    const std::string resourcePath = AppendPathNameExtension(path, kStreamingResourceExtension);
    // Without resource bytes, success means that no old resource file is there or that it could be
    // deleted.
    if (m_StreamingResource.empty())
        return !IsFileCreated(resourcePath) || DeleteFileOrDirectory(resourcePath);
    return WriteBytesToFile(m_StreamingResource.data(), m_StreamingResource.size(), resourcePath);
}
