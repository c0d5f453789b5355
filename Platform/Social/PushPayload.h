#pragma once

#include "Platform/Social/PropertyList.h"

#include <cstddef>
#include <string>

namespace social
{
constexpr size_t kMaxPushPayloadBytes = 1024 * 1024;
constexpr int kMaxPushPayloadDepth = 32;

// Reads a push payload file's bytes, which come from outside: at most kMaxPushPayloadBytes of
// UTF-8 JSON nested at most kMaxPushPayloadDepth deep, whose top level is an object. Objects
// become dictionaries, arrays arrays, strings strings, booleans numbers of kind 'c', integers
// kind 'i' (32-bit) or 'q' (64-bit), other numbers kind 'd'; null is left out. An "aps" that is
// not an object, an "alert" in it that is neither a string nor an object, or a "badge" that is
// not an integer refuse the payload too. False with the reason in *error otherwise.
bool ReadPushPayload(const std::string& bytes, PropertyList* payload, std::string* error);

// Any UTF-8 JSON value nested at most maxDepth deep, read with the kinds above.
bool ReadJsonValue(const std::string& bytes, int maxDepth, PropertyList* value, std::string* error);
} // namespace social
