#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

// A pointer to a T and a byte stride: the elements of one channel inside interleaved data. Two
// iterators compare by pointer; their difference counts elements. An iterator of an absent
// channel carries a null pointer and stride 0, and must not be dereferenced.
template <class T>
class StrideIterator
{
public:
    typedef std::forward_iterator_tag iterator_category;
    typedef T value_type;
    typedef std::ptrdiff_t difference_type;
    typedef T* pointer;
    typedef T& reference;

    StrideIterator()
        : m_Pointer(nullptr)
        , m_Stride(0)
    {
    }
    StrideIterator(void* pointer, size_t stride)
        : m_Pointer(static_cast<uint8_t*>(pointer))
        , m_Stride(stride)
    {
    }
    template <class U>
    explicit StrideIterator(const StrideIterator<U>& other)
        : m_Pointer(reinterpret_cast<uint8_t*>(other.GetPointer()))
        , m_Stride(other.GetStride())
    {
    }

    T& operator*() const { return *reinterpret_cast<T*>(m_Pointer); }
    T* operator->() const { return reinterpret_cast<T*>(m_Pointer); }
    T& operator[](size_t index) const
    {
        return *reinterpret_cast<T*>(m_Pointer + index * m_Stride);
    }
    StrideIterator& operator++()
    {
        m_Pointer += m_Stride;
        return *this;
    }
    StrideIterator operator++(int)
    {
        StrideIterator before = *this;
        m_Pointer += m_Stride;
        return before;
    }
    StrideIterator operator+(size_t count) const
    {
        return StrideIterator(m_Pointer + count * m_Stride, m_Stride);
    }
    StrideIterator& operator+=(size_t count)
    {
        m_Pointer += count * m_Stride;
        return *this;
    }
    difference_type operator-(const StrideIterator& other) const
    {
        return m_Stride == 0 ? 0 : (m_Pointer - other.m_Pointer) / difference_type(m_Stride);
    }
    bool operator==(const StrideIterator& other) const { return m_Pointer == other.m_Pointer; }
    bool operator!=(const StrideIterator& other) const { return m_Pointer != other.m_Pointer; }

    T* GetPointer() const { return reinterpret_cast<T*>(m_Pointer); }
    size_t GetStride() const { return m_Stride; }
    bool IsNull() const { return m_Pointer == nullptr; }

private:
    uint8_t* m_Pointer;
    size_t m_Stride;
};

// Copies a packed array into strided elements.
template <class T>
void strided_copy(const T* first, const T* last, StrideIterator<T> destination)
{
    for (; first != last; ++first, ++destination)
        *destination = *first;
}

// Copies strided elements into a packed array.
template <class T>
void strided_copy(StrideIterator<T> first, StrideIterator<T> last, T* destination)
{
    for (; first != last; ++first, ++destination)
        *destination = *first;
}

// The converting forms: each element goes through To's constructor from From.
template <class From, class To>
void strided_copy_convert(const From* first, const From* last, StrideIterator<To> destination)
{
    for (; first != last; ++first, ++destination)
        *destination = To(*first);
}

template <class From, class To>
void strided_copy_convert(StrideIterator<From> first, StrideIterator<From> last, To* destination)
{
    for (; first != last; ++first, ++destination)
        *destination = To(*first);
}
