/*
 * Turns a peer's identity into decimal text and back, accepting only text that is a single number
 * from first character to last.
 */
#include "Platform/NetKit/PeerGUID.h"

#include <charconv>
#include <cstring>

namespace NetKit
{
std::string PeerGUID::ToString() const
{
    return std::to_string(g);
}

bool PeerGUID::FromString(const char* text)
{
    if (text == nullptr || text[0] < '0' || text[0] > '9')
        return false;
    const char* end = text + std::strlen(text);
    uint64_t value = 0;
    const std::from_chars_result parsed = std::from_chars(text, end, value, 10);
    // Overflow sets ec; in "12a" parsing stops at the letter, so ptr falls short of end.
    if (parsed.ec != std::errc() || parsed.ptr != end)
        return false;
    g = value;
    return true;
}
} // namespace NetKit
