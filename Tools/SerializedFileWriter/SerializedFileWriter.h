#pragma once

#include "Runtime/Serialize/FileIdentifier.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Serialize/SerializedFileHeader.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Writes one serialized file byte for byte, in any format version the player reads (0 and 2 to
// 9): the big-endian header, the metadata (engine version, target platform, an empty type list,
// the object table, the externals, the user information; each field only in the versions that
// store it, in little- or big-endian order) and the data region. Version 9 puts the metadata
// after the header and the data behind it at a 16-byte boundary; older versions put the data
// after the header and the metadata block, opened by its endianness byte, at the end. Every
// object's data starts at an 8-byte boundary of the file, so the 4-byte alignment its transfer
// wrote holds where the reader reads it (a file embedded in a container must itself start at a
// multiple of 16). Objects are stored in the order added, which must be ascending by path ID.
// Tooling for tests and the data builder: the player never links it.
class SerializedFileWriter
{
public:
    static constexpr size_t kDataAlignment = 16;
    static constexpr size_t kObjectAlignment = 8;
    static constexpr const char* kStreamingResourceExtension = "resS";

    struct ObjectEntry
    {
        int64_t pathID = 0;
        // Stored as 16 bits.
        int classID = 0;
        // The class ID when not given.
        std::optional<int32_t> typeID;
        uint16_t destroyed = 0;
        std::vector<uint8_t> data;
        // Stored in the table instead of the real position (counted as the version counts it)
        // and length, to make damaged files.
        std::optional<uint32_t> storedByteStart;
        std::optional<uint32_t> storedByteSize;
    };

    explicit SerializedFileWriter(uint32_t version = kCurrentSerializeVersion);

    void SetEngineVersion(const std::string& version) { m_EngineVersion = version; }
    void SetTargetPlatform(int32_t platform) { m_TargetPlatform = platform; }
    // The metadata's numbers in big-endian order. The object data is written as given.
    void SetBigEndian(bool bigEndian) { m_BigEndian = bigEndian; }
    // 64-bit path IDs in the table (versions 7 and above).
    void SetBigIDs(bool bigIDs) { m_BigIDs = bigIDs; }
    void SetUserInformation(const std::string& text) { m_UserInformation = text; }

    void AddExternal(const FileIdentifier& external) { m_Externals.push_back(external); }
    void AddEntry(const ObjectEntry& entry) { m_Objects.push_back(entry); }
    // Stores the object's fields as its write transfer produces them, with the given options
    // (by default references in their file form).
    template <class T>
    void AddObject(int64_t pathID, int classID, T& object, int options = kTransferFileForm)
    {
        ObjectEntry entry;
        entry.pathID = pathID;
        entry.classID = classID;
        entry.data = WriteStoredBytes(object, options);
        AddEntry(entry);
    }
    template <class T>
    static std::vector<uint8_t> WriteStoredBytes(T& object, int options);

    // Appends bytes to the file's streaming resource file at a 16-byte boundary; their offset.
    uint32_t AppendStreamingResource(const uint8_t* bytes, size_t size);
    const std::vector<uint8_t>& GetStreamingResource() const { return m_StreamingResource; }

    // The whole file.
    std::vector<uint8_t> Write() const;
    // Writes the file to path, and its streaming resource file, when it has one, to path +
    // ".resS" (removing one of an earlier write otherwise); false (reported) when either cannot
    // be written.
    bool WriteToFile(const std::string& path) const;

    const std::vector<ObjectEntry>& GetObjects() const { return m_Objects; }
    // The entry of the path ID, to change before writing; null when there is none.
    ObjectEntry* FindEntry(int64_t pathID);

private:
    std::vector<uint8_t> WriteMetadata(const std::vector<uint32_t>& byteStarts) const;
    // Where each object's data goes, counted from the data region's start.
    std::vector<uint32_t> LayOutObjects(size_t firstObjectAt, size_t* dataEnd) const;

    uint32_t m_Version;
    std::string m_EngineVersion;
    int32_t m_TargetPlatform;
    bool m_BigEndian;
    bool m_BigIDs;
    std::string m_UserInformation;
    std::vector<FileIdentifier> m_Externals;
    std::vector<ObjectEntry> m_Objects;
    std::vector<uint8_t> m_StreamingResource;
};

template <class T>
std::vector<uint8_t> SerializedFileWriter::WriteStoredBytes(T& object, int options)
{
    dynamic_array<unsigned char> bytes(kMemSerialization);
    MemoryCacheWriter target(bytes);
    StreamedBinaryWrite<false> transfer;
    transfer.Init(options, kBuildNoTargetPlatform);
    transfer.GetCachedWriter().InitWrite(target);
    // Engine objects go through their virtual write, which runs their class's own template.
    if constexpr (requires { object.VirtualRedirectTransfer(transfer); })
        object.VirtualRedirectTransfer(transfer);
    else
        object.Transfer(transfer);
    transfer.GetCachedWriter().CompleteWriting();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}
