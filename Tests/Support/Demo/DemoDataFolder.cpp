/*
 * Locates the built demo data and makes a Data folder for a test bundle by running the data
 * builder on a description.
 */
#include "Tests/Support/Demo/DemoDataFolder.h"

#include "Tests/Support/Core/PlayerRun.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

std::string BuiltDemoDataFolder()
{
    return std::filesystem::absolute(GetBuildFolderForTests() + "/bin/Data");
}

void BuildDataFolderForTests(const TemporaryFolder& bundle, const std::string& fileName,
                             const std::string& description)
{
    // Fails when the bundle already has a Data folder; a failed ASSERT leaves only this function.
    ASSERT_EQ(mkdir((bundle / "Data").c_str(), 0755), 0);
    ASSERT_EQ(
        symlink((BuiltDemoDataFolder() + "/Managed").c_str(), (bundle / "Data/Managed").c_str()),
        0);
    const std::string path = bundle / fileName;
    // The temporary stream closes at the end of the statement, so the builder reads a complete
    // file.
    std::ofstream(path) << description;
    const std::string command = GetBuildFolderForTests() + "/tools/vektu-databuilder " + path +
                                " " + (bundle / "Data") + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
}
