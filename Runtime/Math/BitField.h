#pragma once

#include "Runtime/Serialize/SerializationMetaFlags.h"

#include <cstdint>

// A 32-bit mask, one bit per layer (layer masks, collision and culling masks). The same bytes as
// the script LayerMask.
struct BitField
{
    uint32_t m_Bits;

    constexpr BitField()
        : m_Bits(0)
    {
    }
    constexpr explicit BitField(uint32_t bits)
        : m_Bits(bits)
    {
    }

    bool operator==(const BitField& other) const { return m_Bits == other.m_Bits; }
    bool operator!=(const BitField& other) const { return m_Bits != other.m_Bits; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Bits, "m_Bits", kMetaHidden | kMetaBitMask);
    }
    static const char* GetTypeString() { return "BitField"; }
};

static_assert(sizeof(BitField) == 4, "BitField is shared with the script LayerMask");
