/*
 * Ranks 32-bit keys by a radix sort that takes the lowest byte first: up to four passes scatter
 * indices from one rank buffer to the other, and the keys are never moved. Sort first makes the
 * ranks fit the key count, then fills all four histograms in one read, which also lets it return
 * early when the current order already holds. Each remaining pass turns one histogram into start
 * offsets, scatters the indices and swaps the buffers. The ranks stay in the object between calls
 * as the next starting order.
 */
#include "External/Stripkit/VektuRadixSorter.h"

#include "Runtime/Allocator/MemoryMacros.h"

#include <cstring>
#include <utility>

RadixSorter::RadixSorter()
    : m_Capacity(0)
    , m_RankCount(0)
    , m_Ranks(nullptr)
    , m_Ranks2(nullptr)
{
}

RadixSorter::~RadixSorter()
{
    VEKTU_FREE(kMemUtility, m_Ranks);
    VEKTU_FREE(kMemUtility, m_Ranks2);
}

// The old ranks are freed, not copied, so ResetRanks must run before the new buffer is read.
bool RadixSorter::Reallocate(size_t count)
{
    VEKTU_FREE(kMemUtility, m_Ranks);
    VEKTU_FREE(kMemUtility, m_Ranks2);
    // No keys still get one entry, so Sort can answer with a non-null pointer for an empty input.
    const size_t capacity = count == 0 ? 1 : count;
    m_Ranks = static_cast<uint32_t*>(VEKTU_MALLOC(kMemUtility, capacity * sizeof(uint32_t)));
    m_Ranks2 = static_cast<uint32_t*>(VEKTU_MALLOC(kMemUtility, capacity * sizeof(uint32_t)));
    m_RankCount = 0;
    if (m_Ranks == nullptr || m_Ranks2 == nullptr)
    {
        VEKTU_FREE(kMemUtility, m_Ranks);
        VEKTU_FREE(kMemUtility, m_Ranks2);
        m_Ranks = m_Ranks2 = nullptr;
        m_Capacity = 0;
        return false;
    }
    m_Capacity = capacity;
    return true;
}

void RadixSorter::ResetRanks(size_t count)
{
    for (size_t i = 0; i < count; ++i)
        m_Ranks[i] = static_cast<uint32_t>(i);
    m_RankCount = count;
}

// One pass in memory order fills the four byte histograms while the keys are also read in the
// current rank order: true when they already stand in order there.
bool RadixSorter::BuildHistogramsAndCheckOrder(const uint32_t* values, size_t count, bool isSigned)
{
    std::memset(m_Histogram, 0, sizeof(m_Histogram));
    bool inOrder = true;
    // Needs at least one key; Sort returns before this call when count is 0.
    uint32_t previous = values[m_Ranks[0]];
    for (size_t i = 0; i < count; ++i)
    {
        const uint32_t value = values[i];
        ++m_Histogram[0][value & 0xFF];
        ++m_Histogram[1][(value >> 8) & 0xFF];
        ++m_Histogram[2][(value >> 16) & 0xFF];
        ++m_Histogram[3][value >> 24];
        if (inOrder)
        {
            const uint32_t ranked = values[m_Ranks[i]];
            inOrder = isSigned ? static_cast<int32_t>(ranked) >= static_cast<int32_t>(previous)
                               : ranked >= previous;
            previous = ranked;
        }
    }
    return inOrder;
}

// Each offset is the number of keys with a smaller byte: counts 2, 0, 3 for bytes 0, 1, 2 give
// starts 0, 2, 2 and 5 for byte 3.
void RadixSorter::BuildOffsets(int bytePass, bool isSigned, uint32_t negativeCount)
{
    const uint32_t* histogram = m_Histogram[bytePass];
    if (bytePass < 3 || !isSigned)
    {
        m_Offset[0] = 0;
        for (int i = 1; i < 256; ++i)
            m_Offset[i] = m_Offset[i - 1] + histogram[i - 1];
        return;
    }
    // Top byte of signed keys: the negative ones (128-255) come first.
    m_Offset[128] = 0;
    for (int i = 129; i < 256; ++i)
        m_Offset[i] = m_Offset[i - 1] + histogram[i - 1];
    // Keys 5, -1, -2 have two negatives, so 5 goes to slot 2.
    m_Offset[0] = negativeCount;
    for (int i = 1; i < 128; ++i)
        m_Offset[i] = m_Offset[i - 1] + histogram[i - 1];
}

const uint32_t* RadixSorter::Sort(const uint32_t* values, size_t count, bool isSigned)
{
    if (count > UINT32_MAX)
        return nullptr;
    if (count > m_Capacity || m_Ranks == nullptr)
    {
        if (!Reallocate(count))
            return nullptr;
        ResetRanks(count);
    }
    else if (count != m_RankCount)
    {
        // Kept ranks of a longer sort would name keys beyond this one's.
        ResetRanks(count);
    }
    if (count == 0 || BuildHistogramsAndCheckOrder(values, count, isSigned))
        return m_Ranks;

    uint32_t negativeCount = 0;
    if (isSigned)
    {
        for (int i = 128; i < 256; ++i)
            negativeCount += m_Histogram[3][i];
    }
    for (int bytePass = 0; bytePass < 4; ++bytePass)
    {
        const int shift = bytePass * 8;
        // Every key has the same byte here: the pass would not change the order.
        if (m_Histogram[bytePass][(values[0] >> shift) & 0xFF] == count)
            continue;
        BuildOffsets(bytePass, isSigned, negativeCount);
        // Reading in the current rank order keeps keys with equal bytes in the order the earlier
        // passes gave them.
        for (size_t i = 0; i < count; ++i)
        {
            const uint32_t index = m_Ranks[i];
            m_Ranks2[m_Offset[(values[index] >> shift) & 0xFF]++] = index;
        }
        std::swap(m_Ranks, m_Ranks2);
    }
    return m_Ranks;
}
