#pragma once

// The start every benchmark of scripts shares: the engine's log to standard error, the script
// runtime started on this thread, and a script manager woken over the engine assembly and the
// given ones after it, as the player loads them.

#include "Bench/Support/BenchmarkMain.h"
#include "Runtime/Threads/Thread.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"
#include "Tests/Support/Runtime/ScriptingRuntimeForTests.h"

#include <string>
#include <vector>

// False when the script runtime did not start.
inline bool StartScriptBench(std::vector<std::string> assemblies)
{
    SendEngineLogToStandardError();
    Thread::mainThreadId = Thread::GetCurrentThreadID();
    if (!StartScriptingRuntimeForTests())
        return false;
    assemblies.insert(assemblies.begin(), ManagedDataFolderForTests::EngineAssemblyPath());
    WakeScriptManagerForTests(assemblies);
    return true;
}

// The main of a script benchmark whose set-up is its assemblies (paths, after the engine's).
#define VEKTU_SCRIPT_BENCHMARK_MAIN(...)                                                           \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        if (!StartScriptBench({__VA_ARGS__}))                                                      \
            return 1;                                                                              \
        return RunBenchmarks(argc, argv) ? 0 : 1;                                                  \
    }
