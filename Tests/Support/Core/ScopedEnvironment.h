#pragma once

#include <string>

// Sets (or, with a null value, unsets) an environment variable for the life of the object and
// restores what it was afterwards.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* name, const char* value);
    ScopedEnvironment(const char* name, const std::string& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* m_Name;
    bool m_HadValue;
    std::string m_Previous;
};
