#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

// The one logging call of the engine. Every error, assertion, warning and information message is
// classified by its mode flags, handed to the script log callback when one is registered, and
// written to the console with the reporting file and line. Logging never stops the program: the
// caller carries on and returns its null, false or empty result.

enum LogType
{
    LogType_Error = 0,
    LogType_Assert = 1,
    LogType_Warning = 2,
    LogType_Log = 3,
    LogType_Exception = 4,
};

// Mode flags chosen by the caller. Only the error, assert and warning groups and the exception
// bit decide the LogType; the other bits ride along.
enum LogMode
{
    kError = 1 << 0,
    kAssert = 1 << 1,
    kLog = 1 << 2,
    kFatal = 1 << 4,
    kAssetImportError = 1 << 6,
    kAssetImportWarning = 1 << 7,
    kScriptingError = 1 << 8,
    kScriptingWarning = 1 << 9,
    kScriptingLog = 1 << 10,
    kScriptCompileError = 1 << 11,
    kScriptCompileWarning = 1 << 12,
    kStickyError = 1 << 13,
    kMayIgnoreLineNumber = 1 << 14,
    kReportBug = 1 << 15,
    kScriptingException = 1 << 17,

    kErrorModes =
        kError | kFatal | kAssetImportError | kScriptingError | kScriptCompileError | kStickyError,
    kWarningModes = kAssetImportWarning | kScriptingWarning | kScriptCompileWarning,
    // Failures the engine cannot recover from (out of memory, broken allocation chains, ...).
    kFatalErrorMode = kError | kFatal | kReportBug,
};

typedef void (*LogCallback)(const std::string& message, const std::string& strippedTrace,
                            int logType);
typedef void (*LogPreprocessor)(const std::string& message, std::string& strippedTrace,
                                std::string& fullTrace, int errorNumber, std::string& file,
                                int* line, int mode, int objectID);

// The console stream; null until the first console write sets it to standard output. Tests may
// point it elsewhere before logging starts.
extern FILE* gConsoleFile;

void DebugStringToFile(const char* message, int errorNumber, const char* file, int line, int mode,
                       int objectID = 0, int identifier = 0);
void DebugStringToFile(const std::string& message, int errorNumber, const char* file, int line,
                       int mode, int objectID = 0, int identifier = 0);
// For a message whose stack trace is already known; a null fullTrace means there is none.
void DebugStringToFilePostprocessedStacktrace(const char* message, const char* strippedTrace,
                                              const char* fullTrace, int errorNumber,
                                              const char* file, int line, int mode, int objectID,
                                              int identifier);

LogType LogModeToLogType(int mode);

// Installs, or with null removes, the one script log callback. A callback that is not thread-safe
// only ever runs on the main thread.
void RegisterLogCallback(LogCallback callback, bool threadSafe);
void RegisterLogPreprocessor(LogPreprocessor preprocessor);
// This console keeps no message list, so there is nothing to remove.
void RemoveErrorWithIdentifierFromConsole(int identifier);
void ReleaseLogHandlers();

void printf_console(const char* format, ...) __attribute__((format(printf, 1, 2)));
void printf_consolev(LogType type, const char* format, va_list args)
    __attribute__((format(printf, 2, 0)));
void InternalErrorConsole(const char* format, ...) __attribute__((format(printf, 1, 2)));
void InternalAssertConsole(const char* format, ...) __attribute__((format(printf, 1, 2)));
void InternalWarningConsole(const char* format, ...) __attribute__((format(printf, 1, 2)));
void InternalLogConsole(const char* format, ...) __attribute__((format(printf, 1, 2)));

#define VEKTU_LOG(message, mode) DebugStringToFile((message), 0, __FILE__, __LINE__, (mode))

#define ErrorString(message)      VEKTU_LOG(message, kError)
#define WarningString(message)    VEKTU_LOG(message, kScriptingWarning)
#define LogString(message)        VEKTU_LOG(message, kLog)
#define FatalErrorString(message) VEKTU_LOG(message, kFatalErrorMode)
#define ErrorStringWithNumber(message, errorNumber)                                                \
    DebugStringToFile((message), (errorNumber), __FILE__, __LINE__, kError)
#define ErrorStringObjectID(message, instanceID)                                                   \
    DebugStringToFile((message), 0, __FILE__, __LINE__, kError, (instanceID))
#define WarningStringObjectID(message, instanceID)                                                 \
    DebugStringToFile((message), 0, __FILE__, __LINE__, kScriptingWarning, (instanceID))

// Assertions report and carry on; the caller still handles the failed case.
#define AssertString(message) VEKTU_LOG(message, kAssert)
#define AssertIf(expression)                                                                       \
    do                                                                                             \
    {                                                                                              \
        if (expression)                                                                            \
            AssertString("Assertion failed on expression: '" #expression "'");                     \
    } while (0)
#define Assert(expression) AssertIf(!(expression))
