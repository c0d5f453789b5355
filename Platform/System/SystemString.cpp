/*
 * Checks UTF-8 one sequence at a time and admits text into a SystemString only when the whole of
 * it passes. SequenceLength judges the lead byte and narrows the range of the second;
 * IsWellFormedUTF8 applies both.
 */
#include "Platform/System/SystemString.h"

#include <cstdint>

namespace platform
{
namespace
{
// The length of the sequence that starts with lead, or 0 when lead cannot start one. The ranges
// of the second byte rule out overlong forms, surrogates and code points above U+10FFFF.
size_t SequenceLength(uint8_t lead, uint8_t* secondMin, uint8_t* secondMax)
{
    *secondMin = 0x80;
    *secondMax = 0xBF;
    if (lead < 0x80)
        return 1;
    // 0xC0 and 0xC1 are left out because they could only encode values below 0x80, which take one
    // byte.
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
    {
        if (lead == 0xE0)
            *secondMin = 0xA0;
        else if (lead == 0xED)
            *secondMax = 0x9F;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4)
    {
        if (lead == 0xF0)
            *secondMin = 0x90;
        else if (lead == 0xF4)
            *secondMax = 0x8F;
        return 4;
    }
    return 0;
}
} // namespace

bool IsWellFormedUTF8(const char* text, size_t length)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text);
    size_t i = 0;
    while (i < length)
    {
        uint8_t secondMin;
        uint8_t secondMax;
        const size_t sequence = SequenceLength(bytes[i], &secondMin, &secondMax);
        // Tested before the following bytes are read, so a cut-off sequence cannot lead past the
        // end. The subtraction cannot wrap, as i is below length.
        if (sequence == 0 || sequence > length - i)
            return false;
        for (size_t k = 1; k < sequence; ++k)
        {
            // Only the second byte has a narrowed range: ED A0 80, a surrogate, fails here because
            // A0 is above 9F.
            const uint8_t low = k == 1 ? secondMin : 0x80;
            const uint8_t high = k == 1 ? secondMax : 0xBF;
            if (bytes[i + k] < low || bytes[i + k] > high)
                return false;
        }
        i += sequence;
    }
    return true;
}

bool SystemString::FromUTF8(const char* text, size_t length, SystemString* out)
{
    if (length != 0 && (text == nullptr || !IsWellFormedUTF8(text, length)))
        return false;
    // A null text gets this far only with length 0, and gives an empty string.
    out->m_Text.assign(text == nullptr ? "" : text, length);
    return true;
}

bool SystemString::FromUTF8(const std::string& text, SystemString* out)
{
    return FromUTF8(text.data(), text.size(), out);
}
} // namespace platform
