#pragma once

#include "Runtime/Allocator/MemLabelId.h"
#include "Runtime/Allocator/MemoryMacros.h"

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

// A growable array kept in blocks of a fixed number of elements, so that an element never moves
// once made: appending takes a new block only when every block is full, and removing the last
// element frees the last block once the elements in use have dropped more than one whole block
// below the blocks held. The blocks come from the memory manager under the array's label.
template <class T>
class dynamic_block_vector
{
public:
    dynamic_block_vector(size_t blockSize, MemLabelId label)
        : m_BlockSize(blockSize > 0 ? blockSize : 1)
        , m_Size(0)
        , m_Label(label)
    {
    }
    ~dynamic_block_vector()
    {
        clear();
        while (!m_Blocks.empty())
            FreeLastBlock();
    }
    dynamic_block_vector(const dynamic_block_vector&) = delete;
    dynamic_block_vector& operator=(const dynamic_block_vector&) = delete;

    size_t size() const { return m_Size; }
    bool empty() const { return m_Size == 0; }
    size_t block_count() const { return m_Blocks.size(); }

    T& operator[](size_t index) { return m_Blocks[index / m_BlockSize][index % m_BlockSize]; }
    const T& operator[](size_t index) const
    {
        return m_Blocks[index / m_BlockSize][index % m_BlockSize];
    }
    T& back() { return (*this)[m_Size - 1]; }
    const T& back() const { return (*this)[m_Size - 1]; }

    // False (nothing added) when no block could be had.
    bool push_back(const T& value)
    {
        if (m_Size == m_Blocks.size() * m_BlockSize && !AllocateBlock())
            return false;
        new (&(*this)[m_Size]) T(value);
        ++m_Size;
        return true;
    }
    void pop_back()
    {
        if (m_Size == 0)
            return;
        --m_Size;
        (*this)[m_Size].~T();
        if (m_Size + m_BlockSize < m_Blocks.size() * m_BlockSize)
            FreeLastBlock();
    }
    // Destroys every element; the blocks stay for reuse until destruction.
    void clear()
    {
        for (size_t i = 0; i < m_Size; ++i)
            (*this)[i].~T();
        m_Size = 0;
    }

private:
    bool AllocateBlock()
    {
        void* block = VEKTU_MALLOC_ALIGNED(m_Label, sizeof(T) * m_BlockSize, alignof(T));
        if (block == nullptr)
            return false;
        m_Blocks.push_back(static_cast<T*>(block));
        return true;
    }
    void FreeLastBlock()
    {
        VEKTU_FREE(m_Label, m_Blocks.back());
        m_Blocks.pop_back();
    }

    std::vector<T*> m_Blocks;
    size_t m_BlockSize;
    size_t m_Size;
    MemLabelId m_Label;
};
