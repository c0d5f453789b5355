// The main of every managed test program: one script runtime for the process, then the managed
// tests of the program's assembly as GoogleTest cases next to its native ones.
#include "Runtime/Threads/Thread.h"
#include "Tests/Support/Core/CrashReport.h"
#include "Tests/Support/Runtime/ManagedTestHarness.h"
#include "Tests/Support/Runtime/ScriptCrashReport.h"
#include "Tests/Support/Runtime/ScriptingRuntimeForTests.h"

#include <gtest/gtest.h>

#include <cstdio>

// The path of the program's own test assembly, in a source the build writes for each program.
extern const char kManagedTestAssemblyPath[];

int main(int argc, char** argv)
{
    Thread::mainThreadId = Thread::GetCurrentThreadID();
    ::testing::InitGoogleTest(&argc, argv);
    // Before the runtime starts: its own handlers, which turn a fault in script code into an
    // exception, come after the report's and pass it what is not theirs.
    InstallCrashReport(argv[0]);
    mono_set_signal_chaining(true);
    mono_set_crash_chaining(true);
    if (!StartScriptingRuntimeForTests())
    {
        fprintf(stderr, "The script runtime did not start:\n%s",
                GetScriptingRuntimeStartupConsole().c_str());
        return 1;
    }
    PutCrashReportBeforeScriptRuntime(ScriptRuntimeCrashReport());
    if (!RegisterManagedTests(kManagedTestAssemblyPath))
        return 1;
    // The process ends without CleanupMono: the runtime's clean-up waits seconds for its
    // finalizer thread, once per test, and one test of its own covers it.
    return RUN_ALL_TESTS();
}
