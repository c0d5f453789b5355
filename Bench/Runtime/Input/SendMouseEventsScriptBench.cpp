// The mouse messages to scene objects beside the bare queries they are found by:
// - BM_SendMouseEvents_Engine: SendMouseEvents.DoSendMouseEvents over 4 cameras with GUI
//   layers, 50 GUI textures and 200 box colliders with receivers (SendMouseEventsScriptBench.cs),
//   once for each of 64 pointer positions on a path over the screen, the button pressed for 8
//   steps and released for 8: per step, a GUI hit test and a raycast per camera, the hits kept
//   and the messages sent.
// - BM_SendMouseEvents_RawQueries: the same steps calling GUILayer.HitTest and Physics.Raycast
//   for each camera directly, with the same reads of the pointer, the button and the GUI's use
//   of the mouse, without the bookkeeping and the messages.

#include "Bench/Support/BenchAssembly.h"
#include "Bench/Support/ScriptBenchStart.h"
#include "Bench/Support/StaticScriptCalls.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyNames.h"
#include "Runtime/Scripting/ScriptingObjectLink.h"
#include "Runtime/Threads/Thread.h"
#include "Tests/Support/Runtime/PhysicsForTests.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"
#include "Tests/Support/Runtime/ScriptingRuntimeForTests.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

namespace
{
const float kWidth = 320.0F;
const float kHeight = 480.0F;
const int kSteps = 64;
const int kButtonPhase = 8;

MonoClass* SceneClass()
{
    return BenchAssemblyClass(kBenchAssembly, "VektuBench.Input", "MouseScene");
}

// The scene, once per process: the GUI layers take their textures in at their first draw.
void BuildScene()
{
    static bool built = false;
    if (built)
        return;
    built = true;
    MonoObject* exception = nullptr;
    MonoObject* layers = mono_runtime_invoke(
        mono_class_get_method_from_name(SceneClass(), "Build", 0), nullptr, nullptr, &exception);
    if (exception != nullptr || layers == nullptr)
        std::abort();
    MonoArray* array = reinterpret_cast<MonoArray*>(layers);
    for (uintptr_t i = 0; i < mono_array_length(array); ++i)
    {
        GUILayer* layer = dynamic_pptr_cast<GUILayer>(
            PPtr<Object>(GetScriptingObjectInstanceID(mono_array_get(array, MonoObject*, i))));
        if (layer == nullptr)
            std::abort();
        layer->RenderGUILayer();
    }
}

// The pointer of the step on a path that crosses the textures and the boxes, and the button.
void MovePointer(int step)
{
    InputManager& input = GetInputManager();
    const float t = static_cast<float>(step) / kSteps * 6.2831853F;
    input.SetMousePosition(Vector2f(kWidth * (0.5F + 0.45F * std::sin(3.0F * t)),
                                    kHeight * (0.5F + 0.45F * std::sin(2.0F * t))));
    const bool held = (step / kButtonPhase) % 2 == 1;
    if (input.GetKey(kMouseButton0) != held)
        input.SetKeyState(kMouseButton0, held);
}

void RunSteps(benchmark::State& state, const char* way)
{
    BuildScene();
    MonoMethod* call = mono_class_get_method_from_name(SceneClass(), way, 0);
    if (call == nullptr)
        std::abort();
    for (auto _ : state)
    {
        for (int step = 0; step < kSteps; ++step)
        {
            MovePointer(step);
            if (!CallStaticWithoutArguments(call))
                std::abort();
            GetInputManager().InputEndFrame();
        }
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}

void BM_SendMouseEvents_Engine(benchmark::State& state)
{
    RunSteps(state, "EngineStep");
    state.counters["messages"] = StaticIntegerProperty(SceneClass(), "Heard");
}

void BM_SendMouseEvents_RawQueries(benchmark::State& state)
{
    RunSteps(state, "RawStep");
    state.counters["hits"] = StaticIntegerProperty(SceneClass(), "RawHits");
}

BENCHMARK(BM_SendMouseEvents_Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SendMouseEvents_RawQueries)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    if (!StartScriptBench({kBenchAssembly}))
        return 1;
    UsePhysicsManagerForTests();
    InitGUIManager();
    SetManagerPtrInContext(
        ManagerContext::kInputManager,
        Object::Produce(ClassID(InputManager), 0, kMemBaseObject, kCreateOnMainThread));
    GetRenderManager().SetWindowRect(Rectf(0.0F, 0.0F, kWidth, kHeight));
    return RunBenchmarks(argc, argv) ? 0 : 1;
}
