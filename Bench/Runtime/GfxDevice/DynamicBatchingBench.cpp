// Dynamic batching beside the raw GL draws it saves, on Mesa's OpenGL ES 1.1 over a headless
// 64x64 surface: 100 small meshes (a quad of four vertices with positions and colours, six
// indices), each with its own world matrix.
// - BM_DynamicBatching_100Meshes/Batched: the meshes moved into world space on the processor,
//   written into one chunk of the dynamic buffer and drawn with one draw.
// - BM_DynamicBatching_100Meshes/RawGL: the same meshes as 100 raw GL draws from client memory,
//   each after loading its matrix.
// Each frame ends with glFinish, so the driver's work counts on both sides alike. Items are
// meshes.

#include "Bench/Runtime/GfxDevice/HeadlessBenchDevice.h"
#include "Bench/Support/BenchmarkMain.h"
#include "External/shadeform/Library/intchannels.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Shaders/VBO.h"

#include <GLES/gl.h>
#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

namespace
{
const int kMeshes = 100;
const uint32_t kChannels = kShaderChannelsVertex | kShaderChannelsColor;
const uint16_t kQuadIndices[6] = {0, 1, 2, 2, 1, 3};

struct BatchMeshes
{
    BatchMeshes()
    {
        const float corners[4][3] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}};
        std::memcpy(positions, corners, sizeof(positions));
        for (ColorRGBA32& color : colors)
            color = ColorRGBA32(200, 100, 50, 255);
        std::memset(&data, 0, sizeof(data));
        data.channel[kShaderChannelVertex] = positions;
        data.channel[kShaderChannelColor] = colors;
        data.vertexCount = 4;
        for (int mesh = 0; mesh < kMeshes; ++mesh)
        {
            Matrix4x4f matrix = Matrix4x4f::identity;
            matrix[12] = -8.0F + 0.16F * static_cast<float>(mesh);
            matrix[13] = -8.0F + 0.12F * static_cast<float>(mesh % 10);
            matrices.push_back(matrix);
        }
        channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        channels.Bind(kShaderChannelColor, kVertexCompColor);
    }

    float positions[4][3];
    ColorRGBA32 colors[4];
    VertexBufferData data;
    std::vector<Matrix4x4f> matrices;
    ShadeForm::ChannelAssigns channels;
};

void Batched(benchmark::State& state)
{
    HeadlessDevice& headless = GetHeadlessDevice();
    if (headless.device == nullptr)
    {
        state.SkipWithError("no headless GL device");
        return;
    }
    GfxDevice& device = *headless.device;
    BatchMeshes meshes;
    for (auto _ : state)
    {
        device.BeginDynamicBatching(meshes.channels, kChannels, 4 * kMeshes, 6 * kMeshes, false);
        for (const Matrix4x4f& matrix : meshes.matrices)
            device.DynamicBatchMesh(matrix, meshes.data, 0, 4, kQuadIndices, 0, 6);
        device.EndDynamicBatching(kTransformNoScale, 2 * kMeshes);
        glFinish();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kMeshes);
}

void RawGL(benchmark::State& state)
{
    HeadlessDevice& headless = GetHeadlessDevice();
    if (headless.device == nullptr)
    {
        state.SkipWithError("no headless GL device");
        return;
    }
    headless.device->InvalidateState();
    BatchMeshes meshes;
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    for (auto _ : state)
    {
        for (const Matrix4x4f& matrix : meshes.matrices)
        {
            glLoadMatrixf(matrix.GetPtr());
            glVertexPointer(3, GL_FLOAT, 0, meshes.positions);
            glColorPointer(4, GL_UNSIGNED_BYTE, 0, meshes.colors);
            glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, kQuadIndices);
        }
        glFinish();
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    headless.device->InvalidateState();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kMeshes);
}
} // namespace

BENCHMARK(Batched)->Name("BM_DynamicBatching100Meshes_Batched");
BENCHMARK(RawGL)->Name("BM_DynamicBatching100Meshes_RawGL");

VEKTU_BENCHMARK_MAIN()
