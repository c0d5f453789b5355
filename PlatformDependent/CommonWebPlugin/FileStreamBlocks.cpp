/*
 * A payload is kept in equal blocks behind a pointer array, both allocated on demand. Store checks
 * the range, makes the array at the first call and then copies piece by piece, asking
 * GetOrAllocateBlock for each block it enters. Readers may hold the array while later blocks are
 * filled, because neither the array nor a block is reallocated.
 */
#include "PlatformDependent/CommonWebPlugin/FileStreamBlocks.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

FileStreamBlocks::~FileStreamBlocks()
{
    for (int i = 0; i < m_BlockCount; ++i)
        VEKTU_FREE(kMemFile, m_Blocks[i]);
    VEKTU_FREE(kMemFile, m_Blocks);
}

std::string OverflowMessage(int64_t processedBytes, int totalSize)
{
    // The sum can exceed 31 bits, while the message prints an int.
    const int64_t clamped = std::min<int64_t>(processedBytes, INT32_MAX);
    return Format("Processing more than expected, %d < %d", static_cast<int>(clamped), totalSize);
}

namespace
{
// Prints the message and keeps it, without its line feed, as the error.
void ReportAllocationFailure(const std::string& message, std::string* error)
{
    printf_console("%s\n", message.c_str());
    *error = message;
}
} // namespace

bool FileStreamBlocks::AllocateBlockArray(int totalSize, std::string* error)
{
    // One more than the quotient, for the remainder: 250000 bytes give 2 + 1 = 3 blocks. An exact
    // multiple such as 204800 also gives 3 and leaves the last pointer null, and a size of 0 still
    // gives an array of one.
    const int count = totalSize / kBlockSize + 1;
    m_Blocks = static_cast<unsigned char**>(
        VEKTU_MALLOC_NULL(kMemFile, sizeof(unsigned char*) * static_cast<size_t>(count)));
    if (m_Blocks == nullptr)
    {
        ReportAllocationFailure(
            Format("Could not allocate decompress buffer blocks array (size %d)", totalSize),
            error);
        return false;
    }
    // Null marks a block not yet allocated, which GetOrAllocateBlock tests.
    std::fill(m_Blocks, m_Blocks + count, nullptr);
    m_BlockCount = count;
    return true;
}

unsigned char* FileStreamBlocks::GetOrAllocateBlock(int index, std::string* error)
{
    if (m_Blocks[index] == nullptr)
    {
        m_Blocks[index] = static_cast<unsigned char*>(VEKTU_MALLOC_NULL(kMemFile, kBlockSize));
        if (m_Blocks[index] == nullptr)
            ReportAllocationFailure(
                Format("Could not allocate small decompress buffer block (size %d)", kBlockSize),
                error);
    }
    return m_Blocks[index];
}

bool FileStreamBlocks::Store(int totalSize, int position, const unsigned char* data, int length,
                             std::string* error)
{
    // Checked in 64 bits before anything is allocated or copied. A negative total counts as 0, so
    // no byte fits.
    if (position < 0 || length < 0 ||
        static_cast<int64_t>(position) + length > std::max(totalSize, 0))
    {
        *error = OverflowMessage(static_cast<int64_t>(position) + length, totalSize);
        return false;
    }
    if (m_Blocks == nullptr && !AllocateBlockArray(totalSize, error))
        return false;
    while (length > 0)
    {
        const int index = position / kBlockSize;
        const int offset = position % kBlockSize;
        unsigned char* block = GetOrAllocateBlock(index, error);
        if (block == nullptr)
            return false;
        // At most up to the block's edge: 1000 bytes at position 102000 put 400 into block 0 and
        // the other 600 at the start of block 1.
        const int count = std::min(kBlockSize - offset, length);
        memcpy(block + offset, data, static_cast<size_t>(count));
        data += count;
        position += count;
        length -= count;
    }
    return true;
}
