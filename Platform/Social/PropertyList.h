#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace social
{
// A property-list value, what notification records hold of their payloads and user info: a
// dictionary (string keys in insertion order, each once), an array, a UTF-8 string, a date
// (seconds since 2001-01-01 00:00:00 UTC), a number with its one-character kind ('c' bool,
// 'i' 32-bit, 'q' 64-bit, 'f' float, 'd' double) or bytes of data.
class PropertyList
{
public:
    enum class Kind
    {
        kDictionary,
        kArray,
        kString,
        kDate,
        kNumber,
        kData
    };
    using Entry = std::pair<std::string, PropertyList>;

    PropertyList(); // an empty dictionary
    static PropertyList MakeArray();
    static PropertyList MakeString(std::string text);
    static PropertyList MakeDate(double secondsSinceReferenceDate);
    static PropertyList MakeBool(bool value);
    static PropertyList MakeInt32(int32_t value);
    static PropertyList MakeInt64(int64_t value);
    static PropertyList MakeFloat(float value);
    static PropertyList MakeDouble(double value);
    // A number of any kind code; codes outside the table are kept and read back as they came.
    static PropertyList MakeNumber(std::string kindCode, int64_t integer, double real);
    static PropertyList MakeData(std::vector<uint8_t> bytes);

    Kind GetKind() const { return m_Kind; }
    bool IsDictionary() const { return m_Kind == Kind::kDictionary; }
    bool IsArray() const { return m_Kind == Kind::kArray; }
    bool IsString() const { return m_Kind == Kind::kString; }
    bool IsNumber() const { return m_Kind == Kind::kNumber; }
    bool IsIntegerNumber() const;

    // Dictionary: entries in order; Set replaces the value of a key already there.
    const std::vector<Entry>& GetEntries() const { return m_Entries; }
    const PropertyList* Find(const std::string& key) const;
    void Set(const std::string& key, PropertyList value);

    // Array.
    const std::vector<PropertyList>& GetElements() const { return m_Elements; }
    void Append(PropertyList value) { m_Elements.push_back(std::move(value)); }

    const std::string& GetString() const { return m_Text; }
    double GetDate() const { return m_Real; }
    const std::string& GetNumberKind() const { return m_Text; }
    int64_t GetInteger() const { return m_Integer; }
    double GetReal() const { return m_Real; }
    const std::vector<uint8_t>& GetData() const { return m_Bytes; }

    bool operator==(const PropertyList& other) const;

private:
    explicit PropertyList(Kind kind)
        : m_Kind(kind)
    {
    }

    Kind m_Kind;
    std::vector<Entry> m_Entries;
    std::vector<PropertyList> m_Elements;
    std::string m_Text; // the string, or the number's kind code
    int64_t m_Integer = 0;
    double m_Real = 0.0; // the date, or a real number
    std::vector<uint8_t> m_Bytes;
};
} // namespace social
