/*
 * Sets up texts that either point at foreign characters or hold an allocated copy, with the owns
 * flag alone deciding whether the destructor frees. The constructors here start from the empty
 * text, so an early return leaves a valid one.
 */
#include "Runtime/Filters/Misc/UTF16String.h"

#include "Runtime/Allocator/MemoryMacros.h"

#include <cstring>

namespace
{
const int kTextAlignment = 16;
}

UTF16String::UTF16String(const UTF16* characters, int count)
    : UTF16String()
{
    if (characters == nullptr || count < 1)
        return;
    // The cast only fits the field's type; owns stays false, so the borrowed characters are not
    // freed here.
    text = const_cast<UTF16*>(characters);
    length = count;
}

UTF16String::UTF16String(MonoString* string)
    : UTF16String()
{
    if (string == nullptr)
        return;
    const int count = mono_string_length(string);
    if (count < 1)
        return;
    text = reinterpret_cast<UTF16*>(mono_string_chars(string));
    length = count;
}

UTF16String::UTF16String(const UTF16String& other)
    : UTF16String()
{
    if (other.text == nullptr || other.length < 1)
        return;
    const size_t bytes = static_cast<size_t>(other.length) * sizeof(UTF16);
    text = static_cast<UTF16*>(VEKTU_MALLOC_ALIGNED(kMemUTF16String, bytes, kTextAlignment));
    std::memcpy(text, other.text, bytes);
    length = other.length;
    owns = true;
}

UTF16String::~UTF16String()
{
    if (owns)
        VEKTU_FREE(kMemUTF16String, text);
}

bool UTF16String::operator==(const UTF16String& other) const
{
    if (length != other.length)
        return false;
    // Equal lengths are settled first because memcmp reads that many code units from both sides;
    // three code units compare six bytes.
    return length == 0 || other.text == nullptr ||
           std::memcmp(text, other.text, static_cast<size_t>(length) * sizeof(UTF16)) == 0;
}
