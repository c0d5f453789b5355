#pragma once

#include <cstddef>

// The clamped copies between a byte range of a stream and one of its blocks. Positions are
// absolute: the range [position, position + size) of the stream maps to data, and the block's
// valid bytes begin at blockPosition. Only the overlap is copied, at its matching offsets.
void CopyRangeFromBlock(void* data, size_t position, size_t size, const unsigned char* block,
                        size_t blockPosition, size_t blockSize);
void CopyRangeToBlock(const void* data, size_t position, size_t size, unsigned char* block,
                      size_t blockPosition, size_t blockSize);
