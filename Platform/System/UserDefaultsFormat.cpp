#include "Platform/System/UserDefaultsFormat.h"

#include <charconv>
#include <cstring>

namespace platform
{
namespace
{
const char kHeader[] = "VektuUserDefaults 1\n";
const char kEnd[] = "end ";

void AppendNumber(std::string* out, auto value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    out->append(buffer, result.ptr);
}

void AppendCounted(std::string* out, const std::string& bytes)
{
    AppendNumber(out, bytes.size());
    out->push_back(' ');
    out->append(bytes);
}

// Reads the file's parts front to back; the first thing that does not fit stops it.
class Reader
{
public:
    Reader(const std::string& text, UserDefaultsDamage* damage)
        : m_Text(text)
        , m_Damage(damage)
    {
    }

    bool AtEnd() const { return m_Position == m_Text.size(); }
    bool Fail(const char* problem)
    {
        m_Damage->problem = problem;
        m_Damage->offset = m_Position;
        return false;
    }
    bool Literal(const char* expected)
    {
        if (m_Text.compare(m_Position, std::strlen(expected), expected) != 0)
            return false;
        m_Position += std::strlen(expected);
        return true;
    }
    bool LookingAt(const char* expected) const
    {
        return m_Text.compare(m_Position, std::strlen(expected), expected) == 0;
    }
    char Next() { return AtEnd() ? '\0' : m_Text[m_Position++]; }

    // A number up to the given delimiter, which is consumed too.
    template <typename T>
    bool Number(char delimiter, T* value)
    {
        const size_t end = m_Text.find(delimiter, m_Position);
        if (end == std::string::npos || end == m_Position)
            return false;
        const char* first = m_Text.data() + m_Position;
        const char* last = m_Text.data() + end;
        const auto result = std::from_chars(first, last, *value);
        if (result.ec != std::errc() || result.ptr != last)
            return false;
        m_Position = end + 1;
        return true;
    }
    // A length, then a blank, then that many bytes of well-formed UTF-8.
    bool Counted(SystemString* text)
    {
        size_t length = 0;
        if (!Number(' ', &length) || length > m_Text.size() - m_Position)
            return false;
        if (!SystemString::FromUTF8(m_Text.data() + m_Position, length, text))
            return false;
        m_Position += length;
        return true;
    }

private:
    const std::string& m_Text;
    UserDefaultsDamage* m_Damage;
    size_t m_Position = 0;
};

bool ReadValue(Reader& reader, char type, UserDefaultsValue* value)
{
    switch (type)
    {
    case UserDefaultsValue::kInteger:
        value->type = UserDefaultsValue::kInteger;
        return reader.Number('\n', &value->integer);
    case UserDefaultsValue::kFloat:
        value->type = UserDefaultsValue::kFloat;
        return reader.Number('\n', &value->real);
    case UserDefaultsValue::kString:
        value->type = UserDefaultsValue::kString;
        return reader.Counted(&value->text) && reader.Literal("\n");
    default:
        return false;
    }
}

bool ReadRecord(Reader& reader, UserDefaultsDictionary* values)
{
    const char type = reader.Next();
    SystemString key;
    if (!reader.Literal(" ") || !reader.Counted(&key) || !reader.Literal(" "))
        return reader.Fail("a record's key is damaged");
    UserDefaultsValue value;
    if (!ReadValue(reader, type, &value))
        return reader.Fail("a record's type or value is damaged");
    if (!values->emplace(key, value).second)
        return reader.Fail("a key stands twice");
    return true;
}
} // namespace

std::string EncodeUserDefaults(const UserDefaultsDictionary& values)
{
    std::string out = kHeader;
    for (const auto& [key, value] : values)
    {
        out.push_back(static_cast<char>(value.type));
        out.push_back(' ');
        AppendCounted(&out, key.UTF8());
        out.push_back(' ');
        if (value.type == UserDefaultsValue::kInteger)
            AppendNumber(&out, value.integer);
        else if (value.type == UserDefaultsValue::kFloat)
            AppendNumber(&out, value.real);
        else
            AppendCounted(&out, value.text.UTF8());
        out.push_back('\n');
    }
    out.append(kEnd);
    AppendNumber(&out, values.size());
    out.push_back('\n');
    return out;
}

bool DecodeUserDefaults(const std::string& text, UserDefaultsDictionary* values,
                        UserDefaultsDamage* damage)
{
    values->clear();
    Reader reader(text, damage);
    if (!reader.Literal(kHeader))
        return reader.Fail("the header is missing");
    while (!reader.LookingAt(kEnd))
    {
        if (reader.AtEnd())
            return reader.Fail("the file ends before its last line");
        if (!ReadRecord(reader, values))
            return false;
    }
    reader.Literal(kEnd);
    size_t count = 0;
    if (!reader.Number('\n', &count))
        return reader.Fail("the last line is damaged");
    if (count != values->size())
        return reader.Fail("the record count does not match");
    if (!reader.AtEnd())
        return reader.Fail("text follows the last line");
    return true;
}
} // namespace platform
