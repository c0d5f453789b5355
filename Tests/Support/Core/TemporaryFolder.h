#pragma once

#include <string>

// A fresh folder under the system's temporary directory, deleted with everything in it when the
// object goes away.
class TemporaryFolder
{
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& Path() const { return m_Path; }
    // The folder joined with a relative name.
    std::string operator/(const std::string& name) const { return m_Path + "/" + name; }

private:
    std::string m_Path;
};

// Writes text to a file, creating or emptying it; fails the running test when it cannot.
void WriteTextFile(const std::string& path, const std::string& text);
