/*
 * Resolves the source and build folders from the environment or from compiled-in paths, and reads
 * source files relative to the former.
 */
#include "Tests/Support/Core/TestFolders.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace
{
std::string FolderFromEnvironment(const char* name, const char* compiledIn)
{
    const char* folder = std::getenv(name);
    // A variable that is set but empty counts as unset, so paths never start from an empty folder
    // name.
    return folder != nullptr && *folder != '\0' ? folder : compiledIn;
}
} // namespace

std::string GetSourceFolderForTests()
{
    return FolderFromEnvironment("VEKTU_SOURCE_DIR", VEKTU_TEST_SOURCE_DIR);
}

std::string GetBuildFolderForTests()
{
    return FolderFromEnvironment("VEKTU_BUILD_DIR", VEKTU_TEST_BUILD_DIR);
}

std::string ReadSourceFileForTests(const std::string& path)
{
    std::ifstream in(GetSourceFolderForTests() + "/" + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
