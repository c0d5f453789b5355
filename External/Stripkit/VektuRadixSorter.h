#pragma once

#include <cstddef>
#include <cstdint>

// Sorts 32-bit keys, read as signed or unsigned, by returning their ranks: the key indices in
// ascending key order. The sort is stable with respect to the order it starts from, and that
// order is the ranks of the previous sort of the same number of keys, so sorting on several keys
// in turn, least significant first, orders by all of them. A sort of another number of keys
// starts from the identity order. The buffers are kept for the next sort.
class RadixSorter
{
public:
    RadixSorter();
    ~RadixSorter();
    RadixSorter(const RadixSorter&) = delete;
    RadixSorter& operator=(const RadixSorter&) = delete;

    // The ranks, count entries, valid until the next sort; null when the rank buffers cannot be
    // allocated. Keys already in order in the starting order return the ranks unchanged.
    const uint32_t* Sort(const uint32_t* values, size_t count, bool isSigned);
    const uint32_t* GetRanks() const { return m_Ranks; }

private:
    bool Reallocate(size_t count);
    void ResetRanks(size_t count);
    bool BuildHistogramsAndCheckOrder(const uint32_t* values, size_t count, bool isSigned);
    void BuildOffsets(int bytePass, bool isSigned, uint32_t negativeCount);

    uint32_t m_Histogram[4][256];
    uint32_t m_Offset[256];
    size_t m_Capacity;  // entries of each rank buffer
    size_t m_RankCount; // keys of the sort the ranks belong to
    uint32_t* m_Ranks;
    uint32_t* m_Ranks2;
};
