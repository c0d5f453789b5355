/*
 * Packs a version text into one word, four bits per decimal digit, with the most significant part
 * on top so that later versions compare greater. For example, "5.3.4f1" gives 0x05348001.
 */
#include "Runtime/Utilities/NumericVersion.h"

namespace
{
const uint32_t kReleaseTypeR = 8;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

uint32_t DigitValue(char c)
{
    // The remainder keeps the result within 0 to 9 even for a character that is not a digit, so it
    // fits its four bits.
    return static_cast<uint32_t>(static_cast<unsigned char>(c) - '0') % 10;
}

uint32_t ReleaseTypeValue(char letter)
{
    switch (letter)
    {
    case 'd':
    case 'D':
        return 2;
    case 'a':
    case 'A':
        return 4;
    case 'b':
    case 'B':
        return 6;
    case 'f':
    case 'F':
    case 'r':
    case 'R':
        return kReleaseTypeR;
    default:
        return 0;
    }
}

uint32_t Pack(uint32_t major, uint32_t minor, uint32_t fix, uint32_t type, uint32_t build)
{
    return ((major / 10) % 10) << 28 | (major % 10) << 24 | (minor % 10) << 20 | (fix % 10) << 16 |
           (type % 16) << 12 | ((build / 100) % 10) << 8 | ((build / 10) % 10) << 4 | (build % 10);
}

// Reads an optional "." and the one digit after it. False when the text ends first, which makes
// the rest of the version 0 with type "r".
bool ReadDottedDigit(const std::string& text, size_t* position, uint32_t* digit)
{
    if (*position >= text.size())
        return false;
    // Without a dot nothing is consumed and the digit stays 0: "5f1" goes on to read its type
    // letter and gives 0x05008001.
    if (text[*position] != '.')
        return true;
    if (*position + 1 >= text.size())
        return false;
    *digit = DigitValue(text[*position + 1]);
    *position += 2;
    return true;
}
} // namespace

uint32_t GetNumericVersion(const std::string& text)
{
    if (text.empty())
        return 0;
    uint32_t major = DigitValue(text[0]);
    size_t position = 1;
    if (position < text.size() && IsDigit(text[position]))
        major = major * 10 + DigitValue(text[position++]);

    uint32_t minor = 0;
    uint32_t fix = 0;
    // A text that ends early keeps the digits read so far: "5.3" gives 0x05308000.
    if (!ReadDottedDigit(text, &position, &minor) || !ReadDottedDigit(text, &position, &fix) ||
        position >= text.size())
        return Pack(major, minor, fix, kReleaseTypeR, 0);

    const uint32_t type = ReleaseTypeValue(text[position++]);
    uint32_t build = 0;
    // At most three build digits are read, as many as Pack has room for; later characters are
    // ignored.
    for (int digits = 0; digits < 3 && position < text.size(); ++digits)
        build = build * 10 + DigitValue(text[position++]);
    return Pack(major, minor, fix, type, build);
}
