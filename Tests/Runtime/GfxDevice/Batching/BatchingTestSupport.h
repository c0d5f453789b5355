/*
 * Shared support for the batching tests: channel masks, colours, a translation matrix, an
 * interleaved copy of a mesh's vertices and a fixture that owns the buffers it hands out. A test
 * fills its buffers through the fixture, draws through the device and then reads the frame's draw
 * statistics.
 */
#pragma once

#include "Runtime/GfxDevice/opengles/GLESVBO.h"
#include "Tests/Runtime/GfxDevice/opengles/VertexTestMesh.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"

#include <vector>

const uint32_t kPositionsAndColors = kShaderChannelsVertex | kShaderChannelsColor;
const ColorRGBA32 kBlack(0, 0, 0, 255);
const ColorRGBA32 kRed(255, 0, 0, 255);
const ColorRGBA32 kGreen(0, 255, 0, 255);

inline Matrix4x4f Translation(float x, float y)
{
    Matrix4x4f m = Matrix4x4f::identity;
    // Matrices are stored by columns, so elements 12 and 13 are the x and y translation.
    m[12] = x;
    m[13] = y;
    return m;
}

// The same vertices interleaved in one block, in channel order.
struct InterleavedVertices
{
    explicit InterleavedVertices(const VertexBufferData& separate)
        : bytes(CalculateVertexBufferSize(separate))
    {
        const int stride = CopyVertexDataIntoStridedBuffer(separate, bytes.data());
        SetupStridedBuffer(separate, bytes.data(), stride, data);
    }

    // data points into bytes, so a copy of this struct would still refer to the original's block.
    std::vector<uint8_t> bytes;
    VertexBufferData data;
};

// A pixel-space device test whose vertex buffers are deleted when it ends.
class BatchingTest : public HeadlessPixelSpaceTest
{
protected:
    void TearDown() override
    {
        for (VBO* vbo : buffers)
            device().DeleteVBO(vbo);
    }

    GLESVBO& NewBuffer(const VertexBufferData& vertices, const uint16_t* indices, int count)
    {
        // Recorded before it is filled, so that TearDown deletes it however the test ends.
        buffers.push_back(device().CreateVBO());
        GLESVBO& vbo = static_cast<GLESVBO&>(*buffers.back());
        vbo.UpdateVertexData(vertices);
        vbo.UpdateIndexData(IndexBufferData{const_cast<uint16_t*>(indices), 2, count});
        return vbo;
    }

    const GfxDeviceStats::DrawStats& Stats() { return device().GetFrameStats().GetDrawStats(); }

    std::vector<VBO*> buffers;
};
