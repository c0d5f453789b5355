#pragma once

#include "Platform/System/SystemString.h"

#include <string>

// UTF-8 text to and from the system layer's strings (Platform/System/SystemString.h). A null
// pointer, or text that is not well-formed UTF-8, becomes an empty system string: the conversion
// never fails and never yields null.
platform::SystemString MakeNSString(const char* text);
platform::SystemString MakeNSString(const std::string& text);
// The UTF-8 text of a system string; empty for null.
std::string MakeString(const platform::SystemString* text);
