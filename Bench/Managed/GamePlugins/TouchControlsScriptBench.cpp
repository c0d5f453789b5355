// One frame of the touch joysticks (TouchControlsScriptBench.cs) on a 320 x 480 headless shell
// with four fingers held, one on each of four of eight knob joysticks:
// - BM_JoystickFrame_Joystick: every joystick's Update called from managed code.
// - BM_JoystickFrame_PlainHitTests: the same touch reads, hit tests and inset writes in the
//   same order, written flat.
// Before timing, both sides must leave their knobs at the same places.

#include "Bench/Support/BenchAssembly.h"
#include "Bench/Support/ScriptBenchStart.h"
#include "Bench/Support/StaticScriptCalls.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Threads/Thread.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"
#include "Tests/Support/Runtime/ScriptingRuntimeForTests.h"
#include "Tests/Support/Runtime/ShellInputForTests.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace
{
MonoClass* gBench = nullptr;

void BM_JoystickFrame_Joystick(benchmark::State& state)
{
    RunStaticCalls(state, gBench, "JoystickFrame");
}

void BM_JoystickFrame_PlainHitTests(benchmark::State& state)
{
    RunStaticCalls(state, gBench, "PlainFrame");
}

BENCHMARK(BM_JoystickFrame_Joystick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JoystickFrame_PlainHitTests)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    if (!StartScriptBench({GetEngineAssemblyFolder() + "/GamePlugins.dll", kBenchAssembly}))
        return 1;
    ShellInputForTests shell;
    GetRenderManager().SetWindowRect(Rectf(0.0F, 0.0F, 320.0F, 480.0F));
    // Four fingers on the centres of the first row's knobs, in view points from the top left.
    for (int finger = 0; finger < 4; ++finger)
        shell.Inject().TouchDown(finger, 40.0F + 80.0F * static_cast<float>(finger),
                                 480.0F - 40.0F);
    shell.Frame();
    shell.Frame();
    RegisterRuntimeScriptForTests(BenchAssemblyClass("GamePlugins.dll", "", "Joystick"));
    gBench = BenchAssemblyClass(kBenchAssembly, "TouchBench", "TouchControlsBench");
    if (gBench == nullptr || StaticIntegerProperty(gBench, "Setup") != 1)
    {
        std::fprintf(stderr, "the joystick and the flat frame do not agree\n");
        return 1;
    }
    return RunBenchmarks(argc, argv) ? 0 : 1;
}
