#include "Platform/Social/PropertyList.h"

#include <cmath>

namespace social
{
namespace
{
// A real number's integer part, held to the 64-bit range (a cast out of range is undefined).
int64_t SaturatingInteger(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 9223372036854775807.0)
        return INT64_MAX;
    if (value <= -9223372036854775808.0)
        return INT64_MIN;
    return static_cast<int64_t>(value);
}
} // namespace

PropertyList::PropertyList()
    : m_Kind(Kind::kDictionary)
{
}

PropertyList PropertyList::MakeArray()
{
    return PropertyList(Kind::kArray);
}

PropertyList PropertyList::MakeString(std::string text)
{
    PropertyList value(Kind::kString);
    value.m_Text = std::move(text);
    return value;
}

PropertyList PropertyList::MakeDate(double secondsSinceReferenceDate)
{
    PropertyList value(Kind::kDate);
    value.m_Real = secondsSinceReferenceDate;
    return value;
}

PropertyList PropertyList::MakeNumber(std::string kindCode, int64_t integer, double real)
{
    PropertyList value(Kind::kNumber);
    value.m_Text = std::move(kindCode);
    value.m_Integer = integer;
    value.m_Real = real;
    return value;
}

PropertyList PropertyList::MakeBool(bool value)
{
    return MakeNumber("c", value ? 1 : 0, value ? 1.0 : 0.0);
}

PropertyList PropertyList::MakeInt32(int32_t value)
{
    return MakeNumber("i", value, value);
}

PropertyList PropertyList::MakeInt64(int64_t value)
{
    return MakeNumber("q", value, static_cast<double>(value));
}

PropertyList PropertyList::MakeFloat(float value)
{
    return MakeNumber("f", SaturatingInteger(value), value);
}

PropertyList PropertyList::MakeDouble(double value)
{
    return MakeNumber("d", SaturatingInteger(value), value);
}

PropertyList PropertyList::MakeData(std::vector<uint8_t> bytes)
{
    PropertyList value(Kind::kData);
    value.m_Bytes = std::move(bytes);
    return value;
}

bool PropertyList::IsIntegerNumber() const
{
    return m_Kind == Kind::kNumber && (m_Text == "i" || m_Text == "q");
}

const PropertyList* PropertyList::Find(const std::string& key) const
{
    for (const Entry& entry : m_Entries)
        if (entry.first == key)
            return &entry.second;
    return nullptr;
}

void PropertyList::Set(const std::string& key, PropertyList value)
{
    for (Entry& entry : m_Entries)
        if (entry.first == key)
        {
            entry.second = std::move(value);
            return;
        }
    m_Entries.emplace_back(key, std::move(value));
}

bool PropertyList::operator==(const PropertyList& other) const
{
    return m_Kind == other.m_Kind && m_Entries == other.m_Entries &&
           m_Elements == other.m_Elements && m_Text == other.m_Text &&
           m_Integer == other.m_Integer && m_Real == other.m_Real && m_Bytes == other.m_Bytes;
}
} // namespace social
