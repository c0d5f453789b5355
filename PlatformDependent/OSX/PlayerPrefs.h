#pragma once

#include <string>

// The player preferences: integers, floats and strings under UTF-8 keys that outlive the run,
// kept in the system's user defaults (Platform/System/UserDefaults.h, the standard store). Every
// call asks the store; nothing is cached here. A key holds one value, and writing another type
// under it replaces it; a value is read back only by the getter of its own type, so an integer
// read as a float, or a float as an integer, gives the default. Setters always succeed. The app
// shell calls Sync when the player pauses or resumes and at its clean-up; scripts through
// PlayerPrefs.Save. Main thread.
class PlayerPrefs
{
public:
    static bool SetInt(const std::string& key, int value);
    static bool SetFloat(const std::string& key, float value);
    static bool SetString(const std::string& key, const std::string& value);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static std::string GetString(const std::string& key,
                                 const std::string& defaultValue = std::string());
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes the changes out now.
    static void Sync();
};
