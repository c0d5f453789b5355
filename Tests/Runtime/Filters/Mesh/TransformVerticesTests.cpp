/*
 * Tests the strided vertex transform one level above the kernel tables: which kernel is chosen for
 * a set of channel pointers, and whether the kernel routine and the reference routine write the
 * same packed vertices. A source object lays out the requested channels one behind the other,
 * fills them and passes the same pointers to the kernel search and to both routines. One test
 * anchors the reference itself to results worked out by hand, since the comparison alone would
 * miss an error common to both.
 */
#include "Runtime/Filters/Mesh/TransformVertex.h"
#include "Tests/Support/Core/KernelTestData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// The channels present in an interleaved source vertex, in channel order.
struct StridedChannels
{
    const char* name;
    bool normal;
    bool colour;
    bool uv0;
    bool uv1;
    bool tangent;

    uint32_t Stride() const
    {
        return 12 + (normal ? 12 : 0) + (colour ? 4 : 0) + (uv0 ? 8 : 0) + (uv1 ? 8 : 0) +
               (tangent ? 16 : 0);
    }
};

// Interleaved source vertices with the channel pointers of their layout.
struct StridedSource
{
    // The order of the Take calls is the order of the channels in memory and must match Stride().
    // An absent channel yields null and takes no space.
    StridedSource(const StridedChannels& channels, uint32_t count, KernelTestData& data)
        : stride(channels.Stride())
        , bytes(static_cast<size_t>(stride) * count)
    {
        uint8_t* at = bytes.data();
        position = Take(at, 12, true);
        normal = Take(at, 12, channels.normal);
        colour = Take(at, 4, channels.colour);
        uv0 = Take(at, 8, channels.uv0);
        uv1 = Take(at, 8, channels.uv1);
        tangent = Take(at, 16, channels.tangent);
        for (uint32_t v = 0; v < count; ++v)
        {
            uint8_t* vertex = bytes.data() + static_cast<size_t>(v) * stride;
            const size_t floats = 12 + (channels.normal ? 12 : 0);
            data.Floats(vertex, static_cast<int>(floats / 4));
            // Random words fill all that follows the position and normal, the tangent included.
            // Its first three components are then overwritten with floats, so this order matters;
            // w keeps its random bits. The tangent comes last, hence stride - 16.
            data.Words(vertex + floats, static_cast<int>((stride - floats) / 4));
            if (channels.tangent)
                data.Floats(vertex + stride - 16, 3);
        }
    }

    static uint8_t* Take(uint8_t*& at, size_t size, bool present)
    {
        if (!present)
            return nullptr;
        uint8_t* channel = at;
        at += size;
        return channel;
    }

    void Run(bool kernel, const Matrix4x4f& matrix, uint32_t count, uint8_t* out) const
    {
        (kernel ? TransformVerticesStridedARM : TransformVerticesStridedREF)(
            position, normal, colour, uv0, uv1, tangent, out, matrix, count, stride);
    }
    int Kernel() const
    {
        return FindStridedTransformKernel(position, normal, colour, uv0, uv1, tangent);
    }

    uint32_t stride;
    // The channel pointers point into this vector. Moving the object keeps them valid, since the
    // storage moves along, but a copy's pointers would still refer to the original's bytes.
    std::vector<uint8_t> bytes;
    uint8_t* position;
    uint8_t* normal;
    uint8_t* colour;
    uint8_t* uv0;
    uint8_t* uv1;
    uint8_t* tangent;
};

// Tests refer to these rows by name and by index (2, 5 and 9), so new rows belong at the end.
const StridedChannels kLayouts[] = {
    {"position", false, false, false, false, false},
    {"colour", false, true, false, false, false},
    {"normal and one set", true, false, true, false, false},
    {"normal, colour and one set", true, true, true, false, false},
    {"second set only", false, false, false, true, false},
    {"normal and both sets", true, false, true, true, false},
    {"colour and both sets", true, true, true, true, false},
    {"colour and second set", true, true, false, true, false},
    {"tangents", true, false, true, false, true},
    {"tangents, colour and both sets", true, true, true, true, true},
    {"tangent without normal", false, false, true, false, true},
};

TEST(TransformVerticesTest, TheKernelIsChosenByTheCopiedWords)
{
    struct Case
    {
        const char* layout;
        int kernel;
    };
    // The expected number counts the copied words: 1 for colour and 2 for each coordinate set, so
    // colour with both sets gives 1 + 2 + 2 = 5. -1 means no kernel fits, as for a tangent without
    // a normal, or for normal, colour and second set without the first.
    const Case cases[] = {
        {"position", 0},
        {"colour", 1},
        {"normal and one set", 2},
        {"normal, colour and one set", 3},
        {"second set only", 2},
        {"normal and both sets", 4},
        {"colour and both sets", 5},
        {"colour and second set", -1},
        {"tangents", 2},
        {"tangents, colour and both sets", 5},
        {"tangent without normal", -1},
    };
    KernelTestData data(3);
    for (const Case& c : cases)
    {
        const StridedChannels* channels = nullptr;
        for (const StridedChannels& layout : kLayouts)
            if (std::strcmp(layout.name, c.layout) == 0)
                channels = &layout;
        ASSERT_NE(channels, nullptr) << c.layout;
        EXPECT_EQ(StridedSource(*channels, 1, data).Kernel(), c.kernel) << c.layout;
    }
}

TEST(TransformVerticesTest, ChannelsOutOfChannelOrderGoToTheReferenceRoutine)
{
    KernelTestData data(3);
    StridedSource source(kLayouts[5], 1, data);
    // Both sets are still present and adjacent, but the second now lies in front of the first.
    std::swap(source.uv0, source.uv1);
    EXPECT_EQ(source.Kernel(), -1);
    source = StridedSource(kLayouts[2], 1, data);
    // The normal now starts at byte 16 instead of directly behind the 12-byte position.
    source.normal += 4;
    EXPECT_EQ(source.Kernel(), -1);
}

TEST(TransformVerticesTest, TheKernelsWriteTheReferenceLayout)
{
    KernelTestData data(31);
    const Matrix4x4f matrix = data.Matrices(1)[0];
    const uint32_t count = 19;
    for (const StridedChannels& channels : kLayouts)
    {
        SCOPED_TRACE(channels.name);
        StridedSource source(channels, count, data);
        const size_t outSize = channels.Stride();
        // Four spare bytes keep a small overrun inside the vector, where the changed fill value
        // reveals it.
        std::vector<uint8_t> kernel(outSize * count + 4, 0xCD);
        std::vector<uint8_t> reference(outSize * count + 4, 0xCD);
        source.Run(true, matrix, count, kernel.data());
        source.Run(false, matrix, count, reference.data());
        // Nothing past the packed output; positions within the last bits; the rest alike.
        EXPECT_EQ(kernel[outSize * count], 0xCD);
        for (uint32_t v = 0; v < count; ++v)
        {
            const size_t base = v * outSize;
            float a[3], b[3];
            std::memcpy(a, kernel.data() + base, sizeof(a));
            std::memcpy(b, reference.data() + base, sizeof(b));
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(a[k], b[k], 1e-5F * std::max(1.0F, std::abs(b[k])));
            // Normals and tangents have to match exactly, unlike positions. For the layout with
            // positions alone the length is 0 and nothing is compared.
            EXPECT_EQ(
                std::memcmp(kernel.data() + base + 12, reference.data() + base + 12, outSize - 12),
                0)
                << "vertex " << v;
        }
    }
}

TEST(TransformVerticesTest, TheReferenceMovesPointsTurnsDirectionsAndCopiesTheRest)
{
    KernelTestData data(1);
    // Row 9 has all the channels. Counted in floats, the position is at 0, the normal at 3, colour
    // at 6, the coordinate sets at 7 and 9, and the tangent at 11.
    StridedSource source(kLayouts[9], 1, data);
    const float position[3] = {1, 2, 3};
    const float normal[3] = {0, 0, 2};
    const float tangent[4] = {1, 0, 0, -1};
    std::memcpy(source.position, position, sizeof(position));
    std::memcpy(source.normal, normal, sizeof(normal));
    std::memcpy(source.tangent, tangent, sizeof(tangent));
    Matrix4x4f matrix = Matrix4x4f::identity;
    matrix[0] = 0.0F; // a quarter turn about z, then a move by (10, 0, 0)
    matrix[1] = 1.0F;
    matrix[4] = -1.0F;
    matrix[5] = 0.0F;
    matrix[12] = 10.0F;
    std::vector<uint8_t> out(source.stride);
    source.Run(false, matrix, 1, out.data());
    float written[16];
    std::memcpy(written, out.data(), out.size());
    // Position (1, 2, 3) turns to (-2, 1, 3) and then moves to (8, 1, 3).
    EXPECT_EQ(written[0], 8.0F);
    EXPECT_EQ(written[1], 1.0F);
    EXPECT_EQ(written[2], 3.0F);
    EXPECT_EQ(written[5], 2.0F); // the normal is not renormalised
    // Colour and both coordinate sets lie side by side: 4 + 8 + 8 = 20 bytes.
    EXPECT_EQ(std::memcmp(out.data() + 24, source.colour, 20), 0);
    // Tangent (1, 0, 0) turns to (0, 1, 0). x stays 0 and not 10, because the move does not apply
    // to directions, and w keeps its -1.
    EXPECT_EQ(written[11], 0.0F);
    EXPECT_EQ(written[12], 1.0F);
    EXPECT_EQ(written[14], -1.0F);
}

TEST(TransformVerticesTest, ACountOfZeroWritesNothing)
{
    KernelTestData data(2);
    for (const StridedChannels& channels : kLayouts)
        for (bool kernel : {true, false})
        {
            StridedSource source(channels, 1, data);
            // 64 bytes exceed the largest stride, 60, so a vertex written by mistake would land
            // inside the vector and show up.
            std::vector<uint8_t> out(64, 0xCD);
            source.Run(kernel, Matrix4x4f::identity, 0, out.data());
            EXPECT_EQ(out, std::vector<uint8_t>(64, 0xCD)) << channels.name;
        }
}
} // namespace
