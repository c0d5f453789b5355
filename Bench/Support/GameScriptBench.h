#pragma once

// The start of a benchmark of the game's scripts: the engine's log to standard error, the script
// runtime started on this thread, and a script manager woken over the engine assembly, the
// realtime client library, the game's assembly and the benchmark's own, as the player loads them.

#include "Bench/Support/ScriptBenchStart.h"

#include <string>

inline bool WakeGameScriptsForBench(const char* benchAssembly)
{
    const std::string folder = GetEngineAssemblyFolder();
    return StartScriptBench({folder + "/Parley3Vektu3D.dll", folder + "/Game.dll", benchAssembly});
}
