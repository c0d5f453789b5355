#pragma once

#include <cstddef>
#include <string>

namespace platform
{
// Text as the system layer holds it: always well-formed UTF-8. Text that is not is refused at the
// one door in (FromUTF8), so every store and file of the layer can rely on it.
class SystemString
{
public:
    SystemString() = default;

    // False, leaving out as it was, when the bytes are not well-formed UTF-8 (overlong forms,
    // surrogates, code points above U+10FFFF and cut-off sequences included). Zero bytes are
    // ordinary characters.
    static bool FromUTF8(const char* text, size_t length, SystemString* out);
    static bool FromUTF8(const std::string& text, SystemString* out);

    const std::string& UTF8() const { return m_Text; }
    bool IsEmpty() const { return m_Text.empty(); }

    friend bool operator==(const SystemString& a, const SystemString& b)
    {
        return a.m_Text == b.m_Text;
    }
    friend bool operator<(const SystemString& a, const SystemString& b)
    {
        return a.m_Text < b.m_Text;
    }

private:
    std::string m_Text;
};

bool IsWellFormedUTF8(const char* text, size_t length);
} // namespace platform
