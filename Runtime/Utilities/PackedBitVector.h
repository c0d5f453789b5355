#pragma once

#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

// Bit-packed arrays: values of one bit size written back to back, least significant bit first,
// each byte filled from bit 0 up, so a value may straddle bytes. Mesh compression and compressed
// animation curves store their data in them. A vector read from a file is only unpacked after
// IsConsistent: its bit size is at most 32 and its bytes hold all its items.

// Floats quantised linearly between their minimum and maximum.
class PackedFloatVector
{
public:
    // Packs chunkCount chunks of itemsPerChunk floats, the chunks chunkStride bytes apart. With
    // adjust the bit size grows by ceil(log2(range)); it stays within 0..32.
    void PackFloats(const float* data, int itemsPerChunk, int chunkStride, int chunkCount,
                    int bitSize, bool adjustBitSize);
    // Unpacks chunkCount chunks (-1: all) from item startItem, itemsPerChunk floats each, the
    // chunks chunkStride bytes apart.
    void UnpackFloats(float* out, int itemsPerChunk, int chunkStride, int startItem,
                      int chunkCount) const;

    uint32_t GetNumItems() const { return m_NumItems; }
    float GetRange() const { return m_Range; }
    float GetStart() const { return m_Start; }
    uint8_t GetBitSize() const { return m_BitSize; }
    const dynamic_array<uint8_t>& GetData() const { return m_Data; }
    bool IsConsistent() const;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Range, "m_Range");
        transfer.Transfer(m_Start, "m_Start");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Transfer(m_BitSize, "m_BitSize");
        transfer.Align();
    }
    static const char* GetTypeString() { return "PackedBitVector"; }

private:
    uint32_t m_NumItems = 0;
    float m_Range = 0.0F;
    float m_Start = 0.0F;
    uint8_t m_BitSize = 0;
    dynamic_array<uint8_t> m_Data;
};

// Unsigned integers at the smallest bit size that holds the largest.
class PackedIntVector
{
public:
    template <class T>
    void PackInts(const T* data, uint32_t count);
    // Writes GetNumItems values.
    template <class T>
    void UnpackInts(T* out) const;

    uint32_t GetNumItems() const { return m_NumItems; }
    uint8_t GetBitSize() const { return m_BitSize; }
    const dynamic_array<uint8_t>& GetData() const { return m_Data; }
    bool IsConsistent() const;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Transfer(m_BitSize, "m_BitSize");
        transfer.Align();
    }
    static const char* GetTypeString() { return "PackedBitVector"; }

private:
    uint32_t m_NumItems = 0;
    uint8_t m_BitSize = 0;
    dynamic_array<uint8_t> m_Data;
};

// Unit quaternions in 32 bits each: the largest component's number (2 bits) and sign (1 bit),
// then the other three at 9 bits (the one after the largest) and 10 bits each.
class PackedQuatVector
{
public:
    void PackQuats(const Quaternionf* data, uint32_t count);
    // Writes GetNumItems quaternions.
    void UnpackQuats(Quaternionf* out) const;

    uint32_t GetNumItems() const { return m_NumItems; }
    const dynamic_array<uint8_t>& GetData() const { return m_Data; }
    bool IsConsistent() const;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Align();
    }
    static const char* GetTypeString() { return "PackedBitVector"; }

private:
    uint32_t m_NumItems = 0;
    dynamic_array<uint8_t> m_Data;
};

extern template void PackedIntVector::PackInts(const uint16_t*, uint32_t);
extern template void PackedIntVector::PackInts(const uint32_t*, uint32_t);
extern template void PackedIntVector::UnpackInts(uint16_t*) const;
extern template void PackedIntVector::UnpackInts(uint32_t*) const;
