#pragma once

#include "Platform/Social/PropertyList.h"
#include "Runtime/Mono/MonoIncludes.h"

#include <string>

// Conversion between script values and property lists, for notification user info and push
// payloads. Towards property lists the functions report a value outside the table (or a
// collection nested deeper than kMaxScriptValueDepth, which a collection containing itself
// is) by returning false; the binding then raises kInvalidKeyValueTypeMessage once its own
// objects are gone. Main thread, inside the script call.
constexpr int kMaxScriptValueDepth = 32;
constexpr const char* kInvalidKeyValueTypeMessage = "Invalid key/value type.";
// Ticks (100 ns since year 1) of 2001-01-01 00:00:00 UTC.
constexpr int64_t kReferenceDateTicks = 631139040000000000LL;

std::string MonoToNSString(MonoString* string);
MonoString* NSStringToMono(const std::string& string);

// *converted is false when the value converts to nothing (null): it is then left out.
bool MonoToId(MonoObject* value, social::PropertyList* result, bool* converted);
bool MonoToNSDictionary(MonoObject* dictionary, social::PropertyList* result);

// Null for a number of a kind outside the table.
MonoObject* IdToMono(const social::PropertyList& value);
MonoObject* NSDictionaryToMono(const social::PropertyList& dictionary);
