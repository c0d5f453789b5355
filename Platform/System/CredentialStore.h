#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace platform
{
enum
{
    kCredentialKeySize = 32
};
using CredentialKey = std::array<uint8_t, kCredentialKeySize>;
using CredentialValues = std::map<std::string, std::string>;

// The sealed form of a credentials file: a header, then one record per value, each sealed with
// AES-256-GCM under the install's key with the value's name as associated data, so that a value
// moved under another name fails its tag as a damaged one does.
std::string EncodeCredentials(const CredentialValues& values, const CredentialKey& key);
// Opens what it can of a file into values. False when anything was dropped: a foreign header, a
// truncated or oversized record, or a value that fails its tag; problem then says what first.
bool DecodeCredentials(const std::string& file, const CredentialKey& key, CredentialValues* values,
                       std::string* problem);

// Secrets the player keeps between runs (the account password), never in clear on disk: the
// values live in the file kFileName of the persistent data folder, each sealed under a 32-byte key
// drawn from the system's random source on the first write and kept in kKeyFileName of the
// configuration folder, apart from the data. Both files are the owner's only (0600); one found
// readable by others is set back with a warning. A damaged or foreign file, a value that fails its
// tag or a missing key loses only the values it cannot open, with one warning naming the file;
// the store works on. Every change is written out at once. Thread-safe.
class CredentialStore
{
public:
    static const char kFileName[];
    static const char kKeyFileName[];

    // A store over the two files; an empty path keeps the values in memory only.
    CredentialStore(const std::string& storePath, const std::string& keyPath);
    CredentialStore(const CredentialStore&) = delete;
    CredentialStore& operator=(const CredentialStore&) = delete;

    // The process's store: $XDG_DATA_HOME/vektu/Credentials under $XDG_CONFIG_HOME/vektu's key.
    static CredentialStore& GetStandard();

    // False when the name has no value.
    bool GetString(const std::string& name, std::string* value) const;
    // False, with the reason logged, when the value could not be written out; it is kept in
    // memory for the run.
    bool SetString(const std::string& name, const std::string& value);
    bool HasKey(const std::string& name) const;
    void DeleteKey(const std::string& name);
    void DeleteAll();

private:
    void Load();
    bool LoadKey(bool createMissing);
    bool WriteLocked();

    const std::string m_StorePath;
    const std::string m_KeyPath;
    mutable std::mutex m_Mutex;
    CredentialValues m_Values;
    CredentialKey m_Key{};
    bool m_HasKey = false;
};
} // namespace platform
