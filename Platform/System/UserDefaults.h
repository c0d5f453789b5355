#pragma once

#include "Platform/System/UserDefaultsValue.h"

#include <mutex>
#include <string>
#include <vector>

namespace platform
{
// The application's user defaults: typed values under string keys, kept in memory and in one file
// (UserDefaultsFormat.h). The file is read when the store is made; changes stay in memory until
// Synchronize writes them out atomically (AtomicFile.h), so the file always holds the last
// synchronized state whole. A missing file is an empty store. A damaged one never stops the
// program: the damage is logged, the records before it are kept, and the file is replaced with
// them at once. Thread-safe.
class UserDefaults
{
public:
    // The file's name in the persistent data folder.
    static const char kFileName[];

    // A store over the file at path; an empty path keeps the values in memory only.
    explicit UserDefaults(const std::string& path);
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // The process's store, made on first use over kFileName in the persistent data folder
    // (Folders.h: $XDG_DATA_HOME/vektu, so tests can move it).
    static UserDefaults& GetStandard();

    const std::string& GetPath() const { return m_Path; }

    // False when the key has no value.
    bool GetValue(const SystemString& key, UserDefaultsValue* value) const;
    // Replaces whatever the key held, of any type.
    void SetValue(const SystemString& key, const UserDefaultsValue& value);
    void RemoveValue(const SystemString& key);
    // Every key, in key order.
    std::vector<SystemString> GetKeys() const;

    // Writes the values out when they changed since the file was read or last written. False,
    // with the reason logged, when that fails; the changes are then kept for the next try.
    bool Synchronize();

private:
    void Load();
    bool WriteLocked();

    const std::string m_Path;
    mutable std::mutex m_Mutex;
    UserDefaultsDictionary m_Values;
    bool m_Changed = false;
};
} // namespace platform
