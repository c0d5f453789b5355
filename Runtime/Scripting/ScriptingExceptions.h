#pragma once

#include "Runtime/Mono/MonoIncludes.h"

#include <cstdarg>
#include <cstddef>

// The raisers through which a binding throws a managed exception into the script that called the
// running internal call. None returns: the runtime unwinds straight to the managed caller without
// running the destructors of native frames, so a binding releases what it owns before it raises.
// Messages are formatted printf-style into kScriptingExceptionMessageSize bytes; a longer message
// is cut at a character boundary, never rejected.

const size_t kScriptingExceptionMessageSize = 5120;

// System.NullReferenceException with an empty message: the shared error of a binding whose
// engine-object argument does not resolve. The argument is not used.
[[noreturn]] void RaiseNullExceptionObject(MonoObject* object);
[[noreturn]] void RaiseNullException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseArgumentException(const char* format, ...)
    __attribute__((format(printf, 1, 2)));
// System.IndexOutOfRangeException.
[[noreturn]] void RaiseOutOfRangeException(const char* format, ...)
    __attribute__((format(printf, 1, 2)));
// System.Security.SecurityException.
[[noreturn]] void RaiseSecurityException(const char* format, ...)
    __attribute__((format(printf, 1, 2)));
// VektuEngine.VektuException of the engine's managed assembly.
[[noreturn]] void RaiseMonoException(const char* format, ...) __attribute__((format(printf, 1, 2)));

// An exception of the class library core: namespace "System", or any namespace.
[[noreturn]] void RaiseSystemExceptionImpl(const char* name, const char* format, va_list args)
    __attribute__((format(printf, 2, 0)));
[[noreturn]] void RaiseDotNetExceptionImpl(const char* nameSpace, const char* name,
                                           const char* format, va_list args)
    __attribute__((format(printf, 3, 0)));

// Formats an exception message into buffer (kScriptingExceptionMessageSize bytes); when the text
// is cut, a UTF-8 sequence split by the cut is dropped so that the runtime accepts the message.
void FormatScriptingExceptionMessage(char* buffer, const char* format, va_list args)
    __attribute__((format(printf, 2, 0)));
