// The managed test main's crash report: a fault in native code under a script call names the case
// and prints the native backtrace and the script frames, where the runtime's own crash dump could
// hang; a fault in script code still becomes the script's exception.
#include "Tests/Support/Runtime/ManagedTestHarness.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

// Plays one test case in two processes. The parent starts this program again, filtered to the
// running case and with an environment variable set, and waits for it to end. The child finds the
// variable, lets a script catch a null reference, then has a script call a native function that
// faults. The parent judges the child by its wait status and by its output, which comes back
// through a temporary file.
extern char** environ;

namespace
{
const char* const kChildVariable = "VEKTU_CRASH_REPORT_CHILD";

void FaultInNativeCode()
{
    // Without volatile the compiler could drop the store, and no fault would happen.
    volatile int* nowhere = nullptr;
    *nowhere = 1;
}

MonoMethod* CrashFixtureMethod(const char* name)
{
    MonoClass* fixture =
        mono_class_from_name(GetManagedTestAssemblyImage(), "VektuTests.Harness", "CrashFixture");
    return mono_class_get_method_from_name(fixture, name, 0);
}

void RunAsChild()
{
    mono_add_internal_call("VektuTests.Harness.CrashFixture::FaultInNativeCode",
                           reinterpret_cast<const void*>(FaultInNativeCode));
    // This call comes first because the second one is meant to end the process.
    MonoObject* caught =
        mono_runtime_invoke(CrashFixtureMethod("CatchesANullReference"), nullptr, nullptr, nullptr);
    // Standard error is unbuffered, so this line is in the output file before the fault ends the
    // process.
    if (caught != nullptr && *static_cast<bool*>(mono_object_unbox(caught)))
        fprintf(stderr, "null reference caught\n");
    mono_runtime_invoke(CrashFixtureMethod("CrashUnderAScript"), nullptr, nullptr, nullptr);
}

struct ChildRun
{
    // The raw status from waitpid, read with the W macros. It stays 0 when the child could not be
    // started, and the signal check then fails too.
    int status = 0;
    std::string output;
};

// This program again on this case alone, its output in a file.
ChildRun RunThisCaseInAChild()
{
    char outputPath[] = "/tmp/vektu-crash-report-XXXXXX";
    const int output = mkstemp(outputPath);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both streams share one open file and so one offset, which keeps them from overwriting each
    // other.
    posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output, STDERR_FILENO);
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter =
        std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    char program[] = "/proc/self/exe";
    char* arguments[] = {program, const_cast<char*>(filter.c_str()), nullptr};
    // Set only around the spawn: the child inherits it through environ, and this process goes on
    // without it.
    setenv(kChildVariable, "1", 1);
    pid_t child = 0;
    ChildRun run;
    const int error = posix_spawn(&child, program, &actions, nullptr, arguments, environ);
    unsetenv(kChildVariable);
    posix_spawn_file_actions_destroy(&actions);
    close(output);
    EXPECT_EQ(0, error);
    // The file is read only after the child has ended, when its output is complete.
    if (error == 0)
        waitpid(child, &run.status, 0);
    std::ifstream file(outputPath);
    std::stringstream text;
    text << file.rdbuf();
    run.output = text.str();
    unlink(outputPath);
    return run;
}
} // namespace

TEST(ManagedCrashReportTest, ANativeFaultUnderAScriptIsReportedWithBothBacktraces)
{
    if (getenv(kChildVariable) != nullptr)
    {
        RunAsChild();
        // Reached only if the child survives; it then exits with a status instead of a signal, and
        // the parent's check fails.
        FAIL() << "the fault did not end the process";
    }
    const ChildRun run = RunThisCaseInAChild();
    EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGSEGV) << run.output;
    for (const char* expected :
         {"null reference caught", "crashed in ManagedCrashReportTest.", "Native backtrace",
          "Script frames of the thread:", "CrashFixture:CrashUnderAScript"})
        EXPECT_NE(std::string::npos, run.output.find(expected)) << expected << "\n" << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("hang detected")) << run.output;
}
