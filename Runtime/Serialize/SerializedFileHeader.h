#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// The stored form of a serialized file that reader and writer share: the 20-byte header, the
// format versions and from which version each metadata field is present, and what the metadata
// must hold for this player to load the file.

// Reverses the bytes of a number.
template <class T>
T SwapEndianBytes(T value)
{
    static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);
    if constexpr (sizeof(T) == 1)
        return value;
    unsigned char bytes[sizeof(T)];
    memcpy(bytes, &value, sizeof(T));
    for (size_t i = 0; i < sizeof(T) / 2; ++i)
    {
        const unsigned char byte = bytes[i];
        bytes[i] = bytes[sizeof(T) - 1 - i];
        bytes[sizeof(T) - 1 - i] = byte;
    }
    memcpy(&value, bytes, sizeof(T));
    return value;
}

// The header at the start of every serialized file. Its four numbers are big-endian on disk
// whatever the endianness byte says; the reader swaps them once after reading.
struct SerializedFileHeader
{
    // Below version 9 this counts the endianness byte that opens the metadata block.
    uint32_t m_MetadataSize;
    uint32_t m_FileSize;
    uint32_t m_Version;
    // Version 9 only: where the data region begins.
    uint32_t m_DataOffset;
    // Version 9 only: 0 little-endian, 1 big-endian metadata and object data.
    uint8_t m_Endianess;
    uint8_t m_Reserved[3];

    void SwapEndianess()
    {
        m_MetadataSize = SwapEndianBytes(m_MetadataSize);
        m_FileSize = SwapEndianBytes(m_FileSize);
        m_Version = SwapEndianBytes(m_Version);
        m_DataOffset = SwapEndianBytes(m_DataOffset);
    }
};
static_assert(sizeof(SerializedFileHeader) == 20, "the stored header is 20 bytes");

const size_t kSerializedFileHeaderSize = sizeof(SerializedFileHeader);
const uint32_t kMetadataSizeInvalid = 0xFFFFFFFFu;

// Format versions: 9 has its metadata after the header; 0 and 2 to 8 at the end of the file.
const uint32_t kCurrentSerializeVersion = 9;
const uint32_t kRefusedSerializeVersion = 1;
const uint32_t kMetadataAfterHeaderVersion = 9;
// The first version that stores each field.
const uint32_t kEngineVersionFromVersion = 7;
const uint32_t kTargetPlatformFromVersion = 8;
const uint32_t kBigIDFlagFromVersion = 7;
const uint32_t kExternalGUIDFromVersion = 5;
const uint32_t kExternalAssetPathFromVersion = 6;
const uint32_t kUserInformationFromVersion = 5;

// What a loadable file holds.
const char kSerializedFileEngineVersion[] = "3.5.2f2";
// An asset bundle's version string is any text, a line feed and this number.
const char kAssetBundleVersionNumber[] = "1";
const int32_t kSerializedFileTargetPlatform = 9;
