#pragma once

#include "Runtime/Allocator/MemLabelId.h"

#include <cstdint>

// The index list that draws quads of four vertices as two triangles each, both ending at the
// quad's first vertex: 4q+1, 4q+2, 4q, 4q+2, 4q+3, 4q for quad q. 32-byte aligned under the
// label; null when the memory cannot be had.
uint16_t* CreateQuadIndexListGLES(int quadCount, MemLabelId label);
void FreeQuadIndexListGLES(uint16_t* indices, MemLabelId label);
