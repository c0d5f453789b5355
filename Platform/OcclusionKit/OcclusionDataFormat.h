#pragma once

#include <cstddef>
#include <cstdint>

// The stored form of a level's occlusion data, as the kit reads it and the writer in Tools makes
// it. Little-endian throughout. A header of 32-bit words, then four sections wherever the header
// places them (each 4-byte aligned and inside the data):
// - cells: per cell a box (minimum x, y, z, then maximum x, y, z; floats);
// - gates: per gate a box, the two cells it joins and its user ID;
// - objects: per object its user ID and its bounds (a box);
// - visibility: per cell one bit per object (bit i of byte i / 8 for object i), the cells' sets
//   one after the other, each rounded up to whole bytes.
namespace OcclusionKit
{
namespace Format
{
// "VOCL" read as a little-endian word.
const uint32_t kMagic = 0x4C434F56U;
const uint32_t kVersion = 1;

enum HeaderWord
{
    kMagicWord,
    kVersionWord,
    // The byte count of the whole data, header included.
    kTotalSizeWord,
    kCellCountWord,
    kGateCountWord,
    kObjectCountWord,
    kCellsOffsetWord,
    kGatesOffsetWord,
    kObjectsOffsetWord,
    kVisibilityOffsetWord,
    kVisibilitySizeWord,
    kHeaderWordCount
};

const size_t kHeaderSize = kHeaderWordCount * 4;
const size_t kBoxSize = 24;
// Box, first cell, second cell, user ID.
const size_t kGateSize = kBoxSize + 12;
// User ID, bounds.
const size_t kObjectSize = 4 + kBoxSize;
// Large enough for any level; keeps every size computation far from overflow.
const uint32_t kMaxCount = 1U << 20;

inline size_t VisibilitySetSize(size_t objectCount)
{
    return (objectCount + 7) / 8;
}
} // namespace Format
} // namespace OcclusionKit
