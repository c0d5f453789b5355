#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The header right before the data of every default-allocator block. A block of its own is laid
// out, from low to high addresses: the 16-byte low-level prefix, 0 to align - 1 bytes of padding
// whose last two bytes hold the padding length when it is not 0, this header, the caller's data.
// A small block carved from a chunk starts 16-aligned with this header, without padding. The
// header is 16 bytes so that it holds a 64-bit size and keeps the data at the system heap's
// 16-byte alignment when no padding is needed.
struct AllocationHeader
{
    static const uint16_t kMagic = 0x0DF;

    // Bit 0: padding precedes the header; bits 1-63: the size.
    uint64_t sizeAndPaddingFlag;
    uint16_t allocatorIdentifier;
    // Bits 0-3: log2 of the alignment; bits 4-15: kMagic.
    uint16_t alignmentAndMagic;
    uint32_t unused;

    static AllocationHeader* Of(const void* data)
    {
        return reinterpret_cast<AllocationHeader*>(
            const_cast<char*>(static_cast<const char*>(data)) - sizeof(AllocationHeader));
    }

    void Set(size_t size, size_t padding, int identifier, int log2Alignment)
    {
        sizeAndPaddingFlag = (static_cast<uint64_t>(size) << 1) | (padding != 0 ? 1 : 0);
        // The identifier, alignment, magic and unused word in one store.
        const uint64_t rest = static_cast<uint16_t>(identifier) |
                              uint64_t{static_cast<uint16_t>((kMagic << 4) | (log2Alignment & 15))}
                                  << 16;
        memcpy(reinterpret_cast<char*>(this) + offsetof(AllocationHeader, allocatorIdentifier),
               &rest, sizeof(rest));
        if (padding != 0)
        {
            const uint16_t length = static_cast<uint16_t>(padding);
            memcpy(reinterpret_cast<char*>(this) - sizeof(length), &length, sizeof(length));
        }
    }

    size_t GetSize() const { return static_cast<size_t>(sizeAndPaddingFlag >> 1); }
    bool HasPadding() const { return (sizeAndPaddingFlag & 1) != 0; }
    size_t GetPadding() const
    {
        if (!HasPadding())
            return 0;
        uint16_t length;
        memcpy(&length, reinterpret_cast<const char*>(this) - sizeof(length), sizeof(length));
        return length;
    }
    int GetLog2Alignment() const { return alignmentAndMagic & 15; }
    size_t GetAlignment() const { return static_cast<size_t>(1) << GetLog2Alignment(); }
    bool HasMagic() const { return (alignmentAndMagic >> 4) == kMagic; }
};
static_assert(sizeof(AllocationHeader) == 16, "the header keeps the data 16-byte aligned");
static_assert(offsetof(AllocationHeader, alignmentAndMagic) == 10 &&
                  offsetof(AllocationHeader, unused) == 12 &&
                  std::endian::native == std::endian::little,
              "Set writes the fields after the size as one little-endian word");
