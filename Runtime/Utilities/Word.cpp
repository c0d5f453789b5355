/*
 * Converts case, compares, formats and parses text, keeping no state between calls. The string
 * case functions and StrICmp rest on the header's one-character ToLower and ToUpper, so bytes
 * outside the ASCII letters pass unchanged. Format hands its arguments to VFormat, which fills a
 * stack buffer through VFormatBuffer and copies it into a string.
 */
#include "Runtime/Utilities/Word.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
const size_t kFormatBufferSize = 10240;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
} // namespace

std::string ToLower(const std::string& text)
{
    std::string result = text;
    for (char& c : result)
        c = ToLower(c);
    return result;
}

std::string ToUpper(const std::string& text)
{
    std::string result = text;
    for (char& c : result)
        c = ToUpper(c);
    return result;
}

int StrICmp(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        const char ca = ToLower(*a);
        const char cb = ToLower(*b);
        // Equal characters continue unless both are the terminator, so neither string is read past
        // its end. The unsigned casts order bytes from 128 up after ASCII.
        if (ca != cb || ca == '\0')
            return static_cast<unsigned char>(ca) - static_cast<unsigned char>(cb);
    }
}

bool BeginsWith(const char* text, const char* prefix)
{
    // strncmp stops at the terminator of a shorter text, which then counts as a mismatch.
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool BeginsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::string& text, const std::string& suffix)
{
    // The size test must come first: with a longer suffix the unsigned subtraction would wrap and
    // compare would throw.
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void VFormatBuffer(char* buffer, size_t size, const char* format, va_list args)
{
    if (size == 0)
        return;
    const int written = vsnprintf(buffer, size, format, args);
    // A negative result is an encoding error; the caller still gets a terminated, empty string.
    if (written < 0)
        buffer[0] = '\0';
}

std::string VFormat(const char* format, va_list args)
{
    char buffer[kFormatBufferSize];
    VFormatBuffer(buffer, sizeof(buffer), format, args);
    return buffer;
}

std::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string result = VFormat(format, args);
    va_end(args);
    return result;
}

std::string IntToString(int value)
{
    return Format("%i", value);
}

long StringToInt(const char* text)
{
    return std::atol(text);
}

float SimpleStringToFloat(const char* text, int* count)
{
    const char* cursor = text;
    bool negative = false;
    if (*cursor == '+' || *cursor == '-')
    {
        negative = *cursor == '-';
        ++cursor;
    }
    // For "-2.5x" the digits give 2, the fraction adds 5 * 0.1, the sign makes it -2.5 and count
    // becomes 4.
    double value = 0.0;
    while (IsDigit(*cursor))
        value = value * 10.0 + (*cursor++ - '0');
    if (*cursor == '.')
    {
        ++cursor;
        double factor = 0.1;
        while (IsDigit(*cursor))
        {
            value += (*cursor++ - '0') * factor;
            factor *= 0.1;
        }
    }
    if (negative)
        value = -value;
    if (count != nullptr)
        *count = static_cast<int>(cursor - text);
    return static_cast<float>(value);
}

std::string Append(const std::string& a, const std::string& b)
{
    return a + b;
}
