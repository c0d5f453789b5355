/*
 * Gives block stores their shared fallbacks: a copy put together block by block, and an error
 * answer for a whole-content address.
 */
#include "Runtime/Serialize/CacheReaderBase.h"

#include "Runtime/Serialize/CacheBlockCopy.h"
#include "Runtime/Utilities/LogAssert.h"

void* CacheReaderBase::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheReaderBase which does not support it");
    return nullptr;
}

void ReadFileCache(CacheReaderBase& source, void* data, size_t position, size_t size)
{
    // An empty range has no last byte, and position + size - 1 would wrap at position 0.
    if (size == 0)
        return;
    const size_t blockSize = source.GetCacheSize();
    const int first = static_cast<int>(position / blockSize);
    // Taken from the last byte, not the end: with 256-byte blocks, 256 bytes at 256 touch only
    // block 1.
    const int last = static_cast<int>((position + size - 1) / blockSize);
    for (int block = first; block <= last; ++block)
    {
        unsigned char* start;
        unsigned char* end;
        source.LockCacheBlock(block, &start, &end);
        CopyRangeFromBlock(data, position, size, start, block * blockSize,
                           static_cast<size_t>(end - start));
        source.UnlockCacheBlock(block);
    }
}
