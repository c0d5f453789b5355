/*
 * Moves text between the engine's log and managed code in both directions. Exceptions and script
 * messages get a trace in log form, from which their file and line are then read; in the other
 * direction, logged messages are handed to a managed callback. The managed methods come from the
 * manager's common classes and are looked up again on each call, so a missing manager or method
 * makes a function do less rather than fail. Raw and formatted traces are kept side by side,
 * because the log takes both.
 */
#include "Runtime/Scripting/ScriptingLog.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScopedThreadAttach.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Scripting/StackTraceLocation.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// IsScriptMessage refuses this mode because of its exception bit, so ScriptingLogPreprocessor does
// not replace the trace and location that were taken from the exception itself.
const int kExceptionLogMode = kScriptingException | kScriptingError | kLog;
const int kScriptMessageModes = kScriptingLog | kScriptingWarning | kScriptingError;

// Set while this thread fetches a script stack for a message, so that anything the fetch logs
// is not given a stack again.
thread_local bool tExtractingStack = false;

// Callers must test the result for null, and then the method pointer they want from it as well.
CommonScriptingClasses* GetCommonClassesIfLoaded()
{
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? &manager->GetCommonClasses() : nullptr;
}

std::string ClassNameOf(MonoObject* object)
{
    return mono_class_get_name(mono_object_get_class(object));
}

// A script's own message: logged through Debug, whose modes carry the script bits together with
// the may-ignore-line bit.
bool IsScriptMessage(int mode)
{
    return (mode & kMayIgnoreLineNumber) != 0 && (mode & kScriptMessageModes) != 0 &&
           (mode & kScriptingException) == 0;
}
} // namespace

void PostprocessStacktrace(const char* text, std::string& result)
{
    CommonScriptingClasses* classes = GetCommonClassesIfLoaded();
    if (classes == nullptr || classes->postprocessStacktrace == nullptr)
        return;
    // mono_runtime_invoke takes a value type as the address of its value but a reference type as
    // the object pointer itself, hence &strip beside the plain string.
    MonoBoolean strip = 1;
    void* arguments[] = {MonoStringNew(text), &strip};
    MonoObject* exception = nullptr;
    MonoObject* processed =
        mono_runtime_invoke(classes->postprocessStacktrace, nullptr, arguments, &exception);
    // Printed to the console rather than sent through LogException, which calls this function for
    // its own trace: a formatter that throws on every trace would otherwise recurse without end.
    if (exception != nullptr)
    {
        printf_console("Failed to postprocess stacktrace\n");
        return;
    }
    // A null answer without an exception converts to empty text, so result is overwritten in that
    // case too.
    result = MonoStringToCpp(reinterpret_cast<MonoString*>(processed));
}

void LogException(MonoException* exception, int instanceID, const std::string& prefix)
{
    MonoString* message = nullptr;
    MonoString* stackTrace = nullptr;
    CommonScriptingClasses* classes = GetCommonClassesIfLoaded();
    if (classes != nullptr && classes->extractStringFromExceptionInternal != nullptr)
    {
        // The two addresses act as by-reference parameters: the managed method writes its strings
        // straight into the locals. When the method is not available both stay null and convert to
        // empty text below, and the message is still logged.
        void* arguments[] = {exception, &message, &stackTrace};
        MonoObject* thrown = nullptr;
        mono_runtime_invoke(classes->extractStringFromExceptionInternal, nullptr, arguments,
                            &thrown);
        if (thrown != nullptr)
        {
            ErrorString("Couldn't extract exception string from exception (another exception of "
                        "class '" +
                        ClassNameOf(thrown) + "' was thrown while processing the stack trace)");
            return;
        }
    }

    std::string text = MonoStringToCpp(message);
    if (!prefix.empty())
        text = prefix + text;

    const std::string rawTrace = MonoStringToCpp(stackTrace);
    // Starts as a copy because PostprocessStacktrace leaves its result alone on failure; the log
    // then shows the raw trace instead of none.
    std::string processedTrace = rawTrace;
    int line = -1;
    std::string file;
    if (!rawTrace.empty())
    {
        PostprocessStacktrace(rawTrace.c_str(), processedTrace);
        ExceptionToLineAndPath(processedTrace, line, file);
    }
    DebugStringToFilePostprocessedStacktrace(text.c_str(), processedTrace.c_str(), rawTrace.c_str(),
                                             0, file.c_str(), line, kExceptionLogMode, instanceID,
                                             0);
}

void ScriptingLogPreprocessor(const std::string&, std::string& strippedTrace,
                              std::string& fullTrace, int, std::string& file, int* line, int mode,
                              int)
{
    if (tExtractingStack || !IsScriptMessage(mode) ||
        !Thread::EqualsCurrentThreadID(Thread::mainThreadId))
        return;
    CommonScriptingClasses* classes = GetCommonClassesIfLoaded();
    if (classes == nullptr || classes->extractStackTrace == nullptr)
        return;

    // Every path from here must reach the reset at the end. A flag left set would deny script
    // stacks to all later messages of this thread.
    tExtractingStack = true;
    MonoObject* exception = nullptr;
    MonoObject* stack =
        mono_runtime_invoke(classes->extractStackTrace, nullptr, nullptr, &exception);
    if (exception == nullptr)
    {
        fullTrace = MonoStringToCpp(reinterpret_cast<MonoString*>(stack));
        strippedTrace = fullTrace;
        PostprocessStacktrace(fullTrace.c_str(), strippedTrace);
        int scriptLine = -1;
        std::string scriptFile;
        ExceptionToLineAndPath(strippedTrace, scriptLine, scriptFile);
        // A line still at -1 means the trace named no script location; the caller's file and line
        // are then kept, so the two always change as a pair.
        if (scriptLine != -1)
        {
            file = scriptFile;
            *line = scriptLine;
        }
    }
    tExtractingStack = false;
}

void LogCallbackImplementation(const std::string& message, const std::string& stackTrace,
                               int logType)
{
    CommonScriptingClasses* classes = GetCommonClassesIfLoaded();
    if (classes == nullptr || classes->callLogCallback == nullptr)
        return;
    // A threaded callback may run on a thread the runtime does not know yet.
    ScopedThreadAttach attach(mono_get_root_domain());
    if (!attach.IsAttached())
        return;
    // Built only after the attach, because MonoStringNew creates its strings in the current domain
    // of the calling thread.
    void* arguments[] = {MonoStringNew(message), MonoStringNew(stackTrace), &logType};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(classes->callLogCallback, nullptr, arguments, &exception);
    if (exception != nullptr)
        LogException(reinterpret_cast<MonoException*>(exception), 0, "");
}

void SetLogCallbackDefined(bool defined, bool threaded)
{
    RegisterLogCallback(defined ? LogCallbackImplementation : nullptr, threaded);
}
