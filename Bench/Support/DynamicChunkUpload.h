#pragma once

#include "Runtime/Shaders/VBO.h"

#include <cstdint>
#include <cstring>

// Copies a precomputed chunk (its channels, vertex bytes, vertex count and 16-bit indices) into
// the dynamic vertex buffer as the GUI fills it; false when the buffer cannot take it.
template <class Chunk>
bool UploadChunk(DynamicVBO& vbo, const Chunk& chunk)
{
    void* vertices = nullptr;
    void* indices = nullptr;
    if (!vbo.GetChunk(chunk.channels, chunk.vertexCount, chunk.indices.size(),
                      DynamicVBO::kDrawIndexedTriangles, &vertices, &indices))
        return false;
    std::memcpy(vertices, chunk.vertices.data(), chunk.vertices.size());
    std::memcpy(indices, chunk.indices.data(), chunk.indices.size() * sizeof(uint16_t));
    vbo.ReleaseChunk(chunk.vertexCount, chunk.indices.size());
    return true;
}
