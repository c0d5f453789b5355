#pragma once

#include <cstddef>
#include <vector>

// A scratch array for one call: on the stack up to kLocal elements (no allocation in the common
// case), on the heap beyond. The elements are not initialised.
template <class T, size_t kLocal = 128>
class TempBuffer
{
public:
    explicit TempBuffer(size_t count)
        : m_Data(m_Local)
    {
        if (count > kLocal)
        {
            m_Heap.resize(count);
            m_Data = m_Heap.data();
        }
    }
    TempBuffer(const TempBuffer&) = delete;
    TempBuffer& operator=(const TempBuffer&) = delete;

    T& operator[](size_t index) { return m_Data[index]; }
    T* data() { return m_Data; }

private:
    T m_Local[kLocal];
    std::vector<T> m_Heap;
    T* m_Data;
};
