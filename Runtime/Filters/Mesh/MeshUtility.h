#pragma once

#include "Runtime/Math/Vector3f.h"
#include "Runtime/Utilities/StrideIterator.h"

#include <cstdint>

// Area-weighted vertex normals: each triangle adds its unnormalised cross product to its three
// vertices, then every sum is normalised; a vertex no triangle reaches (or whose sums cancel)
// gets (0, 0, 0). Every index must be below vertexCount.
void CalculateNormals(StrideIterator<Vector3f> positions, const uint32_t* triangles,
                      int vertexCount, int triangleCount, StrideIterator<Vector3f> normals);
