#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

// Small shared text helpers: ASCII case, comparison, printf-style formatting and numbers.

// Only the ASCII letters change.
inline char ToLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
inline char ToUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
std::string ToLower(const std::string& text);
std::string ToUpper(const std::string& text);

// The difference of the first two characters that differ after ToLower; 0 when equal.
int StrICmp(const char* a, const char* b);
inline int StrICmp(const std::string& a, const std::string& b)
{
    return StrICmp(a.c_str(), b.c_str());
}

bool BeginsWith(const char* text, const char* prefix);
bool BeginsWith(const std::string& text, const std::string& prefix);
bool EndsWith(const std::string& text, const std::string& suffix);

// printf-style formatting through a 10240-byte buffer: longer output is cut at 10239 characters.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string VFormat(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
void VFormatBuffer(char* buffer, size_t size, const char* format, va_list args)
    __attribute__((format(printf, 3, 0)));

std::string IntToString(int value);
// The leading decimal integer, as the C library's atol reads it.
long StringToInt(const char* text);
inline long StringToInt(const std::string& text)
{
    return StringToInt(text.c_str());
}
// A decimal number with optional sign and fraction and no exponent. When count is not null it
// receives the number of characters read, the "." included.
float SimpleStringToFloat(const char* text, int* count = nullptr);

std::string Append(const std::string& a, const std::string& b);
