/*
 * Wraps the system string's UTF-8 conversion, which fills a result passed by pointer, in functions
 * that return the string by value.
 */
#include "PlatformDependent/OSX/StringConversions.h"

#include <cstring>

platform::SystemString MakeNSString(const char* text)
{
    platform::SystemString result;
    // strlen needs a real pointer, so null skips the conversion.
    if (text != nullptr)
        platform::SystemString::FromUTF8(text, std::strlen(text), &result);
    return result;
}

platform::SystemString MakeNSString(const std::string& text)
{
    platform::SystemString result;
    platform::SystemString::FromUTF8(text, &result);
    return result;
}

std::string MakeString(const platform::SystemString* text)
{
    return text != nullptr ? text->UTF8() : std::string();
}
