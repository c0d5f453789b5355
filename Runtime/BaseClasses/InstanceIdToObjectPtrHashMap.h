#pragma once

#include "Runtime/Allocator/STLAllocator.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <sparsehash/dense_hash_map>
#include <utility>

class Object;

// Robert Jenkins' 32-bit integer hash: instance IDs count in steps of two, which this mix
// spreads over every bucket.
struct InstanceIDHashFunctor
{
    size_t operator()(int instanceID) const
    {
        uint32_t a = static_cast<uint32_t>(instanceID);
        a = (a + 0x7ed55d16) + (a << 12);
        a = (a ^ 0xc761c23c) ^ (a >> 19);
        a = (a + 0x165667b1) + (a << 5);
        a = (a + 0xd3a2646c) ^ (a << 9);
        a = (a + 0xfd7046c5) + (a << 3);
        a = (a ^ 0xb55a4f09) ^ (a >> 16);
        return a;
    }
};

// The labelled allocator with the member types the dense hash table asks of an allocator.
template <class T>
class DenseHashAllocator : public stl_allocator<T, kMemSTL>
{
public:
    typedef size_t size_type;
    typedef ptrdiff_t difference_type;
    typedef T* pointer;
    typedef const T* const_pointer;
    typedef T& reference;
    typedef const T& const_reference;
    template <class U>
    struct rebind
    {
        typedef DenseHashAllocator<U> other;
    };

    DenseHashAllocator() = default;
    template <class U>
    DenseHashAllocator(const DenseHashAllocator<U>&) noexcept
    {
    }
    size_type max_size() const { return static_cast<size_type>(-1) / sizeof(T); }
};

// The table from instance ID to object. The keys -1 and -2 mark empty and deleted buckets: both
// are odd or never issued, since instance IDs are even and run-time IDs start at -12.
class InstanceIdToObjectPtrHashMap
    : public google::dense_hash_map<int, Object*, InstanceIDHashFunctor, std::equal_to<int>,
                                    DenseHashAllocator<std::pair<const int, Object*>>>
{
public:
    static constexpr int kEmptyKey = -1;
    static constexpr int kDeletedKey = -2;

    explicit InstanceIdToObjectPtrHashMap(size_t expectedSize)
        : dense_hash_map(expectedSize)
    {
        set_empty_key(kEmptyKey);
        set_deleted_key(kDeletedKey);
    }
};
