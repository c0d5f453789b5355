/*
 * Passes each message along one path: an optional preprocessor fills in the traces and may change
 * the file and line, then the text goes to the script callback, the observer and the console, in
 * that order. The handlers are process-wide atomics, so they can be installed or removed while
 * other threads log. A per-thread flag is held from before the callback until after the console
 * write, so nested messages on that thread are dropped while other threads carry on. The
 * printf-style writers go straight to the console stream, and no handler sees their text.
 */
#include "Runtime/Utilities/LogAssert.h"

#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogObserver.h"

#include <atomic>

FILE* gConsoleFile = nullptr;

namespace
{
std::atomic<LogCallback> gLogCallback{nullptr};
std::atomic<bool> gLogCallbackIsThreadSafe{false};
std::atomic<LogPreprocessor> gLogPreprocessor{nullptr};
std::atomic<LogObserver> gLogObserver{nullptr};

// Set while this thread is inside the logging call: a message logged from within logging (for
// example by the script log callback) is dropped instead of recursing.
thread_local int tInsideLogging = 0;

__attribute__((format(printf, 2, 3))) void ConsoleWrite(LogType type, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    printf_consolev(type, format, args);
    va_end(args);
}

bool ContainsNewline(const std::string& text)
{
    return text.find('\n') != std::string::npos;
}

// The form fixes the arguments that follow it: text, number, file and line with an error number,
// or text, file and line without one. WriteConsoleLine must branch on the same condition and pass
// the numbers as long, because they are read with %li.
const char* ConsoleLineForm(bool multiLine, int errorNumber)
{
    if (multiLine)
        return errorNumber != 0 ? "%s \n(Error: %li Filename: %s Line: %li)\n\n"
                                : "%s \n(Filename: %s Line: %li)\n\n";
    return errorNumber != 0 ? "%s (Error: %li Filename: %s Line: %li)\n"
                            : "%s (Filename: %s Line: %li)\n";
}

void WriteConsoleLine(LogType type, const std::string& text, int errorNumber, const char* file,
                      int line)
{
    const char* form = ConsoleLineForm(ContainsNewline(text), errorNumber);
    const char* fileText = file != nullptr ? file : "";
    if (errorNumber != 0)
        ConsoleWrite(type, form, text.c_str(), static_cast<long>(errorNumber), fileText,
                     static_cast<long>(line));
    else
        ConsoleWrite(type, form, text.c_str(), fileText, static_cast<long>(line));
}

bool ShouldCallLogCallback()
{
    // On other threads a callback not marked thread-safe is skipped, not queued; the message still
    // reaches the observer and the console.
    return gLogCallbackIsThreadSafe.load() || Thread::EqualsCurrentThreadID(Thread::mainThreadId);
}
} // namespace

LogType LogModeToLogType(int mode)
{
    // The first matching group wins, so the order of the tests is the precedence: kError | kAssert
    // gives LogType_Error, and kAssert | kScriptingWarning gives LogType_Assert. A mode of kLog
    // alone, or 0, falls through to LogType_Log.
    if (mode & kScriptingException)
        return LogType_Exception;
    if (mode & kErrorModes)
        return LogType_Error;
    if (mode & kAssert)
        return LogType_Assert;
    if (mode & kWarningModes)
        return LogType_Warning;
    return LogType_Log;
}

void DebugStringToFile(const char* message, int errorNumber, const char* file, int line, int mode,
                       int objectID, int identifier)
{
    std::string strippedTrace;
    std::string fullTrace;
    std::string fileName;
    const char* reportedFile = file;
    if (LogPreprocessor preprocessor = gLogPreprocessor.load())
    {
        // The preprocessor receives the file as a string and the line by pointer, so it can
        // replace both; the line is this call's own copy.
        fileName = file != nullptr ? file : "";
        preprocessor(message != nullptr ? message : "", strippedTrace, fullTrace, errorNumber,
                     fileName, &line, mode, objectID);
        // Taken after the call, because a change to the string may move its characters.
        reportedFile = fileName.c_str();
    }
    DebugStringToFilePostprocessedStacktrace(message, strippedTrace.c_str(), fullTrace.c_str(),
                                             errorNumber, reportedFile, line, mode, objectID,
                                             identifier);
}

void DebugStringToFile(const std::string& message, int errorNumber, const char* file, int line,
                       int mode, int objectID, int identifier)
{
    DebugStringToFile(message.c_str(), errorNumber, file, line, mode, objectID, identifier);
}

void DebugStringToFilePostprocessedStacktrace(const char* message, const char* strippedTrace,
                                              const char* fullTrace, int errorNumber,
                                              const char* file, int line, int mode,
                                              int /*objectID*/, int /*identifier*/)
{
    if (tInsideLogging == 1)
        return;
    const LogType type = LogModeToLogType(mode);
    tInsideLogging = 1;

    const std::string messageText = message != nullptr ? message : "";
    // Loaded once into a local, so a removal on another thread between the test and the call
    // cannot lead to a call through null.
    LogCallback callback = gLogCallback.load();
    if (callback != nullptr && ShouldCallLogCallback())
        callback(messageText, strippedTrace != nullptr ? strippedTrace : "", type);
    if (LogObserver observer = gLogObserver.load())
        observer(messageText);

    std::string consoleText = messageText;
    // A trace that is not null adds a newline even when it is empty, which selects the multi-line
    // form; DebugStringToFile passes such a trace each time.
    if (fullTrace != nullptr)
    {
        consoleText += '\n';
        consoleText += fullTrace;
    }
    WriteConsoleLine(type, consoleText, errorNumber, file, line);

    tInsideLogging = 0;
}

void RegisterLogCallback(LogCallback callback, bool threadSafe)
{
    // The flag goes in first, so a thread that already sees the new callback does not judge it by
    // the flag of the one before.
    gLogCallbackIsThreadSafe.store(threadSafe);
    gLogCallback.store(callback);
}

void RegisterLogPreprocessor(LogPreprocessor preprocessor)
{
    gLogPreprocessor.store(preprocessor);
}

void RegisterLogObserver(LogObserver observer)
{
    gLogObserver.store(observer);
}

void RemoveErrorWithIdentifierFromConsole(int) {}

void ReleaseLogHandlers()
{
    // Nothing here waits for other threads: one that has already loaded a handler may still be
    // running it after this returns.
    gLogCallback.store(nullptr);
    gLogPreprocessor.store(nullptr);
    gLogObserver.store(nullptr);
}

void printf_consolev(LogType, const char* format, va_list args)
{
    if (gConsoleFile == nullptr)
        gConsoleFile = stdout;
    if (gConsoleFile == nullptr)
        return;
    vfprintf(gConsoleFile, format, args);
    // Flushed on every write, so the text does not sit in the stream's buffer if the process ends
    // abruptly.
    fflush(gConsoleFile);
}

#define VEKTU_DEFINE_CONSOLE_WRITER(name, type)                                                    \
    void name(const char* format, ...)                                                             \
    {                                                                                              \
        va_list args;                                                                              \
        va_start(args, format);                                                                    \
        printf_consolev(type, format, args);                                                       \
        va_end(args);                                                                              \
    }

VEKTU_DEFINE_CONSOLE_WRITER(printf_console, LogType_Log)
VEKTU_DEFINE_CONSOLE_WRITER(InternalErrorConsole, LogType_Error)
VEKTU_DEFINE_CONSOLE_WRITER(InternalAssertConsole, LogType_Assert)
VEKTU_DEFINE_CONSOLE_WRITER(InternalWarningConsole, LogType_Warning)
VEKTU_DEFINE_CONSOLE_WRITER(InternalLogConsole, LogType_Log)
