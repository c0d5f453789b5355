/*
 * Starts Mono on the first request and remembers the outcome in a three-way state, with the
 * console output captured during that start. The assembly folders come from build-time macros.
 */
#include "Tests/Support/Runtime/ScriptingRuntimeForTests.h"

#include "Runtime/Mono/MonoRuntime.h"
#include "Tests/Support/Core/LogCapture.h"

namespace
{
enum StartState
{
    kNotStarted,
    kStarted,
    kFailed,
};
StartState gStartState = kNotStarted;
std::string gStartupConsole;
} // namespace

std::string GetEngineAssemblyFolder()
{
    return VEKTU_ENGINE_ASSEMBLY_DIR;
}

std::string GetTestAssemblyFolder()
{
    return VEKTU_TEST_ASSEMBLY_DIR;
}

std::vector<std::string> GetTestMonoPaths()
{
    return {GetEngineAssemblyFolder(), GetTestAssemblyFolder()};
}

bool StartScriptingRuntimeForTests()
{
    if (gStartState == kNotStarted)
    {
        LogCapture capture;
        const bool started =
            InitializeMonoFromMain(GetTestMonoPaths(), GetEngineAssemblyFolder(), 0, nullptr);
        gStartupConsole = capture.Console();
        // A failure is remembered too: later calls return false without trying to start again.
        gStartState = started ? kStarted : kFailed;
    }
    return gStartState == kStarted;
}

const std::string& GetScriptingRuntimeStartupConsole()
{
    return gStartupConsole;
}
