#pragma once

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Utilities/UTF8.h"

// A counted text of UTF-16 code units, not terminated, that either borrows characters it does not
// own (a script string's, for the length of one call) or owns a copy. An empty text has no
// buffer. Copies own their characters; a borrowed text must not outlive what it borrows.
struct UTF16String
{
    UTF16* text;
    int length;
    bool owns;

    UTF16String()
        : text(nullptr)
        , length(0)
        , owns(false)
    {
    }
    // Borrows the characters; a null pointer or a length below 1 gives the empty text.
    UTF16String(const UTF16* characters, int count);
    // Borrows the script string's own characters; null gives the empty text.
    explicit UTF16String(MonoString* string);
    UTF16String(const UTF16String& other);
    UTF16String& operator=(const UTF16String&) = delete;
    ~UTF16String();

    // Equal lengths, and the same code units unless the right-hand text has no buffer.
    bool operator==(const UTF16String& other) const;
};
