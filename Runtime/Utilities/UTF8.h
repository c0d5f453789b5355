#pragma once

#include <cstdint>
#include <string>
#include <vector>

typedef uint16_t UTF16;

// Converts length bytes of UTF-8 into the buffer (room for maxUnits units). False, with 0 units,
// when the input holds an ill-formed sequence; a sequence cut off by the end of the input ends the
// conversion with what was converted before it, and so does an output without room for a
// surrogate pair.
bool ConvertUTF8toUTF16(const char* utf8, int length, UTF16* utf16, int maxUnits, int& units);
// Converts a whole string; the array holds exactly the units written.
bool ConvertUTF8toUTF16(const std::string& utf8, std::vector<UTF16>& utf16);
