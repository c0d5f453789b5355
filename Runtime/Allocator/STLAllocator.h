#pragma once

#include "Runtime/Allocator/MemoryMacros.h"

#include <cstddef>
#include <new>

// The allocator given to standard containers: every allocation goes through malloc_internal under
// the instance's label (the template's by default) and alignment. A failure, after the memory
// manager's report, throws std::bad_alloc as the containers require. Any two instances are equal:
// a block freed under any label returns to the allocator that made it.
template <class T, MemLabelId Label = kMemSTL, int Align = kDefaultMemoryAlignment>
class stl_allocator
{
public:
    typedef T value_type;
    template <class U>
    struct rebind
    {
        typedef stl_allocator<U, Label, Align> other;
    };

    stl_allocator() noexcept
        : m_Label(Label)
    {
    }
    // Containers take a label where they take an allocator.
    stl_allocator(MemLabelId label) noexcept
        : m_Label(label)
    {
    }
    template <class U, MemLabelId OtherLabel, int OtherAlign>
    stl_allocator(const stl_allocator<U, OtherLabel, OtherAlign>& other) noexcept
        : m_Label(other.GetLabel())
    {
    }

    T* allocate(size_t count)
    {
        if (count > static_cast<size_t>(-1) / sizeof(T))
            throw std::bad_alloc();
        void* memory = malloc_internal(count * sizeof(T), Align, m_Label, kAllocateOptionNone,
                                       __FILE__, __LINE__);
        if (memory == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(memory);
    }
    void deallocate(T* ptr, size_t) noexcept { free_alloc_internal(ptr, m_Label); }

    MemLabelId GetLabel() const { return m_Label; }

private:
    MemLabelId m_Label;
};

template <class T, MemLabelId LabelA, int AlignA, class U, MemLabelId LabelB, int AlignB>
bool operator==(const stl_allocator<T, LabelA, AlignA>&, const stl_allocator<U, LabelB, AlignB>&)
{
    return true;
}
