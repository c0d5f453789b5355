#include "Platform/System/UserDefaults.h"

#include "Platform/System/AtomicFile.h"
#include "Platform/System/Folders.h"
#include "Platform/System/UserDefaultsFormat.h"
#include "Runtime/File/File.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace platform
{
const char UserDefaults::kFileName[] = "UserDefaults";

UserDefaults::UserDefaults(const std::string& path)
    : m_Path(path)
{
    Load();
}

UserDefaults& UserDefaults::GetStandard()
{
    // Never destroyed: late callers during shut-down still find it.
    static UserDefaults* standard = []
    {
        const std::string folder = GetUserDataFolder();
        return new UserDefaults(folder.empty() ? std::string() : folder + "/" + kFileName);
    }();
    return *standard;
}

void UserDefaults::Load()
{
    struct stat status;
    if (m_Path.empty() || (stat(m_Path.c_str(), &status) != 0 && errno == ENOENT))
        return;
    std::string text;
    if (!ReadStringFromFile(&text, m_Path))
    {
        ErrorString("Could not read the user defaults '" + m_Path + "': " + std::strerror(errno) +
                    "; starting without them");
        return;
    }
    UserDefaultsDamage damage;
    if (DecodeUserDefaults(text, &m_Values, &damage))
        return;
    ErrorString("The user defaults file '" + m_Path + "' is damaged (" + damage.problem +
                " at byte " + std::to_string(damage.offset) + "); keeping the " +
                std::to_string(m_Values.size()) + " values before the damage and replacing it");
    m_Changed = true;
    WriteLocked();
}

bool UserDefaults::GetValue(const SystemString& key, UserDefaultsValue* value) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const auto found = m_Values.find(key);
    if (found == m_Values.end())
        return false;
    *value = found->second;
    return true;
}

void UserDefaults::SetValue(const SystemString& key, const UserDefaultsValue& value)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Values[key] = value;
    m_Changed = true;
}

void UserDefaults::RemoveValue(const SystemString& key)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Values.erase(key) != 0)
        m_Changed = true;
}

std::vector<SystemString> UserDefaults::GetKeys() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::vector<SystemString> keys;
    keys.reserve(m_Values.size());
    for (const auto& entry : m_Values)
        keys.push_back(entry.first);
    return keys;
}

bool UserDefaults::Synchronize()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return WriteLocked();
}

bool UserDefaults::WriteLocked()
{
    if (!m_Changed)
        return true;
    if (m_Path.empty())
    {
        ErrorString("The user defaults cannot be written: there is no persistent data folder");
        return false;
    }
    if (!WriteFileAtomically(m_Path, EncodeUserDefaults(m_Values)))
        return false;
    m_Changed = false;
    return true;
}
} // namespace platform
