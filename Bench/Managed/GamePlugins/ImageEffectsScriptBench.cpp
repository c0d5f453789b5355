// One frame of each image effect that draws on this device, at 480 x 320 on the headless device,
// with the data builder's effect shaders (ImageEffectsScriptBench.cs):
// - BM_SepiaTone_Effect, BM_Blur_Effect, BM_Glow_Effect, BM_MotionBlur_Effect: the effect's
//   OnRenderImage called from managed code.
// - BM_SepiaTone_PlainBlit, BM_Blur_PlainBlit, BM_Glow_PlainBlit, BM_MotionBlur_PlainBlit: the
//   same Blit and BlitMultiTap calls with the same materials, properties, temporaries and history,
//   written flat.
// - BM_ScreenOverlay_Effect beside BM_ScreenOverlay_PlainBlit: the overlay's one blit with the
//   same material, intensity and overlay texture.
// - BM_CurvesBake_Effect: the curves effect's UpdateParameters with seven four-key curves;
//   BM_CurvesBake_PlainLoop: the same 7 x 256 curve evaluations, SetPixel calls and three Apply
//   calls, written flat.
// Both sides end each frame with the same one-pixel read-back; before timing, each pair must read
// back the same pixel.

#include "Bench/Support/BenchAssembly.h"
#include "Bench/Support/ScriptBenchStart.h"
#include "External/shadeform/Library/shadeform.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Tests/Support/Core/TestFolders.h"
#include "Tests/Support/Runtime/BuiltinShadersForTests.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"
#include "Tests/Support/Runtime/ScriptLevelForTests.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"
#include "Tests/Support/Runtime/ScriptingRuntimeForTests.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace
{
const int kWidth = 480;
const int kHeight = 320;
MonoClass* gBench = nullptr;

MonoObject* EffectShader(const char* file)
{
    return ObjectToScriptingObjectImpl(&NewShaderFromText(
        ReadSourceFileForTests(std::string("Tools/DataBuilder/Effects/") + file + ".shadeform")));
}

MonoObject* CallStatic(const char* name, void** arguments, int count)
{
    MonoMethod* method = mono_class_get_method_from_name(gBench, name, count);
    MonoObject* exception = nullptr;
    MonoObject* result =
        method != nullptr ? mono_runtime_invoke(method, nullptr, arguments, &exception) : nullptr;
    if (method == nullptr || exception != nullptr)
    {
        std::fprintf(stderr, "ImageEffectsBench.%s failed\n", name);
        std::abort();
    }
    return result;
}

// The effects' scripts registered as the main data file lists them, the shaders read and both
// sides made; false when the pairs disagree.
bool SetUp()
{
    for (const char* name : {"SepiaToneEffect", "BlurEffect", "GlowEffect", "MotionBlur",
                             "ColorCorrectionCurves", "ScreenOverlay"})
        RegisterRuntimeScriptForTests(
            GetMonoManager().GetMonoClassWithAssemblyName(name, "", "GamePlugins.dll"));
    gBench = GetMonoManager().GetMonoClassWithAssemblyName(
        "ImageEffectsBench", "EffectsBench", GetLastPathNameComponent(kBenchAssembly));
    if (gBench == nullptr)
        return false;
    void* shaders[] = {EffectShader("SepiaToneEffect-shader"),
                       EffectShader("BlurEffect-blurShader"),
                       EffectShader("GlowEffect-compositeShader"),
                       EffectShader("GlowEffect-blurShader"),
                       EffectShader("GlowEffect-downsampleShader"),
                       EffectShader("MotionBlur-shader"),
                       EffectShader("ColorCorrectionCurves-curvesShader"),
                       EffectShader("ColorCorrectionCurves-depthCurvesShader"),
                       EffectShader("ColorCorrectionCurves-selectiveShader"),
                       EffectShader("ScreenOverlay-overlayShader")};
    MonoObject* agreed = CallStatic("Setup", shaders, 10);
    return agreed != nullptr && *static_cast<MonoBoolean*>(mono_object_unbox(agreed)) != 0;
}

void RunFrames(benchmark::State& state, const char* method)
{
    if (gBench == nullptr)
    {
        state.SkipWithError("no headless device or the pairs disagree");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(CallStatic(method, nullptr, 0));
}

void BM_SepiaTone_Effect(benchmark::State& state)
{
    RunFrames(state, "EffectSepia");
}

void BM_SepiaTone_PlainBlit(benchmark::State& state)
{
    RunFrames(state, "PlainSepia");
}

void BM_Blur_Effect(benchmark::State& state)
{
    RunFrames(state, "EffectBlur");
}

void BM_Blur_PlainBlit(benchmark::State& state)
{
    RunFrames(state, "PlainBlur");
}

void BM_Glow_Effect(benchmark::State& state)
{
    RunFrames(state, "EffectGlow");
}

void BM_Glow_PlainBlit(benchmark::State& state)
{
    RunFrames(state, "PlainGlow");
}

void BM_MotionBlur_Effect(benchmark::State& state)
{
    RunFrames(state, "EffectMotionBlur");
}

void BM_MotionBlur_PlainBlit(benchmark::State& state)
{
    RunFrames(state, "PlainMotionBlur");
}

void BM_ScreenOverlay_Effect(benchmark::State& state)
{
    RunFrames(state, "EffectScreenOverlay");
}

void BM_ScreenOverlay_PlainBlit(benchmark::State& state)
{
    RunFrames(state, "PlainScreenOverlay");
}

void BM_CurvesBake_Effect(benchmark::State& state)
{
    RunFrames(state, "EffectCurvesBake");
}

void BM_CurvesBake_PlainLoop(benchmark::State& state)
{
    RunFrames(state, "PlainCurvesBake");
}

BENCHMARK(BM_SepiaTone_Effect)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SepiaTone_PlainBlit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Blur_Effect)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Blur_PlainBlit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Glow_Effect)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Glow_PlainBlit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MotionBlur_Effect)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MotionBlur_PlainBlit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScreenOverlay_Effect)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScreenOverlay_PlainBlit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CurvesBake_Effect)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CurvesBake_PlainLoop)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    if (!StartScriptBench({GetEngineAssemblyFolder() + "/GamePlugins.dll", kBenchAssembly}))
        return 1;
    HeadlessGfxDevice device(kWidth, kHeight);
    if (!device.IsOpen())
        return 1;
    // The shading language and the pool the effects' temporaries come from.
    ShadeForm::InitShadeForm();
    RenderBufferManager::InitRenderBufferManager();
    // The flat blur copies with the built-in copy shader, made once the device is open.
    BuiltinShadersForTests builtins;
    builtins.Add(
        "Internal-BlitCopy.shader",
        ReadSourceFileForTests("Tools/DataBuilder/BuiltinResources/Internal-BlitCopy.shadeform"));
    if (!SetUp())
    {
        std::fprintf(stderr, "the image effect pairs do not agree\n");
        return 1;
    }
    return RunBenchmarks(argc, argv) ? 0 : 1;
}
