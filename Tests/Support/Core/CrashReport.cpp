#include "Tests/Support/Core/CrashReport.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace
{
const int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
const size_t kFatalSignalCount = sizeof(kFatalSignals) / sizeof(kFatalSignals[0]);

// Written before each case by the main thread and read by the handler, which must not allocate.
char gProgramName[256];
char gRunningCase[1024];
std::atomic<bool> gCaseRunning{false};
struct sigaction gPreviousActions[kFatalSignalCount];
// A handler that runs on the thread's own stack could not report a stack overflow.
char gAlternateStack[64 * 1024];

void WriteText(const char* text)
{
    size_t length = strlen(text);
    while (length > 0)
    {
        const ssize_t written = write(STDERR_FILENO, text, length);
        if (written <= 0)
            return;
        text += written;
        length -= static_cast<size_t>(written);
    }
}

void WriteSignalNumber(int signal)
{
    char text[4] = {};
    const unsigned number = static_cast<unsigned>(signal) % 100;
    if (number >= 10)
        text[0] = static_cast<char>('0' + number / 10);
    text[number >= 10 ? 1 : 0] = static_cast<char>('0' + number % 10);
    WriteText(text);
}

void WriteWhere(const char* what)
{
    WriteText("\n");
    WriteText(gProgramName);
    WriteText(": ");
    WriteText(what);
    if (gCaseRunning.load())
    {
        WriteText(" in ");
        WriteText(gRunningCase);
    }
    else
    {
        WriteText(" outside any test case");
    }
}

int SignalIndex(int signal)
{
    for (size_t i = 0; i < kFatalSignalCount; ++i)
        if (kFatalSignals[i] == signal)
            return static_cast<int>(i);
    return -1;
}

void ReportFatalSignal(int signal, siginfo_t* info, void*)
{
    WriteWhere("crashed");
    WriteText(" (signal ");
    WriteSignalNumber(signal);
    const char* abbreviation = sigabbrev_np(signal);
    if (abbreviation != nullptr)
    {
        WriteText(", ");
        WriteText(abbreviation);
    }
    WriteText(")\n");

    const int index = SignalIndex(signal);
    if (index >= 0)
        sigaction(signal, &gPreviousActions[index], nullptr);
    // A fault the processor raised happens again when the handler returns, now reaching the
    // previous handler with its real context; a signal that was sent must be sent again.
    if (info == nullptr || info->si_code <= 0)
        raise(signal);
}

#if defined(__SANITIZE_ADDRESS__)
void ReportSanitizerDeath()
{
    WriteWhere("stopped by a sanitizer report");
    WriteText("\n");
}
#endif

class RunningCaseListener : public testing::EmptyTestEventListener
{
    void OnTestStart(const testing::TestInfo& test) override
    {
        snprintf(gRunningCase, sizeof(gRunningCase), "%s.%s", test.test_suite_name(), test.name());
        gCaseRunning.store(true);
    }

    void OnTestEnd(const testing::TestInfo&) override { gCaseRunning.store(false); }
};

void InstallSignalHandlers()
{
    stack_t alternate = {};
    alternate.ss_sp = gAlternateStack;
    alternate.ss_size = sizeof(gAlternateStack);
    sigaltstack(&alternate, nullptr);

    struct sigaction action = {};
    action.sa_sigaction = ReportFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < kFatalSignalCount; ++i)
        sigaction(kFatalSignals[i], &action, &gPreviousActions[i]);
}
} // namespace

void InstallCrashReport(const char* programPath)
{
    const char* slash = strrchr(programPath, '/');
    snprintf(gProgramName, sizeof(gProgramName), "%s", slash != nullptr ? slash + 1 : programPath);
    testing::UnitTest::GetInstance()->listeners().Append(new RunningCaseListener);
    InstallSignalHandlers();
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_set_death_callback(ReportSanitizerDeath);
#endif
}
