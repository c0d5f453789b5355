#pragma once

#include "Runtime/Math/Matrix4x4f.h"

#include <cstdint>

struct VertexBufferData;

// The index and vertex copies of batched drawing. Strips are joined by repeating the last index
// written and the first new one (two degenerate triangles), and a strip of odd length is padded
// with its last index so that the next one keeps its winding.

// Appends n indices to the `count` already in the buffer; returns the new count.
uint32_t AppendMeshIndices(uint16_t* buffer, uint32_t count, const uint16_t* source, uint32_t n,
                           bool strip);
// The most indices AppendMeshIndices or TransformIndices may write for n source indices.
inline uint32_t GetMaxBatchedIndices(uint32_t n, bool strip)
{
    return strip ? n + 3 : n;
}

// Writes `count` indices, read at `firstIndexByte` of `source`, with (base - firstVertex) added
// to each; a strip with a non-zero base is first joined to the indices written before
// `destination`. Returns the number written. Indices are rebased two to a 32-bit word; nothing is
// read or written past the indices given.
int TransformIndices(uint16_t* destination, const void* source, uint32_t firstIndexByte,
                     uint32_t count, uint32_t firstVertex, uint32_t base, bool strip);

// The bytes TransformVertices writes per vertex: the sizes of the channels present in the data,
// the position always counted.
int GetTransformedVertexSize(const VertexBufferData& data);
// Writes `count` vertices from `firstVertex` on, packed in channel order, with the matrix baked
// into positions, normals and tangents (not normalised; the tangent's w copied). Interleaved
// data (a non-zero stride) goes through the strided transform. Returns `count`.
int TransformVertices(uint8_t* destination, const Matrix4x4f& matrix, const VertexBufferData& data,
                      uint32_t firstVertex, uint32_t count);
