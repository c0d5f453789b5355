// A mesh's device buffer and compressed form beside the raw operations they stand on, for a
// mesh of 20,000 vertices with positions, normals, colours and a texture coordinate (36 bytes
// a vertex), on Mesa's OpenGL ES 1.1 over a headless surface:
// - BM_FillMeshVBO_*: refilling the shared buffer after a vertex change (interleaving the
//   channels and uploading them with glBufferData) beside a memcpy of the same bytes and a raw
//   glBufferData of them. Bytes are the vertex bytes.
// - BM_DecompressMesh_*: decompressing the mesh's compressed form into a mesh beside a memcpy of
//   its uncompressed vertex and index bytes. Bytes are the uncompressed bytes.
// Each fill ends with glFinish, so the driver's work counts on both sides alike.

#include "Bench/Runtime/GfxDevice/HeadlessBenchDevice.h"
#include "Bench/Support/BenchmarkMain.h"
#include "Runtime/Filters/Mesh/CompressedMesh.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Misc/ObjectModelInitialization.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
const uint32_t kVertexCount = 20000;
const uint32_t kChannels =
    kShaderChannelsVertex | kShaderChannelsNormal | kShaderChannelsColor | kShaderChannelsTexCoord0;

bool StartObjectModel()
{
    static const bool started = []
    {
        InitializeObjectModelClasses();
        InitializeObjectModelHandlers();
        return true;
    }();
    return started;
}

// A strip of quads: 20,000 vertices in two rows.
Mesh* MakeBenchMesh()
{
    StartObjectModel();
    Mesh* mesh =
        static_cast<Mesh*>(Object::Produce(ClassID(Mesh), 0, kMemBaseObject, kCreateOnMainThread));
    std::vector<Vector3f> positions(kVertexCount);
    std::vector<Vector3f> normals(kVertexCount);
    std::vector<ColorRGBA32> colors(kVertexCount);
    std::vector<Vector2f> uv(kVertexCount);
    for (uint32_t i = 0; i < kVertexCount; ++i)
    {
        const float x = float(i / 2) * 0.01F;
        positions[i] = Vector3f(x, float(i % 2), std::sin(x));
        normals[i] = Normalize(Vector3f(-std::cos(x), 0.0F, 1.0F));
        colors[i] = ColorRGBA32(uint8_t(i), uint8_t(i >> 8), 128, 255);
        uv[i] = Vector2f(x, float(i % 2));
    }
    mesh->SetVertices(positions.data(), kVertexCount);
    mesh->SetNormals(normals.data(), kVertexCount);
    mesh->SetColors(colors.data(), kVertexCount);
    mesh->SetUv(0, uv.data(), kVertexCount);
    std::vector<uint16_t> strip(kVertexCount);
    for (uint32_t i = 0; i < kVertexCount; ++i)
        strip[i] = static_cast<uint16_t>(i);
    mesh->SetTriangles(strip.data(), kVertexCount, 0, true);
    mesh->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return mesh;
}

size_t VertexBytes()
{
    return size_t(kVertexCount) * size_t(CalculateVertexSize(kChannels));
}

void BM_FillMeshVBO_Mesh(benchmark::State& state)
{
    if (GetHeadlessDevice().device == nullptr)
    {
        state.SkipWithError("no headless GL device");
        return;
    }
    Mesh* mesh = MakeBenchMesh();
    uint32_t missing = 0;
    for (auto _ : state)
    {
        mesh->SetChannelsDirty(kShaderChannelsVertex, false);
        benchmark::DoNotOptimize(mesh->GetSharedVBO(kChannels, missing));
        glFinish();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(VertexBytes()));
    DestroySingleObject(mesh);
}

void BM_FillMeshVBO_Memcpy(benchmark::State& state)
{
    std::vector<uint8_t> source(VertexBytes(), 1);
    std::vector<uint8_t> destination(VertexBytes());
    for (auto _ : state)
    {
        std::memcpy(destination.data(), source.data(), source.size());
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(VertexBytes()));
}

void BM_FillMeshVBO_RawBufferData(benchmark::State& state)
{
    if (GetHeadlessDevice().device == nullptr)
    {
        state.SkipWithError("no headless GL device");
        return;
    }
    std::vector<uint8_t> source(VertexBytes(), 1);
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    for (auto _ : state)
    {
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(source.size()), source.data(), GL_STATIC_DRAW);
        glFinish();
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDeleteBuffers(1, &buffer);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(VertexBytes()));
}

size_t UncompressedBytes(const Mesh& mesh)
{
    return mesh.GetVertexData().GetDataSize() + mesh.GetIndexBuffer().size();
}

void BM_DecompressMesh_Mesh(benchmark::State& state)
{
    Mesh* source = MakeBenchMesh();
    CompressedMesh compressed;
    compressed.Compress(*source, 1);
    Mesh* target =
        static_cast<Mesh*>(Object::Produce(ClassID(Mesh), 0, kMemBaseObject, kCreateOnMainThread));
    const char* fault = nullptr;
    for (auto _ : state)
    {
        if (!compressed.Decompress(*target, &fault))
        {
            state.SkipWithError(fault);
            break;
        }
        benchmark::DoNotOptimize(target->GetVertexData().GetDataPtr());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(UncompressedBytes(*source)));
    DestroySingleObject(target);
    DestroySingleObject(source);
}

void BM_DecompressMesh_Memcpy(benchmark::State& state)
{
    Mesh* source = MakeBenchMesh();
    const size_t bytes = UncompressedBytes(*source);
    std::vector<uint8_t> from(bytes, 1);
    std::vector<uint8_t> to(bytes);
    for (auto _ : state)
    {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    DestroySingleObject(source);
}
} // namespace

BENCHMARK(BM_FillMeshVBO_Mesh)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillMeshVBO_Memcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillMeshVBO_RawBufferData)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecompressMesh_Mesh)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecompressMesh_Memcpy)->Unit(benchmark::kMicrosecond);

VEKTU_BENCHMARK_MAIN()
