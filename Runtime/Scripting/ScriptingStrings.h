#pragma once

#include "Runtime/Mono/MonoIncludes.h"

#include <cstdint>
#include <string>
#include <vector>

// Strings across the script boundary: managed strings are the runtime's UTF-16 strings, native
// strings are UTF-8. Every function runs on a thread attached to the runtime and creates its
// strings in the current domain. None returns a null managed string, so bindings can hand the
// result to scripts as it is.

// A managed string from UTF-8 text; empty for null text or text the runtime refuses (ill-formed
// UTF-8).
MonoString* MonoStringNew(const char* text);
MonoString* MonoStringNew(const std::string& text);
// The first length bytes of text; a zero byte among them ends the string.
MonoString* MonoStringNewLength(const char* text, size_t length);

inline MonoString* CreateScriptingString(const char* text)
{
    return MonoStringNew(text);
}
inline MonoString* CreateScriptingString(const std::string& text)
{
    return MonoStringNew(text);
}
inline MonoString* CreateScriptingStringLength(const char* text, size_t length)
{
    return MonoStringNewLength(text, length);
}

// UTF-8 text of a managed string; empty for null. Strings of up to 256 ASCII characters are
// copied directly; longer or non-ASCII ones go through the runtime's conversion, and one the
// runtime cannot convert (an unpaired surrogate) yields empty text.
std::string MonoStringToCpp(MonoString* string);
inline std::string ScriptingStringToCpp(MonoString* string)
{
    return MonoStringToCpp(string);
}

// Copies length UTF-16 units into destination as bytes while each is below 128; false at the
// first unit of 128 or more (destination then holds the units before it).
bool FastTestAndConvertUtf16ToAscii(char* destination, const uint16_t* source, size_t length);

// A managed string array with one element per string.
MonoArray* StringVectorToMono(const std::vector<std::string>& strings);
