/*
 * Builds vertex normals in three passes: clear the sums, add each triangle's raw normal to its
 * corners, normalise.
 */
#include "Runtime/Filters/Mesh/MeshUtility.h"

#include <cmath>

namespace
{
Vector3f CalcRawNormalFromTriangle(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    // The length is twice the triangle's area: legs of 2 and 3 at a right angle give 6, a
    // degenerate triangle gives 0.
    return Cross(b - a, c - a);
}
} // namespace

void CalculateNormals(StrideIterator<Vector3f> positions, const uint32_t* triangles,
                      int vertexCount, int triangleCount, StrideIterator<Vector3f> normals)
{
    for (int vertex = 0; vertex < vertexCount; ++vertex)
        normals[vertex] = Vector3f::zero;
    for (int triangle = 0; triangle < triangleCount; ++triangle)
    {
        // Triangle 2 reads indices 6, 7 and 8.
        const uint32_t* corner = triangles + triangle * 3;
        const Vector3f raw = CalcRawNormalFromTriangle(positions[corner[0]], positions[corner[1]],
                                                       positions[corner[2]]);
        for (int k = 0; k < 3; ++k)
            normals[corner[k]] += raw;
    }
    for (int vertex = 0; vertex < vertexCount; ++vertex)
        normals[vertex] = NormalizeFast(normals[vertex]);
}
