#include "Platform/Social/PushPayload.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace social
{
namespace
{
// Length of the UTF-8 sequence at bytes[i], or 0 when it is not a valid one (overlong forms,
// surrogates and code points above U+10FFFF included).
size_t ValidSequenceLength(const std::string& bytes, size_t i)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80)
        return 1;
    size_t length;
    uint32_t codePoint;
    if ((lead & 0xE0) == 0xC0)
        length = 2, codePoint = lead & 0x1F;
    else if ((lead & 0xF0) == 0xE0)
        length = 3, codePoint = lead & 0x0F;
    else if ((lead & 0xF8) == 0xF0)
        length = 4, codePoint = lead & 0x07;
    else
        return 0;
    if (i + length > bytes.size())
        return 0;
    for (size_t k = 1; k < length; ++k)
    {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (byte(i + k) & 0x3F);
    }
    static const uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < kSmallest[length] || codePoint > 0x10FFFF ||
        (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

bool IsValidUtf8(const std::string& bytes)
{
    for (size_t i = 0; i < bytes.size();)
    {
        const size_t length = ValidSequenceLength(bytes, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

void AppendUtf8(uint32_t codePoint, std::string* out)
{
    if (codePoint < 0x80)
        out->push_back(static_cast<char>(codePoint));
    else if (codePoint < 0x800)
    {
        out->push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out->push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
    else if (codePoint < 0x10000)
    {
        out->push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out->push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
    else
    {
        out->push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out->push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

// A strict JSON reader (RFC 8259) that stops at the first fault with its position.
class JsonReader
{
public:
    JsonReader(const std::string& text, int maxDepth)
        : m_Text(text)
        , m_MaxDepth(maxDepth)
    {
    }

    // A value, or none for null; *isNull tells a null from a failure.
    std::optional<PropertyList> ReadValue(int depth, bool* isNull)
    {
        *isNull = false;
        SkipSpace();
        if (AtEnd())
            return Fail("unexpected end");
        const char c = m_Text[m_Position];
        if (c == '{' || c == '[')
        {
            if (depth >= m_MaxDepth)
                return Fail("nested too deep");
            return c == '{' ? ReadObject(depth + 1) : ReadArray(depth + 1);
        }
        if (c == '"')
        {
            std::string text;
            if (!ReadString(&text))
                return std::nullopt;
            return PropertyList::MakeString(std::move(text));
        }
        if (Consume("true"))
            return PropertyList::MakeBool(true);
        if (Consume("false"))
            return PropertyList::MakeBool(false);
        if (Consume("null"))
        {
            *isNull = true;
            return std::nullopt;
        }
        return ReadNumber();
    }

    bool ExpectEnd()
    {
        SkipSpace();
        if (!AtEnd())
            return Fail("text after the value").has_value();
        return true;
    }

    const std::string& GetError() const { return m_Error; }

private:
    std::optional<PropertyList> ReadObject(int depth)
    {
        ++m_Position;
        PropertyList object;
        SkipSpace();
        if (Consume("}"))
            return object;
        for (;;)
        {
            SkipSpace();
            std::string key;
            if (AtEnd() || m_Text[m_Position] != '"')
                return Fail("expected a key");
            if (!ReadString(&key))
                return std::nullopt;
            SkipSpace();
            if (!Consume(":"))
                return Fail("expected ':'");
            bool isNull;
            std::optional<PropertyList> value = ReadValue(depth, &isNull);
            if (!value && !isNull)
                return std::nullopt;
            if (value)
                object.Set(key, std::move(*value));
            SkipSpace();
            if (Consume("}"))
                return object;
            if (!Consume(","))
                return Fail("expected ',' or '}'");
        }
    }

    std::optional<PropertyList> ReadArray(int depth)
    {
        ++m_Position;
        PropertyList array = PropertyList::MakeArray();
        SkipSpace();
        if (Consume("]"))
            return array;
        for (;;)
        {
            bool isNull;
            std::optional<PropertyList> value = ReadValue(depth, &isNull);
            if (!value && !isNull)
                return std::nullopt;
            if (value)
                array.Append(std::move(*value));
            SkipSpace();
            if (Consume("]"))
                return array;
            if (!Consume(","))
                return Fail("expected ',' or ']'");
        }
    }

    bool ReadHex4(uint32_t* value)
    {
        if (m_Position + 4 > m_Text.size())
            return false;
        *value = 0;
        for (int k = 0; k < 4; ++k)
        {
            const char c = m_Text[m_Position++];
            uint32_t digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                return false;
            *value = (*value << 4) | digit;
        }
        return true;
    }

    bool ReadEscapedCodePoint(std::string* out)
    {
        uint32_t unit;
        if (!ReadHex4(&unit))
            return Fail("bad \\u escape").has_value();
        if (unit >= 0xDC00 && unit <= 0xDFFF)
            return Fail("lone low surrogate").has_value();
        if (unit >= 0xD800 && unit <= 0xDBFF)
        {
            uint32_t low;
            if (!Consume("\\u") || !ReadHex4(&low) || low < 0xDC00 || low > 0xDFFF)
                return Fail("lone high surrogate").has_value();
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        }
        AppendUtf8(unit, out);
        return true;
    }

    bool ReadString(std::string* out)
    {
        ++m_Position;
        for (;;)
        {
            if (AtEnd())
                return Fail("unterminated string").has_value();
            const char c = m_Text[m_Position++];
            if (c == '"')
                return true;
            if (static_cast<unsigned char>(c) < 0x20)
                return Fail("control character in a string").has_value();
            if (c != '\\')
            {
                out->push_back(c);
                continue;
            }
            if (AtEnd())
                return Fail("unterminated string").has_value();
            const char escape = m_Text[m_Position++];
            static const char kFrom[] = "\"\\/bfnrt";
            static const char kTo[] = "\"\\/\b\f\n\r\t";
            bool simple = false;
            for (int k = 0; kFrom[k] != 0; ++k)
                if (escape == kFrom[k])
                {
                    out->push_back(kTo[k]);
                    simple = true;
                }
            if (simple)
                continue;
            if (escape != 'u')
                return Fail("bad escape").has_value();
            if (!ReadEscapedCodePoint(out))
                return false;
        }
    }

    size_t SkipDigits()
    {
        const size_t start = m_Position;
        while (!AtEnd() && m_Text[m_Position] >= '0' && m_Text[m_Position] <= '9')
            ++m_Position;
        return m_Position - start;
    }

    std::optional<PropertyList> ReadNumber()
    {
        const size_t start = m_Position;
        Consume("-");
        const size_t firstDigit = m_Position;
        const size_t integerDigits = SkipDigits();
        if (integerDigits == 0 || (integerDigits > 1 && m_Text[firstDigit] == '0'))
            return Fail("bad value");
        bool integral = true;
        if (Consume("."))
        {
            integral = false;
            if (SkipDigits() == 0)
                return Fail("bad number");
        }
        if (!AtEnd() && (m_Text[m_Position] == 'e' || m_Text[m_Position] == 'E'))
        {
            ++m_Position;
            integral = false;
            if (!Consume("+"))
                Consume("-");
            if (SkipDigits() == 0)
                return Fail("bad number");
        }
        const std::string literal = m_Text.substr(start, m_Position - start);
        if (integral)
        {
            errno = 0;
            const long long integer = std::strtoll(literal.c_str(), nullptr, 10);
            if (errno == 0)
            {
                if (integer >= INT32_MIN && integer <= INT32_MAX)
                    return PropertyList::MakeInt32(static_cast<int32_t>(integer));
                return PropertyList::MakeInt64(integer);
            }
        }
        const double real = std::strtod(literal.c_str(), nullptr);
        if (!std::isfinite(real))
            return Fail("number out of range");
        return PropertyList::MakeDouble(real);
    }

    void SkipSpace()
    {
        while (!AtEnd() && (m_Text[m_Position] == ' ' || m_Text[m_Position] == '\t' ||
                            m_Text[m_Position] == '\n' || m_Text[m_Position] == '\r'))
            ++m_Position;
    }

    bool Consume(const char* literal)
    {
        const std::string_view wanted(literal);
        if (m_Text.compare(m_Position, wanted.size(), wanted) != 0)
            return false;
        m_Position += wanted.size();
        return true;
    }

    bool AtEnd() const { return m_Position >= m_Text.size(); }

    std::optional<PropertyList> Fail(const char* reason)
    {
        if (m_Error.empty())
            m_Error = std::string(reason) + " at byte " + std::to_string(m_Position);
        return std::nullopt;
    }

    const std::string& m_Text;
    int m_MaxDepth;
    size_t m_Position = 0;
    std::string m_Error;
};

// The kinds the notification record relies on; other keys inside "aps" may be of any kind.
const char* CheckApsShape(const PropertyList& payload)
{
    const PropertyList* aps = payload.Find("aps");
    if (aps == nullptr)
        return nullptr;
    if (!aps->IsDictionary())
        return "\"aps\" is not an object";
    const PropertyList* alert = aps->Find("alert");
    if (alert != nullptr && !alert->IsDictionary() && !alert->IsString())
        return "\"alert\" is neither a string nor an object";
    const PropertyList* badge = aps->Find("badge");
    if (badge != nullptr && !badge->IsIntegerNumber())
        return "\"badge\" is not an integer";
    return nullptr;
}
} // namespace

bool ReadJsonValue(const std::string& bytes, int maxDepth, PropertyList* value, std::string* error)
{
    if (!IsValidUtf8(bytes))
    {
        *error = "not UTF-8";
        return false;
    }
    JsonReader reader(bytes, maxDepth);
    bool isNull;
    std::optional<PropertyList> read = reader.ReadValue(0, &isNull);
    if (!read || !reader.ExpectEnd())
    {
        *error = isNull ? "the top level is null" : "invalid JSON: " + reader.GetError();
        return false;
    }
    *value = std::move(*read);
    return true;
}

bool ReadPushPayload(const std::string& bytes, PropertyList* payload, std::string* error)
{
    if (bytes.size() > kMaxPushPayloadBytes)
    {
        *error = "larger than 1 MiB";
        return false;
    }
    PropertyList value;
    if (!ReadJsonValue(bytes, kMaxPushPayloadDepth, &value, error))
    {
        if (*error == "the top level is null")
            *error = "the top level is not an object";
        return false;
    }
    if (!value.IsDictionary())
    {
        *error = "the top level is not an object";
        return false;
    }
    if (const char* shapeError = CheckApsShape(value))
    {
        *error = shapeError;
        return false;
    }
    *payload = std::move(value);
    return true;
}
} // namespace social
