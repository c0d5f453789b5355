/*
 * Creates a uniquely named folder for a test and deletes it on destruction, and writes fixture
 * files byte for byte.
 */
#include "Tests/Support/Core/TemporaryFolder.h"

#include "Runtime/File/FileSystem.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

TemporaryFolder::TemporaryFolder()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/vektu-test-XXXXXX";
    // mkdtemp replaces the X characters in place, so the pattern holds the real path afterwards
    // and can be kept as m_Path.
    if (mkdtemp(pattern.data()) == nullptr)
        ADD_FAILURE() << "cannot create a temporary folder from " << pattern;
    m_Path = pattern;
}

TemporaryFolder::~TemporaryFolder()
{
    DeleteFileOrDirectory(m_Path);
}

void WriteTextFile(const std::string& path, const std::string& text)
{
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    ASSERT_EQ(fwrite(text.data(), 1, text.size(), file), text.size());
    fclose(file);
}
