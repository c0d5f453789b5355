// A steady camera's terrain pass over four 513 terrains in a 2 x 2 grid, their records made by a
// first cull (TerrainCullScriptBench.cs):
// - BM_CullAllTerrains_Script: Terrain.CullAllTerrains invoked as the camera's cull invokes it.
// - BM_CullAllTerrains_Native: a native loop making the same decisions and renderer calls in the
//   same order on the same renderers: per terrain its layer against the masks, its position
//   against the last, its record's data, the base map check and step 1; the neighbours, step 2;
//   the directional lights of the layer once, then step 3, the details and the trees.
// Both sides drop the draws they queued on the camera after each pass.
#include "Bench/Support/BenchAssembly.h"
#include "Bench/Support/ScriptBenchStart.h"
#include "Bench/Support/StaticScriptCalls.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/ExportGenerated/Terrain/ScriptingTerrainRendererHandles.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Terrain/DetailRenderer.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "Runtime/Threads/Thread.h"
#include "Tests/Support/Runtime/ScriptLevelForTests.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"
#include "Tests/Support/Runtime/ScriptingRuntimeForTests.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace
{
// The neighbour table in BM_CullAllTerrains_Native is written out for a 2 x 2 grid, and the
// script's arrays must hold this many data assets and owners and three times as many renderer
// pointers, so the number can't change alone.
const int kTerrains = 4;

// Built once by GetScene and shared by both benchmarks, so the script and the native loop work on
// the same camera and renderers. The pointers are borrowed from the script's scene.
struct Scene
{
    MonoMethod* cull = nullptr;
    Camera* camera = nullptr;
    TerrainRenderer* patches[kTerrains] = {};
    DetailRenderer* details[kTerrains] = {};
    TreeRenderer* trees[kTerrains] = {};
    TerrainData* data[kTerrains] = {};
    Vektu::GameObject* owners[kTerrains] = {};
    // Where each terrain stood when the scene was built. The native loop compares against it every
    // pass, as a camera pass looks for moved terrains.
    Vector3f lastPositions[kTerrains];
};

// A missing class falls through as a null method, so one check covers both lookups and callers can
// rely on a non-null result.
MonoMethod* SceneMethod(const char* name)
{
    MonoClass* klass =
        BenchAssemblyClass(kBenchAssembly, "VektuBench.TerrainCull", "TerrainCullScene");
    MonoMethod* method =
        klass != nullptr ? mono_class_get_method_from_name(klass, name, 0) : nullptr;
    if (method == nullptr)
        std::abort();
    return method;
}

// The first call builds the scene in a function-local static and later calls return the same one.
// It needs the scripting runtime and a level, which main sets up before any benchmark runs. Both
// benchmarks call it ahead of their timed loops, so building is never timed.
Scene& GetScene()
{
    static Scene scene = []
    {
        Scene made;
        InvokeOrAbort(SceneMethod("Build"), nullptr, nullptr);
        made.cull = SceneMethod("Cull");
        made.camera =
            Reference<Camera>(InvokeOrAbort(SceneMethod("CurrentCamera"), nullptr, nullptr))
                .GetPtr();
        MonoArray* renderers = reinterpret_cast<MonoArray*>(
            InvokeOrAbort(SceneMethod("NativeRenderers"), nullptr, nullptr));
        MonoArray* data =
            reinterpret_cast<MonoArray*>(InvokeOrAbort(SceneMethod("Data"), nullptr, nullptr));
        // The renderer array holds raw native pointers, three to a terrain in the order patches,
        // details, trees: terrain 2 has entries 6, 7 and 8. The data and owner arrays hold one
        // managed object to a terrain instead, which Reference turns into its native object.
        void* const* pointers = ScriptingArrayElements<void*>(renderers);
        MonoObject* const* assets = ScriptingArrayElements<MonoObject*>(data);
        MonoArray* owners =
            reinterpret_cast<MonoArray*>(InvokeOrAbort(SceneMethod("Owners"), nullptr, nullptr));
        MonoObject* const* objects = ScriptingArrayElements<MonoObject*>(owners);
        for (int i = 0; i < kTerrains; ++i)
        {
            made.patches[i] = static_cast<TerrainRenderer*>(pointers[i * 3]);
            made.details[i] = static_cast<DetailRenderer*>(pointers[i * 3 + 1]);
            // The third pointer is to a handle that contains the tree renderer, so the address of
            // its member is taken; a cast straight to TreeRenderer would name the wrong type.
            made.trees[i] = &static_cast<TreeRendererHandle*>(pointers[i * 3 + 2])->renderer;
            made.data[i] = Reference<TerrainData>(assets[i]).GetPtr();
            made.owners[i] = Reference<Vektu::GameObject>(objects[i]).GetPtr();
            // Checked here because the next step already reads the owner's transform.
            if (made.owners[i] == nullptr)
                std::abort();
            made.lastPositions[i] = made.owners[i]->GetComponentT<Transform>().GetPosition();
        }
        if (made.camera == nullptr)
            std::abort();
        return made;
    }();
    return scene;
}

// Nothing in these loops renders the camera, so without this the queued draws would pile up from
// pass to pass. Both benchmarks call it inside the timed loop and so bear its cost alike.
void DropQueuedDraws(Camera& camera)
{
    ClearIntermediateRendererList(camera.GetIntermediateRenderers(), 0);
}

void BM_CullAllTerrains_Script(benchmark::State& state)
{
    Scene& scene = GetScene();
    int mask = -1;
    void* arguments[1] = {&mask};
    for (auto _ : state)
    {
        InvokeOrAbort(scene.cull, nullptr, arguments);
        DropQueuedDraws(*scene.camera);
    }
}

// Keeps the directional lights whose culling mask has the layer's bit: for layer 0 a light with
// mask 0xFFFFFFFE is left out. The layer must lie in 0 to 31 for the shift to be valid. A new
// vector is made each time, so its allocation counts towards the native pass.
std::vector<Light*> DirectionalLights(int layer)
{
    std::vector<Light*> lights;
    for (ListNode<Light>& node : GetRenderSettingsPtr()->GetLightManager().GetAllLights())
    {
        Light* light = node.GetData();
        if (light->GetType() == kLightDirectional && (light->GetCullingMask() & (1u << layer)) != 0)
            lights.push_back(light);
    }
    return lights;
}

void BM_CullAllTerrains_Native(benchmark::State& state)
{
    Scene& scene = GetScene();
    Camera& camera = *scene.camera;
    // Left, top, right, bottom of each terrain; index = column + 2 row.
    const int neighbors[kTerrains][4] = {
        {-1, 2, 1, -1}, {0, 3, -1, -1}, {-1, -1, 3, 0}, {2, -1, -1, 1}};
    // Turns -1 in the table into a null neighbour, an open edge. Terrain 0 thus gets terrain 2 on
    // top, terrain 1 on its right and null on the left and at the bottom.
    auto at = [&](int index) { return index < 0 ? nullptr : scene.patches[index]; };
    const uint32_t cullingMask = ~0u;
    for (auto _ : state)
    {
        int layers[kTerrains];
        for (int i = 0; i < kTerrains; ++i)
        {
            layers[i] = scene.owners[i]->GetLayer();
            // The remainder keeps the shift below the mask's 32 bits.
            const uint32_t bit = 1u << (layers[i] % 32);
            const Vector3f position = scene.owners[i]->GetComponentT<Transform>().GetPosition();
            // With a steady camera and unmoved terrains none of these should hold. The loop has no
            // path for a skipped or moved terrain, so it aborts rather than time a pass that does
            // less work.
            if ((cullingMask & bit) == 0 || position != scene.lastPositions[i] ||
                (camera.GetCullingMask() & bit) == 0 ||
                static_cast<TerrainData*>(scene.patches[i]->GetTerrainData()) == nullptr)
                std::abort();
            scene.data[i]->GetSplatDatabase().RecalculateBasemapIfDirty();
            scene.patches[i]->RenderStep1(&camera, 0, 5.0F, 1000.0F, layers[i]);
        }
        // Step 2 evens out the levels of patches lying side by side, so all four terrains have
        // made their choice in step 1 and know their neighbours before the first step 2 runs.
        // Merging these loops would let a terrain meet a neighbour that hasn't chosen yet.
        for (int i = 0; i < kTerrains; ++i)
            scene.patches[i]->SetNeighbors(at(neighbors[i][0]), at(neighbors[i][1]),
                                           at(neighbors[i][2]), at(neighbors[i][3]));
        for (int i = 0; i < kTerrains; ++i)
            scene.patches[i]->RenderStep2();
        // Gathered once from the first terrain's layer and handed to all four tree renderers,
        // which counts on the terrains sharing one layer.
        const std::vector<Light*> lights = DirectionalLights(layers[0]);
        for (int i = 0; i < kTerrains; ++i)
        {
            // Each terrain makes its patch, detail and tree calls before the next one starts;
            // three separate loops would change the order of the renderer calls.
            scene.patches[i]->RenderStep3(&camera, layers[i], true);
            scene.details[i]->Render(&camera, 80.0F, layers[i], 1.0F);
            scene.trees[i]->Render(camera, lights, 50.0F, 5000.0F, 5.0F, 50, layers[i]);
        }
        DropQueuedDraws(camera);
    }
}

BENCHMARK(BM_CullAllTerrains_Script)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CullAllTerrains_Native)->Unit(benchmark::kMicrosecond);
} // namespace

// The order matters: the runtime with the bench assembly first, then a level for the scene's
// objects, then the benchmarks, the first of which builds the scene. A failure at any stage gives
// exit code 1.
int main(int argc, char** argv)
{
    if (!StartScriptBench({kBenchAssembly}))
        return 1;
    if (!NewScriptLevel())
        return 1;
    return RunBenchmarks(argc, argv) ? 0 : 1;
}
