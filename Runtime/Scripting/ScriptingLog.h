#pragma once

#include "Runtime/Mono/MonoIncludes.h"

#include <string>

// The meeting of the engine log and managed code: managed exceptions logged with their file and
// line, stack traces in log form, the stack of a script's own log messages, and the script log
// callback. Every call into managed code here runs on a thread attached to the runtime and
// catches what that code throws: no managed exception reaches native code.

// Logs a managed exception as one console message with its stack trace, attributed to the object
// of the instance ID (0 for none); the prefix goes before the message. The file and line are the
// first script location of the trace (line -1 and no file when it names none).
void LogException(MonoException* exception, int instanceID, const std::string& prefix);

// Rewrites a raw stack trace into log form through the engine assembly's formatter. The result
// is left as it was when no manager or formatter exists, or the formatter throws.
void PostprocessStacktrace(const char* text, std::string& result);

// The log preprocessor the script host installs once the engine assembly is loaded: a message a
// script logs (through Debug) on the main thread gets the script's stack as its traces and the
// script's file and line as its location.
void ScriptingLogPreprocessor(const std::string& message, std::string& strippedTrace,
                              std::string& fullTrace, int errorNumber, std::string& file, int* line,
                              int mode, int objectID);

// The engine's log callback while a script listens to the log: hands every message to the
// managed Application.CallLogCallback with its stack trace and log type.
void LogCallbackImplementation(const std::string& message, const std::string& stackTrace,
                               int logType);
// Installs LogCallbackImplementation as the log callback while a script listens, removes it
// otherwise; threaded says whether it may run on threads other than the main thread.
void SetLogCallbackDefined(bool defined, bool threaded);
