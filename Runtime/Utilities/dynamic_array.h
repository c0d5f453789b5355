#pragma once

#include "Runtime/Allocator/MemoryMacros.h"

#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

// A growable array whose storage comes from malloc_internal under a memory label, 16-byte
// aligned. Elements are copied and moved as bytes and never destroyed, so they must be of a
// trivially copyable kind. The array may view storage it does not own (assign_external): that is
// never freed nor shrunk, and growing past it copies the elements into owned storage. A failed
// allocation, after the memory manager's report, throws std::bad_alloc and leaves the array as
// it was.
template <class T>
class dynamic_array
{
    static_assert(std::is_trivially_destructible_v<T> && std::is_trivially_copy_constructible_v<T>,
                  "dynamic_array moves its elements as bytes");
    static_assert(alignof(T) <= kDefaultMemoryAlignment, "storage is 16-byte aligned");

public:
    typedef T value_type;
    typedef T* iterator;
    typedef const T* const_iterator;
    typedef size_t size_type;

    explicit dynamic_array(MemLabelId label = kMemDynamicArray)
        : m_Label(label)
    {
    }
    dynamic_array(size_t count, const T& value, MemLabelId label = kMemDynamicArray)
        : m_Label(label)
    {
        resize_initialized(count, value);
    }
    dynamic_array(const dynamic_array& other)
        : m_Label(other.m_Label)
    {
        assign(other.begin(), other.end());
    }
    dynamic_array(dynamic_array&& other) noexcept
        : m_Label(other.m_Label)
    {
        swap(other);
    }
    ~dynamic_array() { ReleaseOwned(); }

    dynamic_array& operator=(const dynamic_array& other)
    {
        if (this != &other)
            assign(other.begin(), other.end());
        return *this;
    }
    dynamic_array& operator=(dynamic_array&& other) noexcept
    {
        if (this != &other)
        {
            clear();
            swap(other);
        }
        return *this;
    }

    T* data() { return m_Data; }
    const T* data() const { return m_Data; }
    size_t size() const { return m_Size; }
    size_t capacity() const { return m_Capacity & ~kExternalFlag; }
    bool empty() const { return m_Size == 0; }
    // False while the array views storage it must not free or resize.
    bool owns_data() const { return (m_Capacity & kExternalFlag) == 0; }
    MemLabelId get_memory_label() const { return m_Label; }

    iterator begin() { return m_Data; }
    iterator end() { return m_Data + m_Size; }
    const_iterator begin() const { return m_Data; }
    const_iterator end() const { return m_Data + m_Size; }
    T& operator[](size_t index) { return m_Data[index]; }
    const T& operator[](size_t index) const { return m_Data[index]; }
    T& front() { return m_Data[0]; }
    const T& front() const { return m_Data[0]; }
    T& back() { return m_Data[m_Size - 1]; }
    const T& back() const { return m_Data[m_Size - 1]; }

    void reserve(size_t count)
    {
        if (count <= capacity())
            return;
        if (!owns_data())
        {
            T* owned = static_cast<T*>(AllocateElements(nullptr, count));
            memcpy(static_cast<void*>(owned), m_Data, m_Size * sizeof(T));
            m_Data = owned;
        }
        else
        {
            m_Data = static_cast<T*>(AllocateElements(m_Data, count));
        }
        m_Capacity = count;
    }

    // Frees owned storage and leaves the array empty with no storage.
    void clear()
    {
        ReleaseOwned();
        m_Data = nullptr;
        m_Size = 0;
        m_Capacity = 0;
    }

    T& push_back(const T& value)
    {
        const T copy = value; // value may live in the storage that grows
        GrowByOne();
        return *new (m_Data + m_Size - 1) T(copy);
    }
    void pop_back() { --m_Size; }

    // Changes the size; new elements are left as the storage holds them. Storage only grows.
    void resize_uninitialized(size_t count, bool growByDoubling = false)
    {
        if (count > capacity())
            reserve(growByDoubling && 2 * capacity() > count ? 2 * capacity() : count);
        m_Size = count;
    }
    // Changes the size; new elements get the value.
    void resize_initialized(size_t count, const T& value = T(), bool growByDoubling = false)
    {
        const size_t oldSize = m_Size;
        const T copy = value;
        resize_uninitialized(count, growByDoubling);
        for (size_t i = oldSize; i < count; ++i)
            new (m_Data + i) T(copy);
    }
    // Owned storage shrinks to the size (and is freed when empty); foreign storage stays.
    void shrink_to_fit()
    {
        if (!owns_data() || m_Size == capacity())
            return;
        if (m_Size == 0)
        {
            clear();
            return;
        }
        m_Data = static_cast<T*>(AllocateElements(m_Data, m_Size));
        m_Capacity = m_Size;
    }

    // Copies a range that does not lie inside this array.
    void assign(const T* first, const T* last)
    {
        const size_t count = static_cast<size_t>(last - first);
        resize_uninitialized(count);
        if (count != 0)
            memcpy(static_cast<void*>(m_Data), first, count * sizeof(T));
    }
    // Views foreign storage, which the array will neither free nor resize.
    void assign_external(T* first, T* last)
    {
        ReleaseOwned();
        m_Data = first;
        m_Size = static_cast<size_t>(last - first);
        m_Capacity = m_Size | kExternalFlag;
    }

    // Opens a gap at position and copies a range that does not lie inside this array into it.
    iterator insert(iterator position, const T* first, const T* last)
    {
        const size_t index = static_cast<size_t>(position - m_Data);
        const size_t count = static_cast<size_t>(last - first);
        const size_t oldSize = m_Size;
        resize_uninitialized(m_Size + count, true);
        memmove(static_cast<void*>(m_Data + index + count), m_Data + index,
                (oldSize - index) * sizeof(T));
        if (count != 0)
            memcpy(static_cast<void*>(m_Data + index), first, count * sizeof(T));
        return m_Data + index;
    }
    iterator erase(iterator first, iterator last)
    {
        memmove(static_cast<void*>(first), last, static_cast<size_t>(end() - last) * sizeof(T));
        m_Size -= static_cast<size_t>(last - first);
        return first;
    }
    iterator erase(iterator position) { return erase(position, position + 1); }

    void swap(dynamic_array& other) noexcept
    {
        std::swap(m_Data, other.m_Data);
        std::swap(m_Label, other.m_Label);
        std::swap(m_Size, other.m_Size);
        std::swap(m_Capacity, other.m_Capacity);
    }

private:
    static const size_t kExternalFlag = static_cast<size_t>(1) << (sizeof(size_t) * 8 - 1);

    void GrowByOne()
    {
        if (m_Size == capacity())
            reserve(capacity() == 0 ? 1 : 2 * capacity());
        ++m_Size;
    }
    // Allocates (ptr null) or resizes storage for count elements.
    void* AllocateElements(void* ptr, size_t count)
    {
        if (count > (kExternalFlag - 1) / sizeof(T))
            throw std::bad_alloc();
        void* storage = realloc_internal(ptr, count * sizeof(T), kDefaultMemoryAlignment, m_Label,
                                         kAllocateOptionNone, __FILE__, __LINE__);
        if (storage == nullptr)
            throw std::bad_alloc();
        return storage;
    }
    void ReleaseOwned()
    {
        if (owns_data())
            free_alloc_internal(m_Data, m_Label);
    }

    T* m_Data = nullptr;
    MemLabelId m_Label;
    size_t m_Size = 0;
    // The top bit marks storage the array does not own; the other bits are the capacity.
    size_t m_Capacity = 0;
};
