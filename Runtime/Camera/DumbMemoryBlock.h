#pragma once

#include <cstddef>

// A growable scratch block that a render loop reuses from object to object: allocations are
// appended at the end, and a region is released by setting the used size back to a size saved
// before it. Growth moves the data (16-byte aligned), so callers keep offsets, not pointers,
// across allocations. Owns its memory.
class DumbMemoryBlock
{
public:
    DumbMemoryBlock() = default;
    ~DumbMemoryBlock();
    DumbMemoryBlock(const DumbMemoryBlock&) = delete;
    DumbMemoryBlock& operator=(const DumbMemoryBlock&) = delete;

    // n new bytes at the end; the block grows to twice its capacity, or to twice the used size
    // plus n when that is larger. Inline: the light culling allocates twice per object drawn.
    void* Allocate(size_t n)
    {
        if (m_Used + n > m_Capacity)
            Grow(n);
        void* allocated = m_Data + m_Used;
        m_Used += n;
        return allocated;
    }

    unsigned char* GetData() const { return m_Data; }
    size_t GetCapacity() const { return m_Capacity; }
    size_t GetUsedSize() const { return m_Used; }
    // Releases everything allocated after the block had this used size.
    void SetUsedSize(size_t used) { m_Used = used; }

private:
    void Grow(size_t n);

    unsigned char* m_Data = nullptr;
    size_t m_Capacity = 0;
    size_t m_Used = 0;
};
