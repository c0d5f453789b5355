/*
 * Bakes a matrix into strided vertices and writes them tightly packed, by a portable loop or a
 * vector kernel. TransformVerticesStridedARM asks FindStridedTransformKernel for a table index and
 * hands the whole call to TransformVerticesStridedREF when it gets -1, so both routes take the
 * same arguments. No state is kept between calls.
 */
#include "Runtime/Filters/Mesh/TransformVertex.h"

#include <cstring>

namespace
{
// Going through memcpy lets a channel start at any byte address, since the stride need not keep
// floats aligned.
template <class T>
T Load(const uint8_t* p)
{
    T value;
    std::memcpy(&value, p, sizeof(value));
    return value;
}

uint8_t* Store(uint8_t* out, const Vector3f& v)
{
    std::memcpy(out, &v, sizeof(v));
    return out + sizeof(v);
}

uint8_t* Copy(uint8_t* out, const uint8_t* source, size_t bytes)
{
    std::memcpy(out, source, bytes);
    return out + bytes;
}

// The kernels read the normal right after the position and the copied words from consecutive
// memory, colour first: anything else is not interleaved in channel order.
bool IsInterleavedInChannelOrder(const uint8_t* position, const uint8_t* normal,
                                 const uint8_t* colour, const uint8_t* texCoord0,
                                 const uint8_t* texCoord1)
{
    if (normal != nullptr && normal != position + 12)
        return false;
    if (colour != nullptr && texCoord0 != nullptr && texCoord0 != colour + 4)
        return false;
    return texCoord0 == nullptr || texCoord1 == nullptr || texCoord1 == texCoord0 + 8;
}

// An absent channel has to stay null: adding the stride would make it look present from the second
// vertex on.
void Advance(const uint8_t*& p, uint32_t stride)
{
    if (p != nullptr)
        p += stride;
}
} // namespace

void TransformVerticesStridedREF(const uint8_t* position, const uint8_t* normal,
                                 const uint8_t* colour, const uint8_t* texCoord0,
                                 const uint8_t* texCoord1, const uint8_t* tangent, uint8_t* out,
                                 const Matrix4x4f& matrix, uint32_t count, uint32_t stride)
{
    for (uint32_t vertex = 0; vertex < count; ++vertex)
    {
        // Output has no stride of its own; out moves only by what was written. Position, normal,
        // colour and one texture set give 12 + 12 + 4 + 8 = 36 bytes per vertex.
        out = Store(out, matrix.MultiplyPoint3(Load<Vector3f>(position)));
        if (normal != nullptr)
            out = Store(out, matrix.MultiplyVector3(Load<Vector3f>(normal)));
        if (colour != nullptr)
            out = Copy(out, colour, 4);
        if (texCoord0 != nullptr)
            out = Copy(out, texCoord0, 8);
        if (texCoord1 != nullptr)
            out = Copy(out, texCoord1, 8);
        if (tangent != nullptr)
        {
            out = Store(out, matrix.MultiplyVector3(Load<Vector3f>(tangent)));
            out = Copy(out, tangent + 12, 4);
        }
        position += stride;
        Advance(normal, stride);
        Advance(colour, stride);
        Advance(texCoord0, stride);
        Advance(texCoord1, stride);
        Advance(tangent, stride);
    }
}

int FindStridedTransformKernel(const uint8_t* position, const uint8_t* normal,
                               const uint8_t* colour, const uint8_t* texCoord0,
                               const uint8_t* texCoord1, const uint8_t* tangent)
{
    // Colour with only the second texture set would also count 3 words, like colour with the
    // first, but the layout check below never compares that pair's addresses.
    if (colour != nullptr && texCoord1 != nullptr && texCoord0 == nullptr)
        return -1;
    // The dispatch has no tangent table without normals, so the tangent would be dropped.
    if (tangent != nullptr && normal == nullptr)
        return -1;
    if (!IsInterleavedInChannelOrder(position, normal, colour, texCoord0, texCoord1))
        return -1;
    // Ranges from 0 to 5: colour and both texture sets give 1 + 2 + 2 = 5.
    return (colour != nullptr ? 1 : 0) + (texCoord0 != nullptr ? 2 : 0) +
           (texCoord1 != nullptr ? 2 : 0);
}

void TransformVerticesStridedARM(const uint8_t* position, const uint8_t* normal,
                                 const uint8_t* colour, const uint8_t* texCoord0,
                                 const uint8_t* texCoord1, const uint8_t* tangent, uint8_t* out,
                                 const Matrix4x4f& matrix, uint32_t count, uint32_t stride)
{
    const int copyWords =
        FindStridedTransformKernel(position, normal, colour, texCoord0, texCoord1, tangent);
    if (copyWords < 0)
    {
        TransformVerticesStridedREF(position, normal, colour, texCoord0, texCoord1, tangent, out,
                                    matrix, count, stride);
        return;
    }
    if (count == 0)
        return;
    // The first present channel starts the run of copied words; null goes with index 0, where
    // nothing is copied.
    const uint8_t* copySource =
        colour != nullptr ? colour : (texCoord0 != nullptr ? texCoord0 : texCoord1);
    // One stride past the last vertex's position: 3 vertices of stride 32 end at position + 96.
    // Widening count first keeps the product from wrapping at 32 bits where size_t is larger.
    const uint8_t* end = position + static_cast<size_t>(count) * stride;
    if (normal != nullptr && tangent != nullptr)
        TransformVFP::TransformXYZNT[copyWords](position, end, copySource, &matrix, out, stride,
                                                tangent);
    else if (normal != nullptr)
        TransformVFP::TransformXYZN[copyWords](position, end, copySource, &matrix, out, stride);
    else
        TransformVFP::TransformXYZ[copyWords](position, end, copySource, &matrix, out, stride);
}
