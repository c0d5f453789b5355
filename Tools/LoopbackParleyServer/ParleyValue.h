#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// One dynamically typed value of the realtime protocol, as the server holds it: the wire type code
// decides which fields carry the value. Containers keep their elements in wire order; a hashtable
// or a typed dictionary keeps its entries as key, value, key, value, ... in `items`. Values compare
// by code and content, so a byte 5 and an integer 5 are different keys.
struct ParleyValue
{
    uint8_t code = '*';
    // 'b', 'o', 'k', 'i', 'l'; the operation or event code of 'q', 'p', 'e'.
    int64_t integer = 0;
    // 'f' and 'd'.
    double real = 0;
    // 's'; the debug message of 'p' (absent when null).
    std::optional<std::string> text;
    // 'a'.
    std::vector<std::string> strings;
    // 'n'.
    std::vector<int32_t> integers;
    // 'x', and the payload of 'c'.
    std::vector<uint8_t> bytes;
    // 'h', 'D', 'v', 'z', 'y' elements; the parameter table of 'q', 'p', 'e' as byte keys and
    // values, alternating.
    std::vector<ParleyValue> items;
    // 'D': declared key kind ('\0' for any); 'v' and 'y': element code; 'c': custom code.
    uint8_t keyCode = 0;
    // 'D': declared value kind ('\0' for any).
    uint8_t valueCode = 0;
    // 'p': return code.
    int16_t returnCode = 0;

    bool operator==(const ParleyValue& other) const;

    static ParleyValue Null() { return ParleyValue(); }
    static ParleyValue Byte(uint8_t value);
    static ParleyValue Boolean(bool value);
    static ParleyValue Short(int16_t value);
    static ParleyValue Integer(int32_t value);
    static ParleyValue Long(int64_t value);
    static ParleyValue Float(float value);
    static ParleyValue Double(double value);
    static ParleyValue String(const std::string& value);
    static ParleyValue ByteArray(std::vector<uint8_t> value);
    static ParleyValue IntegerArray(std::vector<int32_t> value);
    static ParleyValue StringArray(std::vector<std::string> value);
    static ParleyValue Hashtable();
    static ParleyValue Dictionary(uint8_t keyCode, uint8_t valueCode);
    static ParleyValue ObjectArray(std::vector<ParleyValue> elements);

    bool IsNull() const { return code == '*'; }
    bool IsInteger() const { return code == 'i'; }
    bool IsTable() const { return code == 'h'; }

    // Hashtable and dictionary entries: the value under a key, or null when absent.
    const ParleyValue* Find(const ParleyValue& key) const;
    // Replaces the entry of the key or appends one.
    void Set(const ParleyValue& key, const ParleyValue& value);
    // Removes the entry of the key; false when there was none.
    bool Remove(const ParleyValue& key);
    size_t EntryCount() const { return items.size() / 2; }
};

// A byte-keyed parameter table in wire order; a later entry with the same key replaces the earlier.
class ParleyParameters
{
public:
    const ParleyValue* Find(uint8_t key) const;
    void Set(uint8_t key, const ParleyValue& value);
    const std::vector<std::pair<uint8_t, ParleyValue>>& Entries() const { return m_Entries; }
    size_t Count() const { return m_Entries.size(); }

    // Typed look-ups for the server's handlers: null when absent or of another kind.
    const std::string* FindString(uint8_t key) const;
    const ParleyValue* FindTable(uint8_t key) const;
    std::optional<int32_t> FindInteger(uint8_t key) const;
    std::optional<uint8_t> FindByte(uint8_t key) const;
    std::optional<bool> FindBoolean(uint8_t key) const;

private:
    std::vector<std::pair<uint8_t, ParleyValue>> m_Entries;
};

struct ParleyOperationRequest
{
    uint8_t code = 0;
    ParleyParameters parameters;
};

struct ParleyOperationResponse
{
    uint8_t code = 0;
    int16_t returnCode = 0;
    std::optional<std::string> debugMessage;
    ParleyParameters parameters;
};

struct ParleyEvent
{
    uint8_t code = 0;
    ParleyParameters parameters;
};
