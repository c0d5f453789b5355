#pragma once

#include "Platform/NetKit/BitStream.h"

#include <string>

namespace NetKit
{
// Strings on the wire: a 16-bit byte count, then the bytes. maxChars bounds a string with its
// terminator, as a character buffer of that size would hold it.

// Writes at most maxChars - 1 bytes of the text (and no more than a count can say). A cut never
// splits a UTF-8 character.
void EncodeString(const std::string& text, uint32_t maxChars, BitStream& stream);
// Refuses a count of maxChars or more, or one the unread bits cannot hold, before anything is
// allocated; a refused string leaves the text and the read position as they were.
bool DecodeString(std::string* text, uint32_t maxChars, BitStream& stream);
} // namespace NetKit
