#pragma once

#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

// The triangles of a terrain patch: its 17 x 17 vertices (vertex (x, z) is index 17 x + z) with
// each of the four edges at full resolution or halved, so that a halved edge meets the edge of a
// patch one level coarser without cracks. Mask bits, set for a full-resolution edge: 1 x = 0,
// 2 x = 16, 4 z = 16, 8 z = 0. Every triangle (a, b, c) winds so that
// (xb - xa)(zc - za) - (zb - za)(xc - xa) is negative. Main thread only.
class TerrainIndexGenerator
{
public:
    enum
    {
        kMaskCount = 16,
        kMaximumIndexCount = 1734
    };

    // Replaces indices by the triangle list of the mask (mask AND 15): side fans of the halved
    // edges, corner fans, then the plain cells.
    static void GetIndexBuffer(int mask, dynamic_array<uint32_t>& indices);
    // The strip of the mask (mask AND 15) as 16-bit indices and its length, built on the first
    // request and kept until the program exits.
    static const uint16_t* GetOptimizedIndexStrip(int mask, unsigned& count);
};
