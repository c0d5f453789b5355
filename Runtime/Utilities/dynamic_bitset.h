#pragma once

#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

// A growable set of bits under a memory label, packed into 32-bit words: bit i is bit i % 32 of
// word i / 32. The bits of the last word beyond the size are always zero (as long as the word
// array is only written within the size).
class dynamic_bitset
{
public:
    typedef uint32_t block_type;
    static const size_t bits_per_block = 32;

    // One bit, for reading and assigning through operator[].
    class reference
    {
    public:
        reference(dynamic_bitset& bits, size_t index)
            : m_Bits(bits)
            , m_Index(index)
        {
        }
        operator bool() const { return m_Bits.test(m_Index); }
        reference& operator=(bool value)
        {
            m_Bits.set(m_Index, value);
            return *this;
        }
        reference& operator=(const reference& other) { return *this = static_cast<bool>(other); }

    private:
        dynamic_bitset& m_Bits;
        size_t m_Index;
    };

    explicit dynamic_bitset(MemLabelId label = kMemDynamicArray);
    dynamic_bitset(size_t bitCount, bool value, MemLabelId label = kMemDynamicArray);

    size_t size() const { return m_BitCount; }
    bool empty() const { return m_BitCount == 0; }
    size_t num_blocks() const { return m_Blocks.size(); }
    block_type* blocks() { return m_Blocks.data(); }
    const block_type* blocks() const { return m_Blocks.data(); }

    // Keeps the existing bits and gives new ones the value.
    void resize(size_t bitCount, bool value = false);
    void clear();
    void push_back(bool value);

    void set(size_t index, bool value = true);
    void reset(size_t index) { set(index, false); }
    bool test(size_t index) const
    {
        return (m_Blocks[index / bits_per_block] >> (index % bits_per_block)) & 1;
    }
    bool operator[](size_t index) const { return test(index); }
    reference operator[](size_t index) { return reference(*this, index); }

private:
    void ClearBitsBeyondSize();

    dynamic_array<block_type> m_Blocks;
    size_t m_BitCount;
};
