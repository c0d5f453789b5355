#pragma once

#include <cstddef>
#include <vector>

// Resizes a vector so that its capacity is exactly count (a vector read from storage wastes no
// room). Elements beyond the old size are default-made.
template <class T, class Allocator>
void resize_trimmed(std::vector<T, Allocator>& data, size_t count)
{
    if (count == data.size())
        return;
    if (count > data.size())
    {
        if (data.capacity() == count)
        {
            data.resize(count);
            return;
        }
        std::vector<T, Allocator> grown(data.get_allocator());
        grown.reserve(count);
        grown.assign(data.begin(), data.end());
        grown.resize(count);
        data.swap(grown);
        return;
    }
    std::vector<T, Allocator> shrunk(data.begin(), data.begin() + static_cast<ptrdiff_t>(count),
                                     data.get_allocator());
    data.swap(shrunk);
}
