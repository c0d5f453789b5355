#include "Runtime/Utilities/UTF8.h"

namespace
{
typedef uint32_t UTF32;

const UTF32 kMaxBMP = 0xFFFF;
const UTF32 kMaxLegalUTF32 = 0x10FFFF;
const UTF32 kSurrogateHighStart = 0xD800;
const UTF32 kSurrogateLowStart = 0xDC00;
const UTF32 kHalfBase = 0x10000;
const int kHalfShift = 10;
const UTF32 kHalfMask = 0x3FF;

// Trailing bytes announced by each lead byte, by the standard table (up to five for the obsolete
// five- and six-byte forms, which are then refused as ill-formed).
int TrailingBytesForUTF8(uint8_t lead)
{
    if (lead < 0xC0)
        return 0;
    if (lead < 0xE0)
        return 1;
    if (lead < 0xF0)
        return 2;
    if (lead < 0xF8)
        return 3;
    if (lead < 0xFC)
        return 4;
    return 5;
}

const UTF32 kOffsetsFromUTF8[6] = {0x00000000, 0x00003080, 0x000E2080,
                                   0x03C82080, 0xFA082080, 0x82082080};

bool IsLegalLeadByte(uint8_t lead)
{
    return lead < 0x80 || (lead >= 0xC2 && lead <= 0xF4);
}

// Well-formedness of one sequence of the given length, as the Unicode standard defines it.
bool IsLegalUTF8(const uint8_t* source, int length)
{
    if (length > 4)
        return false;
    const uint8_t* cursor = source + length;
    uint8_t byte;
    switch (length)
    {
    case 4:
        if ((byte = *--cursor) < 0x80 || byte > 0xBF)
            return false;
        [[fallthrough]];
    case 3:
        if ((byte = *--cursor) < 0x80 || byte > 0xBF)
            return false;
        [[fallthrough]];
    case 2:
        if ((byte = *--cursor) > 0xBF)
            return false;
        switch (*source)
        {
        case 0xE0:
            if (byte < 0xA0)
                return false;
            break;
        case 0xED:
            if (byte > 0x9F)
                return false;
            break;
        case 0xF0:
            if (byte < 0x90)
                return false;
            break;
        case 0xF4:
            if (byte > 0x8F)
                return false;
            break;
        default:
            if (byte < 0x80)
                return false;
        }
        [[fallthrough]];
    case 1:
        if (*source >= 0x80 && *source < 0xC2)
            return false;
    }
    return *source <= 0xF4;
}
} // namespace

bool ConvertUTF8toUTF16(const char* utf8, int length, UTF16* utf16, int maxUnits, int& units)
{
    const uint8_t* source = reinterpret_cast<const uint8_t*>(utf8);
    const uint8_t* sourceEnd = source + (length > 0 ? length : 0);
    UTF16* target = utf16;
    UTF16* const targetEnd = utf16 + (maxUnits > 0 ? maxUnits : 0);
    units = 0;

    while (source < sourceEnd)
    {
        const int extraBytes = TrailingBytesForUTF8(*source);
        // A byte that can never begin a sequence is ill-formed even at the very end.
        if (!IsLegalLeadByte(*source))
        {
            units = 0;
            return false;
        }
        if (extraBytes >= sourceEnd - source)
            break;
        if (!IsLegalUTF8(source, extraBytes + 1))
        {
            units = 0;
            return false;
        }
        UTF32 value = 0;
        for (int i = 0; i <= extraBytes; ++i)
        {
            value += *source++;
            if (i < extraBytes)
                value <<= 6;
        }
        value -= kOffsetsFromUTF8[extraBytes];

        if (value <= kMaxBMP)
        {
            if (target >= targetEnd)
                break;
            *target++ = static_cast<UTF16>(value);
        }
        else if (value <= kMaxLegalUTF32)
        {
            if (target + 1 >= targetEnd)
                break;
            value -= kHalfBase;
            *target++ = static_cast<UTF16>((value >> kHalfShift) + kSurrogateHighStart);
            *target++ = static_cast<UTF16>((value & kHalfMask) + kSurrogateLowStart);
        }
        else
        {
            units = 0;
            return false;
        }
    }
    units = static_cast<int>(target - utf16);
    return true;
}

bool ConvertUTF8toUTF16(const std::string& utf8, std::vector<UTF16>& utf16)
{
    utf16.resize(utf8.size());
    int units = 0;
    const bool converted = ConvertUTF8toUTF16(utf8.data(), static_cast<int>(utf8.size()),
                                              utf16.data(), static_cast<int>(utf16.size()), units);
    utf16.resize(units);
    return converted;
}
