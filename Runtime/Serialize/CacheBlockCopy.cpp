/*
 * Clips a stream range to one block and copies just the shared bytes, in either direction. Both
 * copies leave the clipping to Overlap and differ only in which side is the source.
 */
#include "Runtime/Serialize/CacheBlockCopy.h"

#include <algorithm>
#include <cstring>

namespace
{
bool Overlap(size_t position, size_t size, size_t blockPosition, size_t blockSize, size_t* begin,
             size_t* end)
{
    *begin = std::max(position, blockPosition);
    *end = std::min(position + size, blockPosition + blockSize);
    // For 20 bytes at 250 and a 256-byte block at 256, begin is 256 and end 270: 14 bytes, at
    // offset 6 of the data and 0 of the block. Without a shared byte the copy is skipped, so end -
    // begin cannot wrap.
    return *begin < *end;
}
} // namespace

void CopyRangeFromBlock(void* data, size_t position, size_t size, const unsigned char* block,
                        size_t blockPosition, size_t blockSize)
{
    size_t begin;
    size_t end;
    if (Overlap(position, size, blockPosition, blockSize, &begin, &end))
        memcpy(static_cast<unsigned char*>(data) + (begin - position),
               block + (begin - blockPosition), end - begin);
}

void CopyRangeToBlock(const void* data, size_t position, size_t size, unsigned char* block,
                      size_t blockPosition, size_t blockSize)
{
    size_t begin;
    size_t end;
    if (Overlap(position, size, blockPosition, blockSize, &begin, &end))
        memcpy(block + (begin - blockPosition),
               static_cast<const unsigned char*>(data) + (begin - position), end - begin);
}
