#pragma once

#include "Runtime/Utilities/sorted_vector.h"

#include <functional>

// A set of distinct values kept as one ascending vector, allocated under a memory label.
template <class T, class Compare = std::less<T>, class Allocator = stl_allocator<T, kMemSTL>>
class vector_set : public sorted_vector<T, T, std::identity, Compare, Allocator>
{
    typedef sorted_vector<T, T, std::identity, Compare, Allocator> base;

public:
    using base::base;
};
