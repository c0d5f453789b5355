#pragma once

#include "Platform/System/SystemString.h"

#include <cstdint>
#include <map>

namespace platform
{
// One value of the user defaults: an integer number, a float number or a string. Numbers carry the
// phone system's type encoding of their kind ('i' a 32-bit int, 'f' a float), so readers can apply
// its rules for which getter accepts which number.
struct UserDefaultsValue
{
    enum Type : char
    {
        kInteger = 'i',
        kFloat = 'f',
        kString = 's',
    };

    static UserDefaultsValue Integer(int32_t value)
    {
        UserDefaultsValue result;
        result.type = kInteger;
        result.integer = value;
        return result;
    }
    static UserDefaultsValue Float(float value)
    {
        UserDefaultsValue result;
        result.type = kFloat;
        result.real = value;
        return result;
    }
    static UserDefaultsValue String(const SystemString& value)
    {
        UserDefaultsValue result;
        result.type = kString;
        result.text = value;
        return result;
    }

    bool IsNumber() const { return type != kString; }
    // The number's type encoding ("i" or "f"); meaningful for numbers only.
    char GetNumberTypeEncoding() const { return static_cast<char>(type); }

    Type type = kInteger;
    int32_t integer = 0;
    float real = 0.0f;
    SystemString text;
};

// The values by key, in key order.
typedef std::map<SystemString, UserDefaultsValue> UserDefaultsDictionary;
} // namespace platform
