#pragma once

#include "Runtime/Filters/Mesh/TransformVertexVFP.h"
#include "Runtime/Math/Matrix4x4f.h"

#include <cstdint>

// The rigid strided transform: a matrix baked into count vertices whose source channels all
// advance by one stride, written packed in channel order: the position (3 floats), the normal
// (3 floats, not normalised), the colour (4 bytes), the two texture coordinate sets (8 bytes
// each) and the tangent (x, y, z transformed, w copied). A null source pointer is an absent
// channel; the position is always given.
void TransformVerticesStridedREF(const uint8_t* position, const uint8_t* normal,
                                 const uint8_t* colour, const uint8_t* texCoord0,
                                 const uint8_t* texCoord1, const uint8_t* tangent, uint8_t* out,
                                 const Matrix4x4f& matrix, uint32_t count, uint32_t stride);
// The same on the vector kernel for the channels, where they sit interleaved in channel order;
// the reference routine does the rest. The results agree with the reference up to the last bits
// of the floating-point sums.
void TransformVerticesStridedARM(const uint8_t* position, const uint8_t* normal,
                                 const uint8_t* colour, const uint8_t* texCoord0,
                                 const uint8_t* texCoord1, const uint8_t* tangent, uint8_t* out,
                                 const Matrix4x4f& matrix, uint32_t count, uint32_t stride);
// The entry of the kernel tables TransformVerticesStridedARM takes for the channels (the number
// of words the kernel copies), or -1 when the reference routine does the work.
int FindStridedTransformKernel(const uint8_t* position, const uint8_t* normal,
                               const uint8_t* colour, const uint8_t* texCoord0,
                               const uint8_t* texCoord1, const uint8_t* tangent);
