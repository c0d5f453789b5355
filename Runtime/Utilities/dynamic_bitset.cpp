/*
 * Sizes and edits the packed bits; the sized constructor and push_back both grow through resize,
 * which keeps unused bits of the last word zero.
 */
#include "Runtime/Utilities/dynamic_bitset.h"

dynamic_bitset::dynamic_bitset(MemLabelId label)
    : m_Blocks(label)
    , m_BitCount(0)
{
}

dynamic_bitset::dynamic_bitset(size_t bitCount, bool value, MemLabelId label)
    : m_Blocks(label)
    , m_BitCount(0)
{
    resize(bitCount, value);
}

void dynamic_bitset::resize(size_t bitCount, bool value)
{
    const size_t oldBitCount = m_BitCount;
    const size_t blockCount = (bitCount + bits_per_block - 1) / bits_per_block;
    const size_t usedInLastBlock = oldBitCount % bits_per_block;
    // New words arrive filled, but the old last word needs its free bits set here. Growing 5 bits
    // to 40 with true sets bits 5 to 31 of word 0; the final trim clears bits 8 to 31 of word 1.
    if (value && usedInLastBlock != 0 && bitCount > oldBitCount)
        m_Blocks.back() |= ~static_cast<block_type>(0) << usedInLastBlock;
    m_Blocks.resize_initialized(blockCount, value ? ~static_cast<block_type>(0) : 0, true);
    m_BitCount = bitCount;
    ClearBitsBeyondSize();
}

void dynamic_bitset::clear()
{
    m_Blocks.clear();
    m_BitCount = 0;
}

void dynamic_bitset::push_back(bool value)
{
    resize(m_BitCount + 1, value);
}

void dynamic_bitset::set(size_t index, bool value)
{
    const block_type mask = static_cast<block_type>(1) << (index % bits_per_block);
    block_type& block = m_Blocks[index / bits_per_block];
    block = value ? (block | mask) : (block & ~mask);
}

void dynamic_bitset::ClearBitsBeyondSize()
{
    const size_t usedInLastBlock = m_BitCount % bits_per_block;
    // At remainder 0 the last word is full or absent, and this mask would wipe it.
    if (usedInLastBlock != 0)
        m_Blocks.back() &= ~(~static_cast<block_type>(0) << usedInLastBlock);
}
