// The animation script API beside the native calls its bindings make, on a component of 8 states:
// - BM_CrossFadeByName_Script: animation.CrossFade("run", 0.3f) from a script loop
//   (AnimationScriptBench.cs); BM_CrossFadeByName_Native: Animation::CrossFade by name, as the
//   binding calls it.
// - BM_StateWeightByName_Script: animation["run"].weight = w from a script loop;
//   BM_StateWeightByName_Native: the state looked up by name and its weight set.
// Each iteration is kCallsPerIteration calls; the ratio is the cost of crossing from a script.

#include "Bench/Support/BenchAssembly.h"
#include "Bench/Support/ScriptBenchStart.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Threads/Thread.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"
#include "Tests/Support/Runtime/ScriptingRuntimeForTests.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace
{
const int kStateCount = 8;
// One benchmark iteration is a batch of this many calls, so the single runtime invoke that starts
// a script loop is spread over 1000 of them. The native loops use the same count, which lets the
// times be compared directly.
const int kCallsPerIteration = 1000;
const char* const kStateNames[kStateCount] = {"idle", "walk", "run",  "jump",
                                              "fall", "land", "turn", "wave"};

// A game object whose animation component holds one clip of a second per state.
struct Rig
{
    Vektu::GameObject* gameObject = nullptr;
    Animation* animation = nullptr;
    // The managed object that stands for the component. This is a raw pointer held in native
    // memory, so it may be used only while the handle below is held.
    MonoObject* script = nullptr;
    uint32_t handle = 0;
};

// Builds the component, gives it a clip per name, starts "idle" and only then takes the script
// object and its handle. The caller must hand the result to DestroyRig.
Rig MakeRig()
{
    Rig rig;
    rig.gameObject = &CreateGameObject("dancer", "Transform", nullptr);
    std::string error;
    rig.animation =
        static_cast<Animation*>(AddComponent(*rig.gameObject, ClassID(Animation), nullptr, &error));
    if (rig.animation == nullptr)
        std::abort();
    for (const char* name : kStateNames)
    {
        AnimationClip* clip = static_cast<AnimationClip*>(
            Object::Produce(ClassID(AnimationClip), 0, kMemBaseObject, kCreateOnMainThread));
        clip->SetName(name);
        // Keys at 0 and 1 second give the clip its length; the curve moves a single property so
        // that the clip is not empty.
        AnimationCurveTpl<float> curve;
        curve.AddKey(KeyframeTpl<float>(0.0F, 0.0F));
        curve.AddKey(KeyframeTpl<float>(1.0F, 1.0F));
        clip->SetCurve("", ClassID(Transform), PPtr<MonoScript>(), "m_LocalPosition.y", &curve);
        // The name given here is the one that the benchmarks later pass to CrossFade and GetState.
        rig.animation->AddClip(*clip, name);
    }
    // With "idle" playing, the first cross-fade to "run" has another state on the layer to fade
    // from.
    rig.animation->Play(std::string("idle"), Animation::kStopSameLayer);
    rig.script = ObjectToScriptingObjectImpl(rig.animation);
    // The second argument asks for a pinned handle: the collector then neither frees nor moves the
    // object, and the raw pointer in the rig stays valid between invokes.
    rig.handle = mono_gchandle_new(rig.script, true);
    return rig;
}

// Releases the handle, then destroys the game object. The rig's pointers are left as they were, so
// it must not be used or destroyed again.
void DestroyRig(const Rig& rig)
{
    mono_gchandle_free(rig.handle);
    DestroyObjectHighLevel(rig.gameObject);
}

// Finds a static script method by name. The 2 is its parameter count, matching the component and
// call count that RunScriptLoop passes; a missing class and a missing method both end the program.
MonoMethod* ScriptLoop(const char* name)
{
    MonoClass* klass = GetMonoManager().GetMonoClass("ScriptCalls", "VektuBench.Animation");
    MonoMethod* method =
        klass != nullptr ? mono_class_get_method_from_name(klass, name, 2) : nullptr;
    if (method == nullptr)
        std::abort();
    return method;
}

void RunScriptLoop(MonoMethod* method, const Rig& rig)
{
    int count = kCallsPerIteration;
    // The runtime takes a reference argument as the object pointer itself and a value argument as
    // the address of the value, hence the script object beside &count.
    void* arguments[] = {rig.script, &count};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(method, nullptr, arguments, &exception);
    // An exception would have cut the loop short and made the measured time meaningless, so the
    // run ends here.
    if (exception != nullptr)
        std::abort();
}

void BM_CrossFadeByNameScript(benchmark::State& state)
{
    const Rig rig = MakeRig();
    // The method is looked up before timing starts, so that only the invoke and the loop inside it
    // are measured.
    MonoMethod* loop = ScriptLoop("CrossFadeByName");
    for (auto _ : state)
        RunScriptLoop(loop, rig);
    benchmark::DoNotOptimize(rig.animation->GetState(std::string("run"))->GetTargetWeight());
    DestroyRig(rig);
}

void BM_CrossFadeByNameNative(benchmark::State& state)
{
    const Rig rig = MakeRig();
    // The name string is built anew for each call, so its cost is part of the native figure.
    for (auto _ : state)
        for (int i = 0; i < kCallsPerIteration; ++i)
            rig.animation->CrossFade(std::string("run"), 0.3F, Animation::kStopSameLayer);
    benchmark::DoNotOptimize(rig.animation->GetState(std::string("run"))->GetTargetWeight());
    DestroyRig(rig);
}

void BM_StateWeightByNameScript(benchmark::State& state)
{
    const Rig rig = MakeRig();
    MonoMethod* loop = ScriptLoop("StateWeightByName");
    for (auto _ : state)
        RunScriptLoop(loop, rig);
    benchmark::DoNotOptimize(rig.animation->GetState(std::string("run"))->GetWeight());
    DestroyRig(rig);
}

void BM_StateWeightByNameNative(benchmark::State& state)
{
    const Rig rig = MakeRig();
    // The state is looked up on each call. The weight cycles through eight values from 0 to 0.875:
    // i = 11 gives 11 & 7 = 3, so 0.375.
    for (auto _ : state)
        for (int i = 0; i < kCallsPerIteration; ++i)
            rig.animation->GetState(std::string("run"))->SetWeight((i & 7) * 0.125F);
    benchmark::DoNotOptimize(rig.animation->GetState(std::string("run"))->GetWeight());
    DestroyRig(rig);
}

// A batch is 1000 calls, so a time in microseconds per iteration reads as the same number of
// nanoseconds per call.
BENCHMARK(BM_CrossFadeByNameScript)
    ->Name("BM_CrossFadeByName_Script")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrossFadeByNameNative)
    ->Name("BM_CrossFadeByName_Native")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StateWeightByNameScript)
    ->Name("BM_StateWeightByName_Script")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StateWeightByNameNative)
    ->Name("BM_StateWeightByName_Native")
    ->Unit(benchmark::kMicrosecond);
} // namespace

VEKTU_SCRIPT_BENCHMARK_MAIN(kBenchAssembly)
