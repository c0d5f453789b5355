/*
 * Turns a printf-style message into a managed exception and raises it into the calling script. The
 * raisers for class library exceptions meet in RaiseDotNetExceptionImpl, while the engine's own
 * exception takes its class from the engine image if that is loaded. Both routes format into a
 * stack buffer in RaiseFromImage and end in RaiseException, which does not return.
 */
#include "Runtime/Scripting/ScriptingExceptions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
const char kEngineAssemblyName[] = "VektuEngine";

bool IsUtf8Continuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

size_t Utf8SequenceLength(char leadByte)
{
    const unsigned char lead = static_cast<unsigned char>(leadByte);
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

// Drops the last character when the cut at length split its UTF-8 sequence.
void DropSplitUtf8Sequence(char* text, size_t length)
{
    // Walks back over the continuation bytes to the lead byte and compares the length it announces
    // with what is left. With length 5119 and a three-byte character starting at 5117, 5117 + 3 =
    // 5120 is past the end, so the text is ended at 5117. A complete last character stays.
    size_t start = length;
    while (start > 0 && IsUtf8Continuation(text[start - 1]))
        --start;
    if (start == 0)
        return;
    const size_t leadPosition = start - 1;
    if (leadPosition + Utf8SequenceLength(text[leadPosition]) > length)
        text[leadPosition] = '\0';
}

[[noreturn]] void RaiseException(MonoException* exception)
{
    mono_raise_exception(exception);
    // Only reached when no managed frame waits for the exception.
    abort();
}

[[noreturn]] void RaiseFromImage(MonoImage* image, const char* nameSpace, const char* name,
                                 const char* format, va_list args)
{
    // The buffer may be abandoned by the unwinding: it owns nothing, and the runtime has copied
    // the text into a managed string by then.
    char message[kScriptingExceptionMessageSize];
    FormatScriptingExceptionMessage(message, format, args);
    RaiseException(mono_exception_from_name_msg(image, nameSpace, name, message));
}
} // namespace

void FormatScriptingExceptionMessage(char* buffer, const char* format, va_list args)
{
    // vsnprintf returns the length the whole text would have had, without the terminator. So 5119
    // just fits, and 5120 or more means the text was cut to 5119 bytes.
    const int written = vsnprintf(buffer, kScriptingExceptionMessageSize, format, args);
    if (written < 0)
        buffer[0] = '\0';
    else if (static_cast<size_t>(written) >= kScriptingExceptionMessageSize)
        DropSplitUtf8Sequence(buffer, kScriptingExceptionMessageSize - 1);
}

void RaiseDotNetExceptionImpl(const char* nameSpace, const char* name, const char* format,
                              va_list args)
{
    RaiseFromImage(mono_get_corlib(), nameSpace, name, format, args);
}

void RaiseSystemExceptionImpl(const char* name, const char* format, va_list args)
{
    RaiseDotNetExceptionImpl("System", name, format, args);
}

void RaiseNullExceptionObject(MonoObject*)
{
    RaiseException(
        mono_exception_from_name_msg(mono_get_corlib(), "System", "NullReferenceException", ""));
}

#define VEKTU_DEFINE_RAISER(function, nameSpace, name)                                             \
    void function(const char* format, ...)                                                         \
    {                                                                                              \
        va_list args;                                                                              \
        va_start(args, format);                                                                    \
        RaiseDotNetExceptionImpl(nameSpace, name, format, args);                                   \
    }

VEKTU_DEFINE_RAISER(RaiseNullException, "System", "NullReferenceException")
VEKTU_DEFINE_RAISER(RaiseArgumentException, "System", "ArgumentException")
VEKTU_DEFINE_RAISER(RaiseOutOfRangeException, "System", "IndexOutOfRangeException")
VEKTU_DEFINE_RAISER(RaiseSecurityException, "System.Security", "SecurityException")

void RaiseMonoException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    MonoImage* engineImage = mono_image_loaded(kEngineAssemblyName);
    // The argument list can be consumed only once. That holds here because the first raise never
    // comes back to the second.
    if (engineImage != nullptr &&
        mono_class_from_name(engineImage, "VektuEngine", "VektuException"))
        RaiseFromImage(engineImage, "VektuEngine", "VektuException", format, args);
    // Without the engine assembly the message still reaches the script.
    RaiseFromImage(mono_get_corlib(), "System", "Exception", format, args);
}
