/*
 * Builds and frees the 16-bit index list that lets quads be drawn as triangles; the caller owns
 * the list and frees it under the label it was made with.
 */
#include "Runtime/GfxDevice/opengles/QuadIndexListGLES.h"

#include "Runtime/Allocator/MemoryMacros.h"

uint16_t* CreateQuadIndexListGLES(int quadCount, MemLabelId label)
{
    const size_t bytes = static_cast<size_t>(quadCount) * 6 * sizeof(uint16_t);
    uint16_t* indices = static_cast<uint16_t*>(VEKTU_MALLOC_ALIGNED(label, bytes, 32));
    if (indices == nullptr)
        return nullptr;
    uint16_t* out = indices;
    for (int quad = 0; quad < quadCount; ++quad)
    {
        // Quad 1 starts at vertex 4 and gives 5, 6, 4, 6, 7, 4.
        const uint16_t first = static_cast<uint16_t>(quad * 4);
        *out++ = first + 1;
        *out++ = first + 2;
        *out++ = first;
        *out++ = first + 2;
        *out++ = first + 3;
        *out++ = first;
    }
    return indices;
}

void FreeQuadIndexListGLES(uint16_t* indices, MemLabelId label)
{
    VEKTU_FREE(label, indices);
}
