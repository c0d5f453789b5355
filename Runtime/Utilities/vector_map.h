#pragma once

#include "Runtime/Utilities/sorted_vector.h"

#include <functional>
#include <utility>

// Extracts the key of a map entry.
struct select_first
{
    template <class Pair>
    const typename Pair::first_type& operator()(const Pair& pair) const
    {
        return pair.first;
    }
};

// A map kept as one vector of (key, value) pairs in ascending key order, allocated under a memory
// label. Keys are distinct; the stored order is the sorted order.
template <class Key, class Value, class Compare = std::less<Key>,
          class Allocator = stl_allocator<std::pair<Key, Value>, kMemSTL>>
class vector_map
    : public sorted_vector<std::pair<Key, Value>, Key, select_first, Compare, Allocator>
{
    typedef sorted_vector<std::pair<Key, Value>, Key, select_first, Compare, Allocator> base;

public:
    typedef Value mapped_type;

    using base::base;

    // The value of the key, inserted default-made when missing.
    Value& operator[](const Key& key)
    {
        typename base::iterator position = base::lower_bound(key);
        if (position == base::end() || base::key_comp()(key, position->first))
            position = base::get_vector().insert(position, std::make_pair(key, Value()));
        return position->second;
    }
};
