#pragma once

#include <cstdint>
#include <vector>

// The triangle list of a regular grid of size × size quads, (size + 1)² vertices numbered row
// by row, two triangles per quad, all wound the same way.
inline std::vector<uint32_t> GridTriangles(uint32_t size)
{
    std::vector<uint32_t> list;
    for (uint32_t y = 0; y < size; ++y)
    {
        for (uint32_t x = 0; x < size; ++x)
        {
            const uint32_t a = y * (size + 1) + x;
            const uint32_t c = a + size + 1;
            list.insert(list.end(), {a, a + 1, c, a + 1, c + 1, c});
        }
    }
    return list;
}
