#pragma once

#include <string>
#include <vector>

// The script runtime of a test process. The runtime starts at most once per process and cannot
// start again after it is shut down, so every test that needs it shares one start, made the way
// the player makes it: InitializeMonoFromMain with the build's engine assembly folder (which is
// also the configuration folder) and the folder of the test assemblies.

// Starts the runtime on the first call, on the calling thread, which becomes the runtime's main
// thread; later calls return the first result. What start-up prints is kept, not shown.
bool StartScriptingRuntimeForTests();
// The console output of that start-up.
const std::string& GetScriptingRuntimeStartupConsole();

// The build's folder of the engine's assemblies ("Data/Managed" beside the player).
std::string GetEngineAssemblyFolder();
// The build's folder of the managed test assemblies and their support assembly.
std::string GetTestAssemblyFolder();
// The assembly folders the test start-up passes, in order.
std::vector<std::string> GetTestMonoPaths();
