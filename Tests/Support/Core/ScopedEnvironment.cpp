/*
 * Saves a variable on construction, changes it, and puts it back on destruction; nested objects
 * for one name must end in reverse order.
 */
#include "Tests/Support/Core/ScopedEnvironment.h"

#include <cstdlib>

ScopedEnvironment::ScopedEnvironment(const char* name, const char* value)
    : m_Name(name)
{
    const char* previous = std::getenv(name);
    // Kept apart from the value, so a variable that was set but empty is not unset later.
    m_HadValue = previous != nullptr;
    if (m_HadValue)
        m_Previous = previous;
    if (value != nullptr)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

ScopedEnvironment::ScopedEnvironment(const char* name, const std::string& value)
    : ScopedEnvironment(name, value.c_str())
{
}

ScopedEnvironment::~ScopedEnvironment()
{
    if (m_HadValue)
        setenv(m_Name, m_Previous.c_str(), 1);
    else
        unsetenv(m_Name);
}
