#pragma once

#include "Runtime/Math/Vector3f.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

// The largest number of positions welding takes: every merged vertex must fit a 16-bit index.
constexpr uint32_t kMaxWeldedVertexCount = 0x10000;

// A hash of a position's exact bit patterns; positive and negative zero hash alike.
uint32_t GetVector3HashValue(const Vector3f& v);

// Merges the positions that are exactly equal (float equality on x, y and z), keeping the order
// of their first occurrence, and points every index at the merged vertex; remap receives the
// merged vertex of each input vertex. False, with positions and indices untouched, when nothing
// was merged, and also when there are more than kMaxWeldedVertexCount positions, which are not
// welded at all and leave remap empty. Every index must be below the position count.
bool WeldVertexArray(dynamic_array<Vector3f>& positions, dynamic_array<uint16_t>& indices,
                     dynamic_array<uint16_t>& remap);
