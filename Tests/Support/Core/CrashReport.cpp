/*
 * Reports fatal signals to standard error from inside signal handlers, using fixed buffers filled
 * beforehand. A test listener records the running case, and ReportFatalSignal prints it before it
 * restores the earlier action. Once a script runtime has put its own handlers in place, a second
 * installation sets ReportBeforeRuntime in front of them: it hands faults in script code to the
 * runtime and prints backtraces for the others. InstallCrashReport must come first, because the
 * second stage relies on its program name, listener and alternate stack.
 */
#include "Tests/Support/Core/CrashReport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <execinfo.h>
#include <signal.h>
#include <string.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace
{
// The position of a signal here is also its index in both arrays of saved actions, which
// SignalIndex looks up.
const int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
const size_t kFatalSignalCount = sizeof(kFatalSignals) / sizeof(kFatalSignals[0]);

// Written before each case by the main thread and read by the handler, which must not allocate.
char gProgramName[256];
char gRunningCase[1024];
std::atomic<bool> gCaseRunning{false};
struct sigaction gPreviousActions[kFatalSignalCount];
// A handler that runs on the thread's own stack could not report a stack overflow.
char gAlternateStack[64 * 1024];
// Set once the report comes before the script runtime's handlers, which it then passes to.
ScriptCodeReport gScript{};
struct sigaction gRuntimeActions[kFatalSignalCount];
const int kMaxBacktraceFrames = 64;

// Formats by hand, since printf is not safe in a signal handler. Signal 11 gives "11" and signal 8
// gives "8"; the zeroed buffer supplies the terminator.
void WriteSignalNumber(int signal)
{
    char text[4] = {};
    const unsigned number = static_cast<unsigned>(signal) % 100;
    if (number >= 10)
        text[0] = static_cast<char>('0' + number / 10);
    text[number >= 10 ? 1 : 0] = static_cast<char>('0' + number % 10);
    WriteCrashText(text);
}

// Fills the buffer from its end: 0x1f writes 'f', '1', 'x', '0' backwards and prints "0x1f". The
// do loop runs at least once, so zero prints "0x0".
void WriteHex(uintptr_t value)
{
    char text[2 + 2 * sizeof(value) + 1];
    char* end = text + sizeof(text) - 1;
    *end = '\0';
    char* digit = end;
    do
    {
        *--digit = "0123456789abcdef"[value & 0xF];
        value >>= 4;
    } while (value != 0);
    *--digit = 'x';
    *--digit = '0';
    WriteCrashText(digit);
}

void WriteWhere(const char* what)
{
    WriteCrashText("\n");
    WriteCrashText(gProgramName);
    WriteCrashText(": ");
    WriteCrashText(what);
    if (gCaseRunning.load())
    {
        WriteCrashText(" in ");
        WriteCrashText(gRunningCase);
    }
    else
    {
        WriteCrashText(" outside any test case");
    }
}

void WriteCrashed(int signal)
{
    WriteWhere("crashed");
    WriteCrashText(" (signal ");
    WriteSignalNumber(signal);
    const char* abbreviation = sigabbrev_np(signal);
    if (abbreviation != nullptr)
    {
        WriteCrashText(", ");
        WriteCrashText(abbreviation);
    }
    WriteCrashText(")\n");
}

int SignalIndex(int signal)
{
    for (size_t i = 0; i < kFatalSignalCount; ++i)
        if (kFatalSignals[i] == signal)
            return static_cast<int>(i);
    return -1;
}

// Puts the earlier action back before returning, so that the signal's next arrival goes there and
// not into this handler again.
void ReportFatalSignal(int signal, siginfo_t* info, void*)
{
    WriteCrashed(signal);

    const int index = SignalIndex(signal);
    if (index >= 0)
        sigaction(signal, &gPreviousActions[index], nullptr);
    // A fault the processor raised happens again when the handler returns, now reaching the
    // previous handler with its real context; a signal that was sent must be sent again.
    if (info == nullptr || info->si_code <= 0)
        raise(signal);
}

// Module and offset, which addr2line turns into a line; a function's name where the module
// exports it; the script method where the address is compiled script code.
void WriteNativeFrame(void* address)
{
    WriteCrashText("  ");
    Dl_info module{};
    if (dladdr(address, &module) != 0 && module.dli_fname != nullptr)
    {
        WriteCrashText(module.dli_fname);
        WriteCrashText("+");
        // The offset from the load base stays the same wherever the module was loaded, unlike the
        // raw address.
        WriteHex(reinterpret_cast<uintptr_t>(address) -
                 reinterpret_cast<uintptr_t>(module.dli_fbase));
        if (module.dli_sname != nullptr)
        {
            WriteCrashText(" ");
            WriteCrashText(module.dli_sname);
        }
    }
    else
    {
        WriteHex(reinterpret_cast<uintptr_t>(address));
        // The callback is set by then: this function is reached only from ReportBeforeRuntime,
        // which is installed after gScript is filled.
        gScript.writeScriptFrame(address);
    }
    WriteCrashText("\n");
}

// The frames from backtrace begin inside the handler itself, so the faulting address is written
// ahead of them.
void WriteBacktraces(void* faultAddress)
{
    WriteCrashText("Native backtrace (fault first):\n");
    if (faultAddress != nullptr)
        WriteNativeFrame(faultAddress);
    void* frames[kMaxBacktraceFrames];
    const int count = backtrace(frames, kMaxBacktraceFrames);
    for (int i = 0; i < count; ++i)
        WriteNativeFrame(frames[i]);
    WriteCrashText("Script frames of the thread:\n");
    gScript.writeScriptStack();
}

// Reads the instruction pointer at the time of the signal from the saved x86-64 registers. It is
// the address of the code that was running, not of the memory it touched.
void* FaultAddress(void* context)
{
    if (context == nullptr)
        return nullptr;
    return reinterpret_cast<void*>(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
}

// The two handler fields may share storage, so SA_SIGINFO has to decide which one is valid and how
// many arguments to pass.
void PassToRuntime(const struct sigaction& action, int signal, siginfo_t* info, void* context)
{
    if ((action.sa_flags & SA_SIGINFO) != 0 && action.sa_sigaction != nullptr)
        action.sa_sigaction(signal, info, context);
    else if (action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN)
        action.sa_handler(signal);
}

void ReportBeforeRuntime(int signal, siginfo_t* info, void* context)
{
    const int index = SignalIndex(signal);
    void* faultAddress = FaultAddress(context);
    // Tested before anything is printed, because a fault in script code can be an ordinary null
    // check that the runtime turns into an exception.
    if (index >= 0 && faultAddress != nullptr && gScript.isScriptCode(faultAddress))
    {
        PassToRuntime(gRuntimeActions[index], signal, info, context);
        return;
    }
    WriteCrashed(signal);
    WriteBacktraces(faultAddress);
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigaction(signal, &fallback, nullptr);
    // A code of zero or less marks a signal sent by a process, such as the one from abort, which
    // would not recur by itself. The signal is blocked while its handler runs, so the raised one
    // arrives on return and meets the default action.
    if (info == nullptr || info->si_code <= 0)
        raise(signal);
}

#if defined(__SANITIZE_ADDRESS__)
void ReportSanitizerDeath()
{
    WriteWhere("stopped by a sanitizer report");
    WriteCrashText("\n");
}
#endif

// The name is complete before the flag is set, and the flag is cleared when the case ends, so a
// handler does not print a half-written name.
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
    // An alternate stack belongs to the calling thread alone; other threads do not get this one.
    sigaltstack(&alternate, nullptr);

    struct sigaction action = {};
    action.sa_sigaction = ReportFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < kFatalSignalCount; ++i)
        sigaction(kFatalSignals[i], &action, &gPreviousActions[i]);
}
} // namespace

// write may accept only part of the text, so the loop goes on with the rest. It gives up on an
// error, as a handler has nowhere to report one.
void WriteCrashText(const char* text)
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

void InstallCrashReport(const char* programPath)
{
    const char* slash = strrchr(programPath, '/');
    snprintf(gProgramName, sizeof(gProgramName), "%s", slash != nullptr ? slash + 1 : programPath);
    // The listener list takes ownership and deletes the listener.
    testing::UnitTest::GetInstance()->listeners().Append(new RunningCaseListener);
    InstallSignalHandlers();
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_set_death_callback(ReportSanitizerDeath);
#endif
}

void PutCrashReportBeforeScriptRuntime(const ScriptCodeReport& script)
{
    // Must precede the sigaction calls below, since the new handler calls through these pointers
    // at once.
    gScript = script;
    // Loads the unwinder now: loading it inside the handler would allocate.
    void* warmUp[1];
    backtrace(warmUp, 1);
    struct sigaction action = {};
    action.sa_sigaction = ReportBeforeRuntime;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    // Saves the actions in force now, which are the runtime's only if it has already installed
    // them.
    for (size_t i = 0; i < kFatalSignalCount; ++i)
        sigaction(kFatalSignals[i], &action, &gRuntimeActions[i]);
}
