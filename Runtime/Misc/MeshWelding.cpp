/*
 * Merges exactly equal positions in place through a chained hash table whose chains hold merged
 * vertex numbers, then redirects the indices.
 */
#include "Runtime/Misc/MeshWelding.h"

#include "Runtime/Utilities/BitUtility.h"

#include <algorithm>
#include <cstring>

namespace
{
const int kNoVertex = -1;

uint32_t FloatBits(float value)
{
    uint32_t bits;
    memcpy(&bits, &value, sizeof(bits));
    return bits;
}

bool ExactlyEqual(const Vector3f& a, const Vector3f& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
} // namespace

uint32_t GetVector3HashValue(const Vector3f& v)
{
    // Multiplying by odd factors keeps a sign bit in bit 31, which the mask drops, so 0 and -0,
    // equal to ExactlyEqual, share a bucket.
    uint32_t h = FloatBits(v.x) + 11u * FloatBits(v.y) - 17u * FloatBits(v.z);
    h &= 0x7FFFFFFFu;
    return h ^ (h >> 12) ^ (h >> 22);
}

bool WeldVertexArray(dynamic_array<Vector3f>& positions, dynamic_array<uint16_t>& indices,
                     dynamic_array<uint16_t>& remap)
{
    const uint32_t count = static_cast<uint32_t>(positions.size());
    remap.clear();
    if (count > kMaxWeldedVertexCount)
        return false;
    const uint32_t bucketCount = std::max(1u, NextPowerOfTwo(count));
    dynamic_array<int> buckets(bucketCount, kNoVertex, kMemGeometryTemp);
    dynamic_array<int> next(kMemGeometryTemp);
    next.resize_uninitialized(count);
    remap.resize_uninitialized(count);
    uint32_t merged = 0;
    for (uint32_t vertex = 0; vertex < count; ++vertex)
    {
        const Vector3f position = positions[vertex];
        int& bucket = buckets[GetVector3HashValue(position) & (bucketCount - 1)];
        int found = bucket;
        // A NaN equals nothing, itself included, so such a vertex is never merged.
        while (found != kNoVertex && !ExactlyEqual(positions[found], position))
            found = next[found];
        if (found != kNoVertex)
        {
            remap[vertex] = static_cast<uint16_t>(found);
            continue;
        }
        remap[vertex] = static_cast<uint16_t>(merged);
        // merged never exceeds vertex, so this overwrites only positions already read: A, B, A, C
        // becomes A, B, C with remap 0, 1, 0, 2.
        positions[merged] = position;
        next[merged] = bucket;
        bucket = static_cast<int>(merged);
        ++merged;
    }
    // Here remap is the identity and each position was written onto itself.
    if (merged == count)
        return false;
    positions.resize_uninitialized(merged);
    for (uint16_t& index : indices)
        index = remap[index];
    return true;
}
