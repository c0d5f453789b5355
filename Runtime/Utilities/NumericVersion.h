#pragma once

#include <cstdint>
#include <string>

// Packs a version text such as "3.5.2f2" into decimal nibbles: major (two digits), minor, fix,
// release type (2 d, 4 a, 6 b, 8 f or r, 0 other), then three digits of the build number.
// A text that ends before its type letter counts as type "r" with build 0.
uint32_t GetNumericVersion(const std::string& text);
