// A push payload's 200 entries reaching a script Hashtable, beside the script building it:
// - BM_PayloadToScript_IdToMono: a payload of 50 groups of four entries (a text, an int, a double
//   and a 64-bit int) converted by IdToMono into nested Hashtables.
// - BM_PayloadToScript_ManagedHashtable: the same Hashtables built in C# from the same values.
// The ratio is the conversion's cost over building the same objects in scripts.

#include "Bench/Support/BenchAssembly.h"
#include "Bench/Support/ScriptBenchStart.h"
#include "Bench/Support/StaticScriptCalls.h"
#include "PlatformDependent/zIzedoRadiru/PropertyListConversion.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Threads/Thread.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"
#include "Tests/Support/Runtime/ScriptingRuntimeForTests.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace
{
const int kGroups = 50;

social::PropertyList MakePayload()
{
    social::PropertyList payload;
    for (int i = 0; i < kGroups; ++i)
    {
        social::PropertyList group;
        group.Set("name", social::PropertyList::MakeString("item " + std::to_string(i)));
        group.Set("count", social::PropertyList::MakeInt32(i));
        group.Set("score", social::PropertyList::MakeDouble(i * 0.5));
        group.Set("big", social::PropertyList::MakeInt64(static_cast<int64_t>(i) << 33));
        payload.Set("group" + std::to_string(i), group);
    }
    return payload;
}

MonoClass* BenchClass()
{
    MonoClass* klass =
        BenchAssemblyClass(kBenchAssembly, "VektuBench.Notifications", "PayloadBench");
    if (klass == nullptr)
        std::abort();
    return klass;
}

void BM_PayloadToScriptIdToMono(benchmark::State& state)
{
    const social::PropertyList payload = MakePayload();
    MonoObject* table = nullptr;
    for (auto _ : state)
    {
        table = IdToMono(payload);
        benchmark::DoNotOptimize(table);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_PayloadToScriptManagedHashtable(benchmark::State& state)
{
    RunStaticCalls(state, BenchClass(), "Build");
}

BENCHMARK(BM_PayloadToScriptIdToMono)
    ->Name("BM_PayloadToScript_IdToMono")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PayloadToScriptManagedHashtable)
    ->Name("BM_PayloadToScript_ManagedHashtable")
    ->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    if (!StartScriptBench({kBenchAssembly}))
        return 1;
    // Both ways build the same tables: the script's has the payload's 50 groups.
    MonoClass* klass = BenchClass();
    MonoObject* table = IdToMono(MakePayload());
    if (table == nullptr ||
        !CallStaticWithoutArguments(mono_class_get_method_from_name(klass, "Build", 0)) ||
        StaticIntegerProperty(klass, "get_lastCount") != kGroups)
        return 1;
    return RunBenchmarks(argc, argv) ? 0 : 1;
}
