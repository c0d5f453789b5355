/*
 * Lets a test build the bytes of a serialized file, alter them in place and open them from memory,
 * with no file on disk. StoredObjectEntry turns a live object into an entry for the writer; the
 * finished bytes can be patched with the Put functions and then go to OpenFromMemory, which cuts
 * them into blocks for the reader. The blocks must outlive the reader opened on them.
 */
#pragma once

#include "Runtime/Serialize/SerializedFile.h"
#include "Tests/Runtime/Serialize/StoredTestObjects.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// A serialized file held in memory blocks of the reader's block size, as a decompressed asset
// bundle holds it: the bytes begin at readOffset of the first block.
class MemoryBlockFile
{
public:
    explicit MemoryBlockFile(const std::vector<uint8_t>& bytes, size_t readOffset = 0)
        : m_DataEnd(readOffset + bytes.size())
    {
        // A reader that ignored readOffset would meet this filler instead of the file's first
        // bytes.
        std::vector<uint8_t> content(readOffset, 0xEE);
        content.insert(content.end(), bytes.begin(), bytes.end());
        // The test for at == 0 gives empty content one zeroed block too, so Blocks() has an entry
        // to point at.
        for (size_t at = 0; at < content.size() || at == 0; at += SerializedFile::kMemoryBlockSize)
        {
            m_Blocks.emplace_back(SerializedFile::kMemoryBlockSize, 0);
            const size_t count = std::min(SerializedFile::kMemoryBlockSize, content.size() - at);
            std::copy(content.begin() + at, content.begin() + at + count, m_Blocks.back().begin());
        }
        // These point into the blocks' own storage, so m_Blocks must not change afterwards.
        for (std::vector<unsigned char>& block : m_Blocks)
            m_Pointers.push_back(block.data());
    }

    unsigned char** Blocks() { return m_Pointers.data(); }
    // Counted from the start of the first block, not from readOffset: 100 bytes at offset 16 end
    // at 116.
    size_t DataEnd() const { return m_DataEnd; }

private:
    std::vector<std::vector<unsigned char>> m_Blocks;
    std::vector<unsigned char*> m_Pointers;
    size_t m_DataEnd;
};

// A file opened from memory blocks; null when the reader refuses it. Keeps the blocks alive.
struct OpenedFile
{
    // Declared before the file, so it is destroyed after it.
    std::unique_ptr<MemoryBlockFile> blocks;
    std::unique_ptr<SerializedFile> file;
};

inline OpenedFile OpenFromMemory(const std::vector<uint8_t>& bytes, int options = 0,
                                 size_t readOffset = 0)
{
    OpenedFile opened;
    opened.blocks = std::make_unique<MemoryBlockFile>(bytes, readOffset);
    opened.file = std::make_unique<SerializedFile>();
    if (!opened.file->InitializeMemoryBlocks("memory", opened.blocks->Blocks(),
                                             opened.blocks->DataEnd(), readOffset, options))
        opened.file.reset();
    return opened;
}

// Overwrites four existing bytes, highest first: 0x01020304 becomes 01 02 03 04. The vector is not
// grown, so offset + 4 must lie within it.
inline void PutBigEndian32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

inline uint32_t GetBigEndian32(const std::vector<uint8_t>& bytes, size_t offset)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = value << 8 | bytes[offset + i];
    return value;
}

// Copies the value's memory as it stands, so the result is little-endian on a little-endian host.
template <class T>
void PutLittleEndian(std::vector<uint8_t>& bytes, size_t offset, T value)
{
    memcpy(bytes.data() + offset, &value, sizeof(T));
}

// Header fields, as offsets into the file.
const size_t kHeaderMetadataSize = 0;
const size_t kHeaderFileSize = 4;
const size_t kHeaderVersion = 8;
const size_t kHeaderDataOffset = 12;
const size_t kHeaderEndianess = 16;

// A stored test object with the given fields.
inline SerializedFileWriter::ObjectEntry StoredObjectEntry(int64_t pathID, const char* name,
                                                           int value, std::vector<int> numbers = {})
{
    StoredTestObject* object = NewStoredTestObject<StoredTestObject>();
    object->SetName(name);
    object->value = value;
    object->numbers = numbers;
    SerializedFileWriter::ObjectEntry entry;
    entry.pathID = pathID;
    entry.classID = ClassID_StoredTestObject;
    entry.data = SerializedFileWriter::WriteStoredBytes(*object, kTransferFileForm);
    // The entry already holds the stored bytes, so the object is no longer needed.
    DestroySingleObject(object);
    return entry;
}
