/*
 * Writes and reads length-prefixed strings, with both sides applying the same maxChars bound so
 * that whatever EncodeString cuts to fit, DecodeString accepts under an equal bound.
 */
#include "Platform/NetKit/StringCompressor.h"

#include <algorithm>

namespace NetKit
{
namespace
{
bool IsUTF8Continuation(char byte)
{
    return (static_cast<uint8_t>(byte) & 0xC0) == 0x80;
}

// The byte count of text that fits in limit bytes without splitting a character.
size_t FittingLength(const std::string& text, size_t limit)
{
    // From here text[length] is the first byte cut off. If it continues a character, the cut moves
    // back: "aé" is 3 bytes, and a limit of 2 gives 1.
    if (text.size() <= limit)
        return text.size();
    size_t length = limit;
    while (length > 0 && IsUTF8Continuation(text[length]))
        --length;
    return length;
}
} // namespace

void EncodeString(const std::string& text, uint32_t maxChars, BitStream& stream)
{
    // A maxChars of 0 gives an empty string instead of wrapping below zero.
    const size_t limit = std::min<size_t>(maxChars > 0 ? maxChars - 1 : 0, 0xFFFF);
    const size_t length = FittingLength(text, limit);
    stream.Write(static_cast<uint16_t>(length));
    stream.WriteBytes(text.data(), static_cast<uint32_t>(length));
}

bool DecodeString(std::string* text, uint32_t maxChars, BitStream& stream)
{
    const uint32_t start = stream.GetReadOffset();
    uint16_t length = 0;
    if (text == nullptr || !stream.Read(length))
        return false;
    if (length >= maxChars || length > stream.GetNumberOfUnreadBits() / 8)
    {
        stream.SetReadOffset(start);
        return false;
    }
    std::string bytes(length, '\0');
    stream.ReadBytes(bytes.data(), length);
    text->swap(bytes);
    return true;
}
} // namespace NetKit
