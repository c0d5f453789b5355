// The GUI manager's dispatch beside the bare cost of the OnGUI calls it makes:
// - BM_GUIDispatch_Engine: 20 behaviours with a small OnGUI (GUIDispatchScriptBench.cs); each
//   iteration queues 10 mouse presses and releases that no behaviour uses, sends them and
//   repaints. Every event is a layout pass and an event pass over all 20 behaviours, each call
//   framed by the script GUI's begin and end: 440 OnGUI calls.
// - BM_GUIDispatch_DirectInvoke: the same 440 OnGUI calls in the same order of passes, each in
//   the same script frame (a new script event, GUIUtility.BeginGUI with the behaviour's ID list,
//   GUIUtility.EndGUI), each pass opened by the windows' begin and each unused press ending in
//   the keyboard control's reset, made straight from a list of the behaviours.
// The ratio of the two is the cost of the manager's dispatch: collecting, sorting and resolving
// the behaviours and choosing who draws the windows.

#include "Bench/Support/BenchAssembly.h"
#include "Bench/Support/ScriptBenchStart.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GUI/GUIState.h"
#include "Runtime/GUI/InputEvent.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptGUICalls.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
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

// The script calls the manager makes around the behaviours of one pass, made directly.
struct DirectFrame
{
    const CommonScriptingClasses& common;
    std::vector<MonoBehaviour*> behaviours;
    std::vector<MonoObject*> idLists;
    MonoObject* windowIDList;

    void BeginWindows(const InputEvent& event) const
    {
        int skinMode = 0;
        int windowListKey = 0;
        CallGuiUtilityBeginGUI(CreateMonoInputEvent(event), skinMode, 0, 1, windowIDList);
        void* arguments[] = {&skinMode, windowIDList, &windowListKey};
        CallStaticMonoMethod(common.beginWindows, arguments);
    }

    void Call(size_t index, const InputEvent& event, bool windows) const
    {
        MonoBehaviour* behaviour = behaviours[index];
        CallGuiUtilityBeginGUI(CreateMonoInputEvent(event), 0, behaviour->GetInstanceID(), 1,
                               idLists[index]);
        MonoObject* exception = nullptr;
        mono_runtime_invoke(behaviour->GetMethod(MonoScript::kGUI), behaviour->GetInstance(),
                            nullptr, &exception);
        if (exception != nullptr)
            std::abort();
        int layoutType = 1;
        int doWindows = windows ? 1 : 0;
        void* arguments[] = {&layoutType, &doWindows, idLists[index]};
        CallStaticMonoMethod(common.endGUI, arguments);
    }

    // A layout pass, then the event's pass over the behaviours (front to back for an event,
    // back to front for a repaint), each opened by the windows' begin.
    void Pass(InputEvent event, bool frontToBack) const
    {
        const int type = event.type;
        event.type = InputEvent::kLayout;
        BeginWindows(event);
        for (size_t i = 0; i < behaviours.size(); ++i)
            Call(i, event, i + 1 == behaviours.size());
        event.type = type;
        BeginWindows(event);
        for (size_t k = 0; k < behaviours.size(); ++k)
        {
            const size_t i = frontToBack ? k : behaviours.size() - 1 - k;
            Call(i, event, k == (frontToBack ? behaviours.size() - 1 : 0));
        }
        if (type == InputEvent::kMouseDown)
        {
            int none = 0;
            void* arguments[] = {&none};
            CallStaticMonoMethod(common.internal_SetKeyboardControl, arguments);
        }
    }
};

void BM_GUIDispatch_DirectInvoke(benchmark::State& state)
{
    InitGUIManager();
    const Behaviours made = MakeBehaviours();
    DirectFrame frame{GetMonoManager().GetCommonClasses(),
                      made.behaviours,
                      {},
                      GetGuiIDListObject(GetGlobalGUIState().inGameWindows)};
    for (MonoBehaviour* behaviour : made.behaviours)
        frame.idLists.push_back(behaviour->GetGuiIDList());
    const InputEvent press = MouseEvent(InputEvent::kMouseDown);
    const InputEvent release = MouseEvent(InputEvent::kMouseUp);
    InputEvent repaint = release;
    repaint.type = InputEvent::kRepaint;
    for (auto _ : state)
    {
        for (int i = 0; i < kEventsPerIteration; ++i)
            frame.Pass(i % 2 == 0 ? press : release, true);
        frame.Pass(repaint, false);
    }
    DestroyBehaviours(made);
    CleanupGUIManager();
}

BENCHMARK(BM_GUIDispatch_Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GUIDispatch_DirectInvoke)->Unit(benchmark::kMicrosecond);
} // namespace

VEKTU_SCRIPT_BENCHMARK_MAIN(kBenchAssembly)
