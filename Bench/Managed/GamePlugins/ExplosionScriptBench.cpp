// A burst of 1000 particles (ExplosionScriptBench.cs):
// - BM_Burst1000_BurstEmitter: the explosion's burst emitter's Explode, then ClearParticles.
// - BM_Burst1000_DirectEmit: the same random draws and 1000 seven-argument Emit calls written
//   flat in C# on a bare emitter, then ClearParticles.
// Before timing, both sides must emit the same particles from the same seed.
// A frame of ten explosions at detail 4 with long durations, fired, before a 480 x 320 camera:
// - BM_ExplosionFrame_Blaster: the sub-effects' and burst emitters' updates, the legacy particle
//   update and the camera's render.
// - BM_ExplosionFrame_BareEmitters: the same particles, materials and render modes in bare
//   emitter, animator and renderer triples, emitted at set-up: the same frame, in which no script
//   runs.
// Before timing, both sides must hold the same particles.

#include "Bench/Support/BenchAssembly.h"
#include "Bench/Support/ScriptBenchStart.h"
#include "External/shadeform/Library/shadeform.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Particles/ParticleEmitter.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Tests/Support/Core/TestFolders.h"
#include "Tests/Support/Runtime/PhysicsForTests.h"
#include "Tests/Support/Runtime/ScriptFramesForTests.h"
#include "Tests/Support/Runtime/ScriptLevelForTests.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"
#include "Tests/Support/Runtime/ScriptingRuntimeForTests.h"
#include "Tests/Support/Runtime/ShaderNameMapForTests.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace
{
MonoClass* gBench = nullptr;

const int kWidth = 480;
const int kHeight = 320;
bool gFramesReady = false;

MonoObject* CallStatic(const char* name, void** arguments = nullptr, int count = 0)
{
    MonoMethod* method = mono_class_get_method_from_name(gBench, name, count);
    MonoObject* exception = nullptr;
    MonoObject* result =
        method != nullptr ? mono_runtime_invoke(method, nullptr, arguments, &exception) : nullptr;
    if (method == nullptr || exception != nullptr)
    {
        std::fprintf(stderr, "ExplosionScriptBench.%s failed\n", name);
        std::abort();
    }
    return result;
}

// The explosion's scripts registered as the main data file lists them, and both sides of each
// pair made; false when they disagree.
bool SetUp()
{
    for (const char* name :
         {"Blaster", "BlasterBurstEmitter", "BlasterFireball", "BlasterSmoke", "BlasterSparks",
          "BlasterShockwave", "BlasterGlow", "BlasterLight", "BlasterForce", "BlasterHeatwave"})
        RegisterRuntimeScriptForTests(
            GetMonoManager().GetMonoClassWithAssemblyName(name, "", "GamePlugins.dll"));
    gBench = GetMonoManager().GetMonoClassWithAssemblyName(
        "ExplosionScriptBench", "ExplosionBench", GetLastPathNameComponent(kBenchAssembly));
    if (gBench == nullptr)
        return false;
    MonoObject* agreed = CallStatic("Setup");
    if (agreed == nullptr || *static_cast<MonoBoolean*>(mono_object_unbox(agreed)) == 0)
        return false;
    MonoObject* particles = CallStatic("SetupFrames");
    gFramesReady = particles != nullptr && *static_cast<int*>(mono_object_unbox(particles)) > 0;
    return true;
}

// The explosion's default materials find the data builder's particle shaders by name.
void MapParticleShaders()
{
    const struct
    {
        const char* file;
        const char* name;
    } kShaders[] = {
        {"Tools/DataBuilder/BuiltinResources/Particle Add.shadeform", "Particles/Additive"},
        {"Tools/DataBuilder/BuiltinResources/Particle Alpha Blend.shadeform",
         "Particles/Alpha Blended"},
    };
    for (const auto& shader : kShaders)
        MapShaderNameForTests(NewShaderFromText(ReadSourceFileForTests(shader.file)), shader.name);
}

// One frame of a thousandth of a second: scripts, legacy particles, renderers and the camera.
void RunFrame()
{
    TimeManager& time = GetTimeManager();
    time.SetTime(time.GetCurTime() + 0.001);
    RunScriptUpdatesForTests();
    ParticleEmitter::UpdateAllParticleSystems();
    Renderer::UpdateAllRenderers();
    GetRenderManager().RenderCameras();
}

void RunExplosionFrames(benchmark::State& state, bool blasters)
{
    if (!gFramesReady)
    {
        state.SkipWithError("the explosion frames' sides do not agree");
        return;
    }
    MonoBoolean show = blasters;
    void* arguments[] = {&show};
    CallStatic("ShowBlasters", arguments, 1);
    RunFrame();
    for (auto _ : state)
        RunFrame();
}

void BM_ExplosionFrame_Blaster(benchmark::State& state)
{
    RunExplosionFrames(state, true);
}

void BM_ExplosionFrame_BareEmitters(benchmark::State& state)
{
    RunExplosionFrames(state, false);
}

void BM_Burst1000_BurstEmitter(benchmark::State& state)
{
    for (auto _ : state)
        CallStatic("BurstEmitter");
}

void BM_Burst1000_DirectEmit(benchmark::State& state)
{
    for (auto _ : state)
        CallStatic("DirectEmit");
}

BENCHMARK(BM_Burst1000_BurstEmitter)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Burst1000_DirectEmit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExplosionFrame_Blaster)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExplosionFrame_BareEmitters)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    if (!StartScriptBench({GetEngineAssemblyFolder() + "/GamePlugins.dll", kBenchAssembly}))
        return 1;
    if (!NewScriptLevel(kWidth, kHeight))
        return 1;
    UsePhysicsManagerForTests();
    MapParticleShaders();
    if (!SetUp())
    {
        std::fprintf(stderr, "the burst emitter and the flat emission do not agree\n");
        return 1;
    }
    return RunBenchmarks(argc, argv) ? 0 : 1;
}
