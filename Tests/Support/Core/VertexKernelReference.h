/*
 * Skins or transforms packed vertices one at a time. SkinVertices steps through source, influences
 * and destination together, blends a matrix for each vertex and hands it to the writers;
 * TransformVertices uses one matrix throughout, reads by a stride and writes packed. Positions
 * take the matrix with its translation, normals and tangents without it. Vertex bytes pass through
 * memcpy, so the streams need no float alignment.
 */
#pragma once

#include "Runtime/Math/Matrix4x4f.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// Plain scalar loops with the arithmetic of the skinning and strided transform kernels, every
// product and sum written out in the kernels' order, for the tests and benchmarks that hold the
// kernels against them.

// A packed skinning vertex: position, normal, copied words, tangent.
struct SkinLayout
{
    int bones;
    bool normals;
    bool tangents;
    int copyWords;

    size_t CopyOffset() const { return normals ? 24 : 12; }
    size_t TangentOffset() const { return CopyOffset() + 4 * copyWords; }
    // With normals, tangents and two copied words the words start at 24, the tangent at 24 + 8 =
    // 32, and a vertex takes 48 bytes.
    size_t VertexSize() const { return TangentOffset() + (tangents ? 16 : 0); }
    // One bone stores just a 4-byte index and no weight. More bones store all the weights and then
    // all the indices: four bones take 16 + 16 = 32 bytes.
    size_t InfluenceSize() const { return bones == 1 ? 4 : 8 * bones; }
};

// The channels a strided transform reads and writes packed: position, normal, words, tangent.
struct TransformLayout
{
    bool normals;
    bool tangents;
    int copyWords;

    size_t OutputSize() const
    {
        return 12 + (normals ? 12 : 0) + 4 * copyWords + (tangents ? 16 : 0);
    }
};

namespace VertexKernelReference
{
template <class T>
inline T Load(const uint8_t* p)
{
    T value;
    std::memcpy(&value, p, sizeof(value));
    return value;
}

inline void StoreFloat(uint8_t* p, float value)
{
    std::memcpy(p, &value, sizeof(value));
}

// Elements 0-2, 4-6, 8-10 and 12-14 of b: the x, y, z of the columns c0 to c3.
inline void BlendMatrix(int bones, const Matrix4x4f* matrices, const uint8_t* influence, float* b)
{
    const int columnElements[12] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14};
    if (bones == 1)
    {
        const Matrix4x4f& m = matrices[Load<int32_t>(influence)];
        for (int e : columnElements)
            b[e] = m[e];
        return;
    }
    // Room for four influences, so bones must lie between 1 and 4.
    float w[4];
    int32_t i[4];
    for (int k = 0; k < bones; ++k)
    {
        w[k] = Load<float>(influence + 4 * k);
        i[k] = Load<int32_t>(influence + 4 * bones + 4 * k);
    }
    for (int e : columnElements)
    {
        // The first two terms need no loop because one bone has already returned. Further terms
        // join from the left, as in ((w0*m0 + w1*m1) + w2*m2) + w3*m3; float addition is not
        // associative, so another grouping can change the last bits.
        float sum = w[0] * matrices[i[0]][e] + w[1] * matrices[i[1]][e];
        for (int k = 2; k < bones; ++k)
            sum = sum + w[k] * matrices[i[k]][e];
        b[e] = sum;
    }
}

inline void WritePoint(const float* b, const uint8_t* in, uint8_t* out)
{
    const float x = Load<float>(in), y = Load<float>(in + 4), z = Load<float>(in + 8);
    // The sum starts from the translation. Row 0 is ((b[12] + b[0]*x) + b[4]*y) + b[8]*z.
    for (int row = 0; row < 3; ++row)
        StoreFloat(out + 4 * row, ((b[12 + row] + b[row] * x) + b[4 + row] * y) + b[8 + row] * z);
}

// Leaves out elements 12-14 and does not normalize, so a matrix that scales by 2 doubles the
// length of the direction.
inline void WriteDirection(const float* b, const uint8_t* in, uint8_t* out)
{
    const float x = Load<float>(in), y = Load<float>(in + 4), z = Load<float>(in + 8);
    for (int row = 0; row < 3; ++row)
        StoreFloat(out + 4 * row, (b[row] * x + b[4 + row] * y) + b[8 + row] * z);
}

inline void WriteTangent(const float* b, const uint8_t* in, uint8_t* out)
{
    WriteDirection(b, in, out);
    // The fourth component is carried over bit for bit, untouched by the matrix.
    std::memcpy(out + 12, in + 12, 4);
}

inline void SkinVertices(const SkinLayout& layout, const Matrix4x4f* bones, const uint8_t* source,
                         size_t count, const uint8_t* influences, uint8_t* destination)
{
    const size_t size = layout.VertexSize();
    for (size_t v = 0; v < count; ++v)
    {
        const uint8_t* in = source + v * size;
        uint8_t* out = destination + v * size;
        // Elements 3, 7, 11 and 15 stay unset; the writers read none of them.
        float b[16];
        BlendMatrix(layout.bones, bones, influences + v * layout.InfluenceSize(), b);
        WritePoint(b, in, out);
        if (layout.normals)
            WriteDirection(b, in + 12, out + 12);
        std::memcpy(out + layout.CopyOffset(), in + layout.CopyOffset(), 4 * layout.copyWords);
        if (layout.tangents)
            WriteTangent(b, in + layout.TangentOffset(), out + layout.TangentOffset());
    }
}

inline void TransformVertices(const TransformLayout& layout, const uint8_t* position,
                              const uint8_t* copySource, const uint8_t* tangent,
                              const Matrix4x4f& matrix, uint8_t* destination, uint32_t stride,
                              size_t count)
{
    const float* b = matrix.GetPtr();
    for (size_t v = 0; v < count; ++v)
    {
        const size_t offset = v * stride;
        uint8_t* out = destination + v * layout.OutputSize();
        WritePoint(b, position + offset, out);
        out += 12;
        if (layout.normals)
        {
            WriteDirection(b, position + offset + 12, out);
            out += 12;
        }
        // Without copied words copySource is not used at all and may be null; the same holds for
        // tangent when the layout has none.
        if (layout.copyWords != 0)
        {
            std::memcpy(out, copySource + offset, 4 * layout.copyWords);
            out += 4 * layout.copyWords;
        }
        if (layout.tangents)
            WriteTangent(b, tangent + offset, out);
    }
}
} // namespace VertexKernelReference
