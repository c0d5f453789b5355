/*
 * Converts text between native UTF-8 strings and the runtime's UTF-16 strings. Failed conversions
 * become empty strings in both directions, so callers cannot tell them from text that was empty.
 */
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
const size_t kDirectConversionLimit = 256;
}

MonoString* MonoStringNew(const char* text)
{
    MonoDomain* domain = mono_domain_get();
    MonoString* string = text != nullptr ? mono_string_new(domain, text) : nullptr;
    return string != nullptr ? string : mono_string_empty(domain);
}

MonoString* MonoStringNew(const std::string& text)
{
    return MonoStringNew(text.c_str());
}

MonoString* MonoStringNewLength(const char* text, size_t length)
{
    if (text == nullptr)
        return MonoStringNew(nullptr);
    // The copy supplies the terminating zero that text may lack after length bytes.
    const std::string copy(text, length);
    return MonoStringNew(copy.c_str());
}

bool FastTestAndConvertUtf16ToAscii(char* destination, const uint16_t* source, size_t length)
{
    for (size_t i = 0; i < length; ++i)
    {
        if (source[i] >= 128)
            return false;
        destination[i] = static_cast<char>(source[i]);
    }
    return true;
}

std::string MonoStringToCpp(MonoString* string)
{
    if (string == nullptr)
        return std::string();

    const size_t length = static_cast<size_t>(mono_string_length(string));
    const uint16_t* units = mono_string_chars(string);
    char direct[kDirectConversionLimit];
    // The length test must come first, as it keeps the copy inside the buffer. A string of exactly
    // 256 units still fits because no terminator is written.
    if (length <= kDirectConversionLimit && FastTestAndConvertUtf16ToAscii(direct, units, length))
        return std::string(direct, length);

    MonoError error;
    mono_error_init(&error);
    char* utf8 = mono_string_to_utf8_checked(string, &error);
    if (!mono_error_ok(&error))
    {
        mono_error_cleanup(&error);
        return std::string();
    }
    std::string result = utf8 != nullptr ? utf8 : "";
    // The converted buffer belongs to the caller and is released once its text has been copied.
    mono_free(utf8);
    return result;
}

MonoArray* StringVectorToMono(const std::vector<std::string>& strings)
{
    MonoArray* array = mono_array_new(mono_domain_get(), mono_get_string_class(), strings.size());
    // References are stored through mono_array_setref so that the collector learns of them; a
    // plain write would bypass its write barrier.
    for (size_t i = 0; i < strings.size(); ++i)
        mono_array_setref(array, i, MonoStringNew(strings[i]));
    return array;
}
