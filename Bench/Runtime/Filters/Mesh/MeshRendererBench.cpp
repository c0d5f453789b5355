// 500 mesh renderers of one small mesh (a quad of four positions, six indices) and one material,
// each on its own game object, on Mesa's OpenGL ES 1.1 over a headless 64x64 surface, in the same
// run:
// - BM_RenderMultiple_Device: one frame as the render loop draws it: the material's pass set,
//   every renderer handed to the batch renderer with its drawing matrix, the run flushed through
//   MeshRenderer::RenderMultiple with dynamic batching on (one dynamic batch).
// - BM_RenderMultiple_RawGL: the same frame as raw GL calls: the renderers' quads transformed
//   into world space in the frame, as the batching does, and drawn in one draw from client
//   memory.
// Each frame ends with glFinish, so the driver's work counts on both sides alike. Both sides
// check once that the device draws the frame in one draw of every renderer's vertices. Items are
// renderers.

#include "Bench/Runtime/GfxDevice/HeadlessBenchDevice.h"
#include "Bench/Support/BenchmarkMain.h"
#include "External/shadeform/Library/shadeform.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/ObjectModelInitialization.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

#include <GLES/gl.h>
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace
{
const int kRenderers = 500;
const uint16_t kQuadIndices[6] = {0, 1, 2, 2, 1, 3};
const Vector3f kQuadCorners[4] = {Vector3f(0, 0, 0), Vector3f(0, 0.1F, 0), Vector3f(0.1F, 0, 0),
                                  Vector3f(0.1F, 0.1F, 0)};

struct RendererFrame
{
    RendererFrame()
    {
        InitializeObjectModelClasses();
        InitializeObjectModelHandlers();
        ShadeForm::InitShadeForm();
        shader = CreateObjectFromCode<Shader>();
        shader->SetScript("Shader \"Bench/Flat\" { SubShader { Pass { Lighting Off Cull Off "
                          "Color (1, 0.5, 0.25, 1) } } }");
        material = Vektu::Material::CreateMaterial(*shader, 0);
        mesh = CreateObjectFromCode<Mesh>();
        mesh->SetVertices(kQuadCorners, 4);
        mesh->SetTriangles(kQuadIndices, 6, 0, false);
        for (int i = 0; i < kRenderers; ++i)
        {
            Vektu::GameObject& gameObject =
                CreateGameObject("Bench", "Transform", "MeshFilter", "MeshRenderer", nullptr);
            gameObject.GetComponentT<Transform>().SetLocalPosition(
                Vector3f(-8.0F + 0.032F * static_cast<float>(i),
                         -8.0F + 0.6F * static_cast<float>(i % 25), 0.0F));
            gameObject.GetComponentT<MeshFilter>().SetSharedMesh(mesh);
            MeshRenderer& renderer = gameObject.GetComponentT<MeshRenderer>();
            renderer.SetMaterial(material, 0);
            // What the cull hands the render loop: the renderer's drawing matrix.
            AABB bounds;
            renderer.GetWorldAABB(bounds);
            renderers.push_back(&renderer);
        }
    }

    Shader* shader = nullptr;
    Vektu::Material* material = nullptr;
    Mesh* mesh = nullptr;
    std::vector<MeshRenderer*> renderers;
};

// The frame, made once the device is up; null, the benchmark skipped, without a device.
RendererFrame* GetFrame(benchmark::State& state)
{
    if (GetHeadlessDevice().device == nullptr)
    {
        state.SkipWithError("no headless GL device");
        return nullptr;
    }
    static RendererFrame frame;
    return &frame;
}

void DrawDeviceFrame(RendererFrame& frame, BatchRenderer& batch)
{
    const ShadeForm::ChannelAssigns* channels = frame.material->SetPass(0);
    for (MeshRenderer* renderer : frame.renderers)
    {
        const TransformInfo& info = renderer->GetTransformInfo();
        batch.Add(renderer, 0, channels, info.worldMatrix, info.transformType);
    }
    batch.Flush();
    glFinish();
}

// False, with the benchmark skipped, unless the device draws the frame as one batch of all the
// renderers' vertices, which is the draw the raw side makes.
bool CheckOneBatch(benchmark::State& state, RendererFrame& frame)
{
    GfxDevice& device = GetGfxDevice();
    BatchRenderer batch;
    device.ResetFrameStats();
    DrawDeviceFrame(frame, batch);
    const GfxDeviceStats::DrawStats draws = device.GetFrameStats().GetDrawStats();
    device.ResetFrameStats();
    device.InvalidateState();
    if (draws.calls == 1 && draws.vertices == kRenderers * 4)
        return true;
    state.SkipWithError(("the device draws the frame in " + std::to_string(draws.calls) +
                         " draws of " + std::to_string(draws.vertices) + " vertices")
                            .c_str());
    return false;
}

void Device(benchmark::State& state)
{
    RendererFrame* frame = GetFrame(state);
    if (frame == nullptr || !CheckOneBatch(state, *frame))
        return;
    BatchRenderer batch;
    for (auto _ : state)
        DrawDeviceFrame(*frame, batch);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kRenderers);
}

void RawGL(benchmark::State& state)
{
    RendererFrame* frame = GetFrame(state);
    if (frame == nullptr || !CheckOneBatch(state, *frame))
        return;
    GfxDevice& device = *GetHeadlessDevice().device;
    std::vector<Matrix4x4f> matrices;
    for (MeshRenderer* renderer : frame->renderers)
        matrices.push_back(renderer->GetTransformInfo().worldMatrix);
    std::vector<Vector3f> vertices(matrices.size() * 4);
    std::vector<uint16_t> indices(matrices.size() * 6);
    device.InvalidateState();
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glColor4f(1.0F, 0.5F, 0.25F, 1.0F);
    for (auto _ : state)
    {
        Vector3f* vertex = vertices.data();
        uint16_t* index = indices.data();
        uint16_t base = 0;
        for (const Matrix4x4f& matrix : matrices)
        {
            for (const Vector3f& corner : kQuadCorners)
                *vertex++ = matrix.MultiplyPoint3(corner);
            for (uint16_t corner : kQuadIndices)
                *index++ = static_cast<uint16_t>(base + corner);
            base = static_cast<uint16_t>(base + 4);
        }
        // The batch is in world space, so the view alone is loaded.
        glLoadIdentity();
        glVertexPointer(3, GL_FLOAT, 0, vertices.data());
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_SHORT,
                       indices.data());
        glFinish();
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    device.InvalidateState();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kRenderers);
}
} // namespace

BENCHMARK(Device)->Name("BM_RenderMultiple_Device");
BENCHMARK(RawGL)->Name("BM_RenderMultiple_RawGL");

VEKTU_BENCHMARK_MAIN()
