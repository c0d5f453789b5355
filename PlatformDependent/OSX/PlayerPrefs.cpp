/*
 * Keeps integer, float and string preferences in the system's standard user defaults. The three
 * types share one set of keys, so each getter checks the type of what it finds and falls back to
 * the caller's default for a missing key or another type. Numbers are not converted between
 * integer and float.
 */
#include "PlatformDependent/OSX/PlayerPrefs.h"

#include "Platform/System/UserDefaults.h"
#include "PlatformDependent/OSX/StringConversions.h"

#include <cstring>

namespace
{
// The phone system's type encodings of its integer numbers: signed and unsigned char, int,
// short, long and long long.
const char kIntegerEncodings[] = "cCiIsSlLqQ";

platform::UserDefaults& Defaults()
{
    return platform::UserDefaults::GetStandard();
}

bool LookUp(const std::string& key, platform::UserDefaultsValue* value)
{
    return Defaults().GetValue(MakeNSString(key), value);
}
} // namespace

bool PlayerPrefs::SetInt(const std::string& key, int value)
{
    Defaults().SetValue(MakeNSString(key), platform::UserDefaultsValue::Integer(value));
    return true;
}

bool PlayerPrefs::SetFloat(const std::string& key, float value)
{
    Defaults().SetValue(MakeNSString(key), platform::UserDefaultsValue::Float(value));
    return true;
}

bool PlayerPrefs::SetString(const std::string& key, const std::string& value)
{
    Defaults().SetValue(MakeNSString(key),
                        platform::UserDefaultsValue::String(MakeNSString(value)));
    return true;
}

// The encoding decides, not the value: a number stored as 'f' is not in the list, so 3.0 gives the
// default and not 3.
int PlayerPrefs::GetInt(const std::string& key, int defaultValue)
{
    platform::UserDefaultsValue value;
    if (!LookUp(key, &value) || !value.IsNumber() ||
        std::strchr(kIntegerEncodings, value.GetNumberTypeEncoding()) == nullptr)
        return defaultValue;
    return value.integer;
}

// Accepts float and double encodings; an integer 2 gives the default, not 2.0.
float PlayerPrefs::GetFloat(const std::string& key, float defaultValue)
{
    platform::UserDefaultsValue value;
    if (!LookUp(key, &value) || !value.IsNumber())
        return defaultValue;
    const char encoding = value.GetNumberTypeEncoding();
    return encoding == 'f' || encoding == 'd' ? value.real : defaultValue;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue)
{
    platform::UserDefaultsValue value;
    if (!LookUp(key, &value) || value.type != platform::UserDefaultsValue::kString)
        return defaultValue;
    return MakeString(&value.text);
}

// True for a value of any type, so a getter can still return its default for this key.
bool PlayerPrefs::HasKey(const std::string& key)
{
    platform::UserDefaultsValue value;
    return LookUp(key, &value);
}

void PlayerPrefs::DeleteKey(const std::string& key)
{
    Defaults().RemoveValue(MakeNSString(key));
}

// Goes by the keys the defaults report, not by a record of those set here, so entries written by
// other code are removed too if they are listed.
void PlayerPrefs::DeleteAll()
{
    for (const platform::SystemString& key : Defaults().GetKeys())
        Defaults().RemoveValue(key);
}

void PlayerPrefs::Sync()
{
    Defaults().Synchronize();
}
