#pragma once

#include <cstddef>
#include <cstdint>

// A byte array that grows by chaining blocks, each twice the size of the one before, so that
// appending never moves what is already stored. Collapse gathers the blocks into one contiguous
// buffer. A failed allocation is sticky: the store is dropped, later stores too, and
// IsOutOfMemory() answers true.
class CustomArray
{
public:
    // One block of the chain; its bytes follow the record in the same allocation.
    struct CustomCell
    {
        CustomCell* next;
        size_t size; // bytes the block can hold
        size_t used;

        uint8_t* GetBytes() { return reinterpret_cast<uint8_t*>(this + 1); }
        const uint8_t* GetBytes() const { return reinterpret_cast<const uint8_t*>(this + 1); }
    };

    // startSize is the size of the first block, opened with the first store.
    explicit CustomArray(size_t startSize = 4096);
    ~CustomArray();
    CustomArray(const CustomArray&) = delete;
    CustomArray& operator=(const CustomArray&) = delete;

    void StoreU32(uint32_t value);

    // A new contiguous copy of everything stored, owned by the array and replacing an earlier
    // copy; null when nothing is stored or memory runs out.
    void* Collapse();

    // Total number of bytes stored.
    size_t GetOffset() const { return m_Offset; }
    bool IsOutOfMemory() const { return m_OutOfMemory; }
    const CustomCell* GetFirstCell() const { return m_FirstCell; }

private:
    bool OpenCell(size_t size);

    size_t m_StartSize;
    CustomCell* m_FirstCell;
    CustomCell* m_LastCell;
    size_t m_Offset;
    void* m_Collapsed;
    bool m_OutOfMemory;
};
