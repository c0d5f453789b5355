#include "Bench/Support/BenchmarkMain.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Threads/Thread.h"

#include <benchmark/benchmark.h>

#include <string>

// Managed-to-native string conversion: MonoStringToCpp, whose strings of up to 256 ASCII units
// take a direct copy, beside the runtime's own UTF-8 conversion of the same strings.

namespace
{
MonoString* ManagedString(size_t length, char fill)
{
    return MonoStringNew(std::string(length, fill));
}

void BM_MonoStringToCpp(benchmark::State& state)
{
    MonoString* string = ManagedString(static_cast<size_t>(state.range(0)), 'a');
    for (auto _ : state)
        benchmark::DoNotOptimize(MonoStringToCpp(string));
}

void BM_RuntimeUtf8Conversion(benchmark::State& state)
{
    MonoString* string = ManagedString(static_cast<size_t>(state.range(0)), 'a');
    for (auto _ : state)
    {
        char* utf8 = mono_string_to_utf8(string);
        std::string copy = utf8;
        mono_free(utf8);
        benchmark::DoNotOptimize(copy);
    }
}

BENCHMARK(BM_MonoStringToCpp)->Name("BM_StringToUtf8_Engine")->Arg(16)->Arg(256)->Arg(257);
BENCHMARK(BM_RuntimeUtf8Conversion)->Name("BM_StringToUtf8_Runtime")->Arg(16)->Arg(256)->Arg(257);
} // namespace

int main(int argc, char** argv)
{
    SendEngineLogToStandardError();
    Thread::mainThreadId = Thread::GetCurrentThreadID();
    // Only the class library is needed: no assembly folder.
    if (!InitializeMonoFromMain({}, "", 0, nullptr))
        return 1;
    return RunBenchmarks(argc, argv) ? 0 : 1;
}
