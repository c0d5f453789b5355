/*
 * Builds typed values, compares them and looks them up in tables. Each factory starts from a
 * default value and fills only the code and the fields that code uses, which comparison relies on
 * because it tests all the fields. Tables are searched from the front, through alternating keys
 * and values or through key and value pairs, so an entry keeps its place when its value is
 * replaced. The typed look-ups go through Find and then test the code, never converting between
 * kinds. Returned pointers lead into the table's own storage and hold only until the table
 * changes.
 */
#include "Tools/LoopbackParleyServer/ParleyValue.h"

// Fields the code does not use are compared too, so they must stay at their defaults for two equal
// values to match. Order counts: hashtables with the same entries added in a different order are
// unequal.
bool ParleyValue::operator==(const ParleyValue& other) const
{
    return code == other.code && integer == other.integer && real == other.real &&
           text == other.text && strings == other.strings && integers == other.integers &&
           bytes == other.bytes && items == other.items && keyCode == other.keyCode &&
           valueCode == other.valueCode && returnCode == other.returnCode;
}

ParleyValue ParleyValue::Byte(uint8_t value)
{
    ParleyValue result;
    result.code = 'b';
    result.integer = value;
    return result;
}

ParleyValue ParleyValue::Boolean(bool value)
{
    ParleyValue result;
    result.code = 'o';
    result.integer = value ? 1 : 0;
    return result;
}

ParleyValue ParleyValue::Short(int16_t value)
{
    ParleyValue result;
    result.code = 'k';
    result.integer = value;
    return result;
}

ParleyValue ParleyValue::Integer(int32_t value)
{
    ParleyValue result;
    result.code = 'i';
    result.integer = value;
    return result;
}

ParleyValue ParleyValue::Long(int64_t value)
{
    ParleyValue result;
    result.code = 'l';
    result.integer = value;
    return result;
}

ParleyValue ParleyValue::Float(float value)
{
    ParleyValue result;
    result.code = 'f';
    // Widening to double is exact, so the writer gets the same float back when it narrows `real`
    // again.
    result.real = value;
    return result;
}

ParleyValue ParleyValue::Double(double value)
{
    ParleyValue result;
    result.code = 'd';
    result.real = value;
    return result;
}

ParleyValue ParleyValue::String(const std::string& value)
{
    ParleyValue result;
    result.code = 's';
    result.text = value;
    return result;
}

ParleyValue ParleyValue::ByteArray(std::vector<uint8_t> value)
{
    ParleyValue result;
    result.code = 'x';
    result.bytes = std::move(value);
    return result;
}

ParleyValue ParleyValue::IntegerArray(std::vector<int32_t> value)
{
    ParleyValue result;
    result.code = 'n';
    result.integers = std::move(value);
    return result;
}

ParleyValue ParleyValue::StringArray(std::vector<std::string> value)
{
    ParleyValue result;
    result.code = 'a';
    result.strings = std::move(value);
    return result;
}

ParleyValue ParleyValue::Hashtable()
{
    ParleyValue result;
    result.code = 'h';
    return result;
}

// A code of 0 leaves that side undeclared, and each such key or value is then written with its own
// type code.
ParleyValue ParleyValue::Dictionary(uint8_t keyCode, uint8_t valueCode)
{
    ParleyValue result;
    result.code = 'D';
    result.keyCode = keyCode;
    result.valueCode = valueCode;
    return result;
}

ParleyValue ParleyValue::ObjectArray(std::vector<ParleyValue> elements)
{
    ParleyValue result;
    result.code = 'z';
    result.items = std::move(elements);
    return result;
}

const ParleyValue* ParleyValue::Find(const ParleyValue& key) const
{
    // Testing i + 1 keeps the value's index in range and also copes with an empty list, where
    // size() - 1 would wrap around.
    for (size_t i = 0; i + 1 < items.size(); i += 2)
    {
        if (items[i] == key)
            return &items[i + 1];
    }
    return nullptr;
}

void ParleyValue::Set(const ParleyValue& key, const ParleyValue& value)
{
    for (size_t i = 0; i + 1 < items.size(); i += 2)
    {
        if (items[i] == key)
        {
            items[i + 1] = value;
            return;
        }
    }
    items.push_back(key);
    items.push_back(value);
}

bool ParleyValue::Remove(const ParleyValue& key)
{
    for (size_t i = 0; i + 1 < items.size(); i += 2)
    {
        if (items[i] == key)
        {
            // Key and value go together; removing one alone would shift every later pair and turn
            // values into keys.
            items.erase(items.begin() + i, items.begin() + i + 2);
            return true;
        }
    }
    return false;
}

const ParleyValue* ParleyParameters::Find(uint8_t key) const
{
    for (const auto& entry : m_Entries)
    {
        if (entry.first == key)
            return &entry.second;
    }
    return nullptr;
}

void ParleyParameters::Set(uint8_t key, const ParleyValue& value)
{
    for (auto& entry : m_Entries)
    {
        if (entry.first == key)
        {
            entry.second = value;
            return;
        }
    }
    m_Entries.emplace_back(key, value);
}

const std::string* ParleyParameters::FindString(uint8_t key) const
{
    const ParleyValue* value = Find(key);
    // Code 's' must come with a present text, as String() and the wire reader set it; the pointer
    // leads to the stored string, not to a copy.
    return value != nullptr && value->code == 's' ? &*value->text : nullptr;
}

const ParleyValue* ParleyParameters::FindTable(uint8_t key) const
{
    const ParleyValue* value = Find(key);
    return value != nullptr && value->code == 'h' ? value : nullptr;
}

// Only code 'i' matches: a value stored as a byte or a short gives nullopt even though its number
// would fit. The cast loses nothing for values made by Integer() or read from the wire.
std::optional<int32_t> ParleyParameters::FindInteger(uint8_t key) const
{
    const ParleyValue* value = Find(key);
    if (value == nullptr || value->code != 'i')
        return std::nullopt;
    return static_cast<int32_t>(value->integer);
}

std::optional<uint8_t> ParleyParameters::FindByte(uint8_t key) const
{
    const ParleyValue* value = Find(key);
    if (value == nullptr || value->code != 'b')
        return std::nullopt;
    return static_cast<uint8_t>(value->integer);
}

std::optional<bool> ParleyParameters::FindBoolean(uint8_t key) const
{
    const ParleyValue* value = Find(key);
    if (value == nullptr || value->code != 'o')
        return std::nullopt;
    return value->integer != 0;
}
