#pragma once

#include "Runtime/Utilities/LogAssert.h"

#include <benchmark/benchmark.h>
#include <cstdio>

// A benchmark program's standard output is the benchmark library's report alone, so that
// --benchmark_format=json there is valid JSON: the engine's log (the driver's strings, the
// physics kit's start, warnings) goes to standard error. Call before the engine logs anything.
inline void SendEngineLogToStandardError()
{
    gConsoleFile = stderr;
}

// Runs the benchmarks the command line selects; false when it holds arguments of no use.
inline bool RunBenchmarks(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return false;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return true;
}

// The main of a benchmark program without set-up of its own.
#define VEKTU_BENCHMARK_MAIN()                                                                     \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        SendEngineLogToStandardError();                                                            \
        return RunBenchmarks(argc, argv) ? 0 : 1;                                                  \
    }
