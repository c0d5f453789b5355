/*
 * Follows log messages from the call that makes them to the places they end up: the console text
 * and the messages recorded by LogCapture. Mode bits decide the log type and, for script
 * exceptions without a trace, a shorter console layout. A preprocessor can rewrite traces and
 * position before output, and a registered callback is told of messages under limits on recursion
 * and threads. Callbacks, the preprocessor and gConsoleFile are global state, so the tests reset
 * their counters or put the old value back.
 */
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tests/Support/Core/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
struct ModeCase
{
    int mode;
    LogType expected;
};

// A mode may carry bits of several groups, and the order of the checks settles which one counts.
// 0x1 alone is an error, but 0x20001 is an exception; 0x4000 alone is a plain log, but 0x4200 is a
// warning.
TEST(LogModeToLogType, ClassifiesByTheFirstMatchingGroup)
{
    const ModeCase cases[] = {
        {0x20001, LogType_Exception}, {0x20104, LogType_Exception}, {0x201, LogType_Error},
        {0x1, LogType_Error},         {0x8011, LogType_Error},      {0x4100, LogType_Error},
        {0x804, LogType_Error},       {0x2000, LogType_Error},      {0x202, LogType_Assert},
        {0x2, LogType_Assert},        {0x1200, LogType_Warning},    {0x80, LogType_Warning},
        {0x4200, LogType_Warning},    {0x4, LogType_Log},           {0x4400, LogType_Log},
        {0x4000, LogType_Log},        {0x8000, LogType_Log},        {0, LogType_Log},
    };
    // Prints a failing mode in hexadecimal, as it stands in the table.
    for (const ModeCase& c : cases)
        EXPECT_EQ(LogModeToLogType(c.mode), c.expected) << std::hex << c.mode;
}

TEST(DebugStringToFile, WritesTheNewlineFormWithFileAndLine)
{
    LogCapture capture;
    DebugStringToFile("Something broke", 0, "Runtime/Foo.cpp", 42, kError);
    // The layout is the message, a newline, the trace, then a space and a newline before the
    // position. With an empty trace this leaves a line holding just the space.
    EXPECT_EQ(capture.Console(), "Something broke\n \n(Filename: Runtime/Foo.cpp Line: 42)\n\n");
    ASSERT_EQ(capture.Messages().size(), 1u);
    EXPECT_EQ(capture.Messages()[0].text, "Something broke");
    EXPECT_EQ(capture.Messages()[0].strippedTrace, "");
    EXPECT_EQ(capture.Messages()[0].logType, LogType_Error);
}

TEST(DebugStringToFile, WritesTheErrorNumberBeforeFileAndLine)
{
    LogCapture capture;
    DebugStringToFile("Open failed", 5, "Runtime/Foo.cpp", 7, kError);
    // The error number is written when it is not 0; the test above passes 0 and gets no such part.
    EXPECT_EQ(capture.Console(),
              "Open failed\n \n(Error: 5 Filename: Runtime/Foo.cpp Line: 7)\n\n");
}

TEST(DebugStringToFile, ScriptExceptionWithoutTraceIsOneLine)
{
    LogCapture capture;
    // The second and third arguments are the stripped and the full trace; both are empty here,
    // which selects the one-line form for this exception mode.
    DebugStringToFilePostprocessedStacktrace("NullReferenceException", "", nullptr, 0, "Game.cs",
                                             12, 0x20104, 0, 0);
    EXPECT_EQ(capture.Console(), "NullReferenceException (Filename: Game.cs Line: 12)\n");
    capture.Clear();
    DebugStringToFilePostprocessedStacktrace("Oops", "", nullptr, 3, "Game.cs", 12, 0x20104, 0, 0);
    EXPECT_EQ(capture.Console(), "Oops (Error: 3 Filename: Game.cs Line: 12)\n");
}

TEST(DebugStringToFile, ScriptExceptionWithTraceUsesTheNewlineForm)
{
    LogCapture capture;
    DebugStringToFilePostprocessedStacktrace("Oops", "at A()", "at A()\nat B()", 0, "Game.cs", 3,
                                             0x20104, 0, 0);
    // The console gets the full trace with both frames, while the recorded message below carries
    // the stripped one.
    EXPECT_EQ(capture.Console(), "Oops\nat A()\nat B() \n(Filename: Game.cs Line: 3)\n\n");
    ASSERT_EQ(capture.Messages().size(), 1u);
    EXPECT_EQ(capture.Messages()[0].strippedTrace, "at A()");
    EXPECT_EQ(capture.Messages()[0].logType, LogType_Exception);
}

// Repeated messages are neither merged nor counted.
TEST(DebugStringToFile, SameMessageTwiceIsWrittenTwice)
{
    LogCapture capture;
    DebugStringToFile("again", 0, "f", 1, kLog);
    DebugStringToFile("again", 0, "f", 1, kLog);
    EXPECT_EQ(capture.Messages().size(), 2u);
    EXPECT_EQ(capture.Console(),
              "again\n \n(Filename: f Line: 1)\n\nagain\n \n(Filename: f Line: 1)\n\n");
}

int gRecursiveCallbackCalls = 0;
void RecursiveCallback(const std::string&, const std::string&, int)
{
    ++gRecursiveCallbackCalls;
    // Logs while the outer message is still being delivered. Without a guard against re-entry this
    // would call the callback again without end.
    DebugStringToFile("from inside the callback", 0, "f", 1, kError);
}

TEST(DebugStringToFile, MessageLoggedFromTheCallbackIsDropped)
{
    LogCapture capture;
    gRecursiveCallbackCalls = 0;
    // The second argument says whether the callback may run on any thread; the worker test further
    // down passes false.
    RegisterLogCallback(RecursiveCallback, true);
    DebugStringToFile("outer", 0, "f", 1, kError);
    EXPECT_EQ(gRecursiveCallbackCalls, 1);
    // The inner message is missing from the console too, so it is dropped as a whole and not just
    // kept from the callback.
    EXPECT_EQ(capture.Console(), "outer\n \n(Filename: f Line: 1)\n\n");
}

int gMainThreadOnlyCalls = 0;
void MainThreadOnlyCallback(const std::string&, const std::string&, int)
{
    ++gMainThreadOnlyCalls;
}

void* LogFromWorker(void*)
{
    DebugStringToFile("from a worker", 0, "f", 1, kLog);
    return nullptr;
}

TEST(DebugStringToFile, CallbackThatIsNotThreadSafeOnlyRunsOnTheMainThread)
{
    LogCapture capture;
    gMainThreadOnlyCalls = 0;
    RegisterLogCallback(MainThreadOnlyCallback, false);
    Thread worker;
    worker.Run(LogFromWorker, nullptr);
    // Waits for the worker so that its message is complete before the counter and the console are
    // read.
    worker.WaitForExit(false);
    EXPECT_EQ(gMainThreadOnlyCalls, 0);
    // Skipping the callback does not lose the message: it still reaches the console.
    EXPECT_NE(capture.Console().find("from a worker"), std::string::npos);

    DebugStringToFile("from main", 0, "f", 1, kLog);
    EXPECT_EQ(gMainThreadOnlyCalls, 1);
}

// The traces and the file are changed through references and the line through a pointer; the
// message itself is const and cannot be replaced.
void RewritingPreprocessor(const std::string&, std::string& strippedTrace, std::string& fullTrace,
                           int, std::string& file, int* line, int, int)
{
    strippedTrace = "stripped";
    fullTrace = "full trace";
    file = "Assets/Script.cs";
    *line = 99;
}

TEST(DebugStringToFile, PreprocessorFillsTracesAndMovesFileAndLine)
{
    LogCapture capture;
    RegisterLogPreprocessor(RewritingPreprocessor);
    DebugStringToFile("message", 0, "Runtime/Mono.cpp", 1, kScriptingError | kMayIgnoreLineNumber);
    // Removed before the checks, because a failing ASSERT_EQ leaves the test at once and would
    // skip a later reset.
    RegisterLogPreprocessor(nullptr);
    EXPECT_EQ(capture.Console(), "message\nfull trace \n(Filename: Assets/Script.cs Line: 99)\n\n");
    ASSERT_EQ(capture.Messages().size(), 1u);
    EXPECT_EQ(capture.Messages()[0].strippedTrace, "stripped");
}

// A failed Assert logs and lets execution go on. AssertIf works the other way round and reports
// when its condition is true, so AssertIf(false) adds nothing and one message remains.
TEST(Assertions, ReportAndCarryOn)
{
    LogCapture capture;
    int reached = 0;
    Assert(1 + 1 == 3);
    ++reached;
    AssertIf(false);
    EXPECT_EQ(reached, 1);
    ASSERT_EQ(capture.Messages().size(), 1u);
    EXPECT_EQ(capture.Messages()[0].logType, LogType_Assert);
    // The text of the failed expression is part of the message.
    EXPECT_NE(capture.Messages()[0].text.find("1 + 1 == 3"), std::string::npos);
}

TEST(printf_console, FormatsPlainText)
{
    LogCapture capture;
    printf_console("-> %s %d\n", "applicationDidFinishLaunching()", 3);
    EXPECT_EQ(capture.Console(), "-> applicationDidFinishLaunching() 3\n");
    // Console printing bypasses the message path, so nothing is recorded as a log entry.
    EXPECT_TRUE(capture.Messages().empty());
}

TEST(printf_console, FirstWriteWithoutStreamGoesToStandardOutput)
{
    FILE* previous = gConsoleFile;
    // With no stream set, the first write has to choose one; the test then expects stdout to stay
    // in the global. The checks below are EXPECTs, so the line that restores the previous stream
    // is reached even when they fail.
    gConsoleFile = nullptr;
    testing::internal::CaptureStdout();
    printf_console("hello %d\n", 1);
    const std::string written = testing::internal::GetCapturedStdout();
    EXPECT_EQ(gConsoleFile, stdout);
    EXPECT_EQ(written, "hello 1\n");
    gConsoleFile = previous;
}
} // namespace
