/*
 * Checks the entries of three vertex transform tables, for positions, positions with normals, and
 * those with tangents as well, against a reference routine. A job builds a strided source from an
 * entry's layout, runs the matching table function and holds the packed result, which the main
 * test compares byte for byte at several strides and counts. The job must be filled before it is
 * run. Two smaller tests compare the copied parts directly with the source and make sure that
 * products and sums are rounded separately.
 */
#include "Runtime/Filters/Mesh/TransformVertexVFP.h"
#include "Tests/Runtime/Filters/Mesh/GuardedBuffer.h"
#include "Tests/Support/Core/KernelTestData.h"
#include "Tests/Support/Core/VertexKernelReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
struct TableEntry
{
    const char* table;
    int k;
    TransformLayout layout;
    size_t bytesPerVertex;
};

// In these rows k is both the index into the table and the number of copied words, so a vertex
// takes 12, 24 or 40 bytes plus 4·k. A test below picks the last row by its index, 17; keep the
// order or adjust it.
const TableEntry kEntries[] = {
    {"TransformXYZ", 0, {false, false, 0}, 12}, {"TransformXYZ", 1, {false, false, 1}, 16},
    {"TransformXYZ", 2, {false, false, 2}, 20}, {"TransformXYZ", 3, {false, false, 3}, 24},
    {"TransformXYZ", 4, {false, false, 4}, 28}, {"TransformXYZ", 5, {false, false, 5}, 32},
    {"TransformXYZN", 0, {true, false, 0}, 24}, {"TransformXYZN", 1, {true, false, 1}, 28},
    {"TransformXYZN", 2, {true, false, 2}, 32}, {"TransformXYZN", 3, {true, false, 3}, 36},
    {"TransformXYZN", 4, {true, false, 4}, 40}, {"TransformXYZN", 5, {true, false, 5}, 44},
    {"TransformXYZNT", 0, {true, true, 0}, 40}, {"TransformXYZNT", 1, {true, true, 1}, 44},
    {"TransformXYZNT", 2, {true, true, 2}, 48}, {"TransformXYZNT", 3, {true, true, 3}, 52},
    {"TransformXYZNT", 4, {true, true, 4}, 56}, {"TransformXYZNT", 5, {true, true, 5}, 60},
};

// A strided source in one guarded buffer: the channels the entry reads (position, normal, the
// copied words, tangent), then padding up to the stride. Reading past the last vertex's channels,
// or writing past the packed destination, faults.
struct TransformJob
{
    // The last vertex gets no padding, which puts the guard right behind its channels. For 28
    // channel bytes, padding 20 and three vertices, the stride is 48 and the source 3·48 - 20 =
    // 124 bytes, that is 2·48 + 28.
    TransformJob(const TableEntry& entry, size_t padding, size_t count)
        : entry(entry)
        , stride(static_cast<uint32_t>(entry.layout.OutputSize() + padding))
        , count(count)
        , source(stride * count - padding)
        , destination(entry.bytesPerVertex * count)
    {
    }

    size_t CopyOffset() const { return entry.layout.normals ? 24 : 12; }
    size_t TangentOffset() const { return CopyOffset() + 4 * entry.layout.copyWords; }

    void Fill(KernelTestData& data)
    {
        // This has to come first: the loop then overwrites positions, normals and tangent
        // directions with floats.
        data.Words(source.data(), static_cast<int>(source.size() / 4)); // padding gets bits too
        for (size_t v = 0; v < count; ++v)
        {
            uint8_t* vertex = source.data() + v * stride;
            data.Floats(vertex, entry.layout.normals ? 6 : 3);
            data.Words(vertex + CopyOffset(), entry.layout.copyWords);
            if (entry.layout.tangents)
            {
                data.Floats(vertex + TangentOffset(), 3);
                data.Words(vertex + TangentOffset() + 12, 1);
            }
        }
    }

    void Run(const Matrix4x4f& matrix)
    {
        std::memset(destination.data(), 0xCD, destination.size());
        const uint8_t* begin = source.data();
        // A whole number of strides from the start, so with padding it lies beyond the buffer's
        // last byte. It is a stop mark, not the end of readable data.
        const uint8_t* end = begin + stride * count;
        const uint8_t* copy = begin + CopyOffset();
        const uint8_t* tangent = begin + TangentOffset();
        // Tangents are tested first because the entries with tangents have normals set too.
        if (entry.layout.tangents)
            TransformVFP::TransformXYZNT[entry.k](begin, end, copy, &matrix, destination.data(),
                                                  stride, tangent);
        else if (entry.layout.normals)
            TransformVFP::TransformXYZN[entry.k](begin, end, copy, &matrix, destination.data(),
                                                 stride);
        else
            TransformVFP::TransformXYZ[entry.k](begin, end, copy, &matrix, destination.data(),
                                                stride);
    }

    std::vector<uint8_t> Reference(const Matrix4x4f& matrix) const
    {
        std::vector<uint8_t> out(destination.size());
        VertexKernelReference::TransformVertices(
            entry.layout, source.data(), source.data() + CopyOffset(),
            source.data() + TangentOffset(), matrix, out.data(), stride, count);
        return out;
    }

    std::vector<uint8_t> Output() const
    {
        return std::vector<uint8_t>(destination.data(), destination.end());
    }

    const TableEntry& entry;
    // Must stay declared before source, whose size is computed from it.
    uint32_t stride;
    size_t count;
    GuardedBuffer source;
    GuardedBuffer destination;
};

TEST(TransformKernelTest, EveryTableEntryMatchesTheReferenceBitForBit)
{
    KernelTestData data(29);
    const Matrix4x4f matrix = data.Matrices(1)[0];
    for (const TableEntry& entry : kEntries)
    {
        EXPECT_EQ(entry.layout.OutputSize(), entry.bytesPerVertex) << entry.table << entry.k;
        // Padding changes the stride but not the output, which stays packed. The values are
        // multiples of 4, so the source is a whole number of words.
        for (size_t padding : {0, 4, 20})
        {
            for (size_t count : {1, 3, 41})
            {
                TransformJob job(entry, padding, count);
                job.Fill(data);
                job.Run(matrix);
                ASSERT_EQ(job.Output(), job.Reference(matrix))
                    << entry.table << "[" << entry.k << "], stride " << job.stride << ", " << count
                    << " vertices";
            }
        }
    }
}

TEST(TransformKernelTest, WordsAndTangentWPassThroughBitForBit)
{
    KernelTestData data(31);
    const Matrix4x4f matrix = data.Matrices(1)[0];
    const TableEntry& entry = kEntries[17]; // XYZNT, five words: every copied part
    TransformJob job(entry, 0, 9);
    job.Fill(data);
    job.Run(matrix);
    for (size_t v = 0; v < job.count; ++v)
    {
        const uint8_t* in = job.source.data() + v * job.stride;
        const uint8_t* out = job.destination.data() + v * entry.bytesPerVertex;
        // The output offsets are spelled out for this entry: words at 24 to 43, tangent at 44, its
        // w at 44 + 12 = 56.
        EXPECT_EQ(std::memcmp(out + 24, in + job.CopyOffset(), 20), 0) << "vertex " << v;
        EXPECT_EQ(std::memcmp(out + 56, in + job.TangentOffset() + 12, 4), 0) << "vertex " << v;
    }
}

TEST(TransformKernelTest, ProductsAndSumsAreNotFused)
{
    // See the skinning kernels' test: a fused multiply-add would leave 2^-46 instead of 0.
    const float a = 1.0F + std::ldexp(1.0F, -23);
    Matrix4x4f matrix;
    matrix.SetIdentity();
    matrix[0] = a;
    matrix[4] = -a;
    matrix[12] = -(1.0F + std::ldexp(1.0F, -22));
    const float vertex[6] = {a, 0, 0, a, a, 0};
    float out[6];
    // Entry 0 copies no words, so it gets a null copy pointer. x is a·a + m12 for the position and
    // a·a - a·a for the normal, both exactly 0 when each product is rounded first.
    TransformVFP::TransformXYZN[0](vertex, vertex + 6, nullptr, &matrix, out, sizeof(vertex));
    EXPECT_EQ(out[0], 0.0F);
    EXPECT_EQ(out[3], 0.0F);
}
} // namespace
