// The GUI manager's dispatch beside the bare cost of the OnGUI calls it makes:
// - BM_GUIDispatch_Engine: 20 behaviours with a small OnGUI (GUIDispatchScriptBench.cs); each
//   iteration queues 10 mouse presses and releases that no behaviour uses, sends them and
//   repaints. Every event is a layout pass and an event pass over all 20 behaviours, each call
//   framed by the script GUI's begin and end: 440 OnGUI calls.
// - BM_GUIDispatch_DirectInvoke: the same 20 OnGUI methods invoked 440 times through the script
//   runtime, with a current event set once.
// The ratio of the two is the cost of the dispatch and of the OnGUI frame.

#include "Bench/Support/ScriptBenchStart.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GUI/InputEvent.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptGUICalls.h"
#include "Runtime/Threads/Thread.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"
#include "Tests/Support/Runtime/ScriptingRuntimeForTests.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
const int kBehaviourCount = 20;
const int kEventsPerIteration = 10;
// A layout and an event call for each queued event, a layout and a repaint call for the repaint.
const int kCallsPerBehaviour = 2 * kEventsPerIteration + 2;

struct Behaviours
{
    std::vector<MonoBehaviour*> behaviours;
    std::vector<Vektu::GameObject*> gameObjects;
};

Behaviours MakeBehaviours()
{
    MonoClass* klass = GetMonoManager().GetMonoClass("DispatchedBehaviour", "VektuBench.GUI");
    MonoScript* script = CreateMonoScriptFromScriptingType(klass);
    if (script == nullptr)
        std::abort();
    Behaviours made;
    for (int i = 0; i < kBehaviourCount; ++i)
    {
        Vektu::GameObject& gameObject =
            CreateGameObject("gui " + std::to_string(i), "Transform", nullptr);
        std::string error;
        Vektu::Component* component =
            AddComponent(gameObject, ClassID(MonoBehaviour), script, &error);
        if (component == nullptr)
            std::abort();
        made.behaviours.push_back(static_cast<MonoBehaviour*>(component));
        made.gameObjects.push_back(&gameObject);
    }
    return made;
}

void DestroyBehaviours(const Behaviours& made)
{
    for (Vektu::GameObject* gameObject : made.gameObjects)
        DestroyObjectHighLevel(gameObject);
}

// Event.current, as the OnGUI frame sets it.
void SetCurrentEvent(MonoObject* event)
{
    MonoClass* eventClass = GetMonoManager().GetCommonClasses().event;
    void* arguments[] = {event};
    mono_runtime_invoke(mono_class_get_method_from_name(eventClass, "set_current", 1), nullptr,
                        arguments, nullptr);
}

InputEvent MouseEvent(int type)
{
    InputEvent event;
    event.type = type;
    event.mousePosition = Vector2f(40.0F, 60.0F);
    event.clickCount = 1;
    return event;
}

void BM_GUIDispatch_Engine(benchmark::State& state)
{
    InitGUIManager();
    const Behaviours made = MakeBehaviours();
    GUIManager& gui = GetGUIManager();
    const InputEvent press = MouseEvent(InputEvent::kMouseDown);
    const InputEvent release = MouseEvent(InputEvent::kMouseUp);
    for (auto _ : state)
    {
        for (int i = 0; i < kEventsPerIteration; ++i)
            gui.QueueEvent(i % 2 == 0 ? press : release);
        gui.SendQueuedEvents();
        gui.Repaint();
    }
    DestroyBehaviours(made);
    CleanupGUIManager();
}

void BM_GUIDispatch_DirectInvoke(benchmark::State& state)
{
    const Behaviours made = MakeBehaviours();
    MonoObject* current = CreateMonoInputEvent(MouseEvent(InputEvent::kMouseDown));
    const uint32_t handle = mono_gchandle_new(current, true);
    SetCurrentEvent(current);
    std::vector<MonoObject*> instances;
    std::vector<MonoMethod*> methods;
    for (MonoBehaviour* behaviour : made.behaviours)
    {
        instances.push_back(behaviour->GetInstance());
        methods.push_back(behaviour->GetMethod(MonoScript::kGUI));
    }
    for (auto _ : state)
    {
        for (int call = 0; call < kCallsPerBehaviour; ++call)
        {
            for (size_t i = 0; i < instances.size(); ++i)
            {
                MonoObject* exception = nullptr;
                mono_runtime_invoke(methods[i], instances[i], nullptr, &exception);
                if (exception != nullptr)
                    std::abort();
            }
        }
    }
    SetCurrentEvent(nullptr);
    mono_gchandle_free(handle);
    DestroyBehaviours(made);
}

BENCHMARK(BM_GUIDispatch_Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GUIDispatch_DirectInvoke)->Unit(benchmark::kMicrosecond);
} // namespace

VEKTU_SCRIPT_BENCHMARK_MAIN(VEKTU_BENCH_ASSEMBLY)
