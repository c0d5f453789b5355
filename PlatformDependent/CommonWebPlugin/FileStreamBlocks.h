#pragma once

#include <cstdint>
#include <string>

// The decoded payload of a memory file stream in blocks of kBlockSize bytes. The pointer array
// is sized from the payload size at the first store (it is small: one pointer per block), but a
// block is allocated only when the data reaches it, so a size that a header merely claims costs
// no block. Blocks never move: readers keep the array and read below the bytes stored.
class FileStreamBlocks
{
public:
    static constexpr int kBlockSize = 102400;

    FileStreamBlocks() = default;
    ~FileStreamBlocks();
    FileStreamBlocks(const FileStreamBlocks&) = delete;
    FileStreamBlocks& operator=(const FileStreamBlocks&) = delete;

    // Copies length bytes to position within a payload of totalSize bytes, split across block
    // edges. False when the pointer array or a block cannot be allocated (printed to the console,
    // the same text in *error) or the bytes do not fit the payload; nothing is then stored from
    // the missing block on.
    bool Store(int totalSize, int position, const unsigned char* data, int length,
               std::string* error);

    // Null until the first store.
    unsigned char** GetBlocks() const { return m_Blocks; }

private:
    bool AllocateBlockArray(int totalSize, std::string* error);
    unsigned char* GetOrAllocateBlock(int index, std::string* error);

    unsigned char** m_Blocks = nullptr;
    int m_BlockCount = 0;
};

// The text of a plain payload fed past its size: the bytes it would have reached and its size.
std::string OverflowMessage(int64_t processedBytes, int totalSize);
