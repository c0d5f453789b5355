/*
 * Checks where the application, data, persistent and cache folders lie, and how many processors
 * are reported. The folder tests override environment variables for the length of a scope and
 * compare the resulting paths, including relative values and a folder that cannot be made. The
 * processor tests compare the count with the affinity mask of the calling thread.
 */
#include "Platform/System/Folders.h"
#include "PlatformDependent/zIzedoRadiru/SystemInfo.h"
#include "Runtime/File/ApplicationFolders.h"
#include "Runtime/File/FileSystem.h"
#include "Tests/Support/Core/ScopedEnvironment.h"
#include "Tests/Support/Core/TemporaryFolder.h"

#include <climits>
#include <gtest/gtest.h>
#include <sched.h>
#include <thread>
#include <unistd.h>

namespace
{
TEST(ApplicationFolders, DataFolderLiesInTheApplicationFolder)
{
    const std::string application = GetApplicationFolder();
    ASSERT_FALSE(application.empty());
    EXPECT_EQ(GetAppDataPath(), application + "/Data");
    EXPECT_EQ(GetStreamingAssetsPath(), application + "/Data/Raw");
}

TEST(ApplicationFolders, RelativeApplicationFolderIsTakenFromTheWorkingFolder)
{
    char workingFolder[PATH_MAX];
    ASSERT_NE(getcwd(workingFolder, sizeof(workingFolder)), nullptr);
    {
        // The inner block ends this override before the same variable is set again below.
        ScopedEnvironment bundle("VEKTU_APP_FOLDER", "Bundle/Inner");
        EXPECT_EQ(platform::GetApplicationFolder(), std::string(workingFolder) + "/Bundle/Inner");
    }
    ScopedEnvironment bundle("VEKTU_APP_FOLDER", "/absolute/Bundle");
    EXPECT_EQ(platform::GetApplicationFolder(), "/absolute/Bundle");
}

TEST(ApplicationFolders, PersistentAndCacheFoldersFollowXdgAndAreCreated)
{
    // Declared before the overrides, so it is destroyed after them.
    TemporaryFolder folder;
    ScopedEnvironment data("XDG_DATA_HOME", folder / "share");
    ScopedEnvironment cache("XDG_CACHE_HOME", folder / "cache");
    EXPECT_EQ(GetPersistentDataPathApplicationSpecific(), folder / "share/vektu");
    EXPECT_TRUE(IsDirectoryCreated(folder / "share/vektu"));
    EXPECT_EQ(GetTemporaryCachePathApplicationSpecific(), folder / "cache/vektu");
    EXPECT_TRUE(IsDirectoryCreated(folder / "cache/vektu"));
    EXPECT_EQ(GetApplicationSpecificDataPathAppendix(true), "");
}

TEST(ApplicationFolders, FolderThatCannotBeCreatedIsEmpty)
{
    TemporaryFolder folder;
    WriteTextFile(folder / "file", "");
    // A plain file stands where a parent folder is needed, so creation fails whatever the user's
    // permissions are.
    ScopedEnvironment data("XDG_DATA_HOME", folder / "file");
    EXPECT_EQ(GetPersistentDataPathApplicationSpecific(), "");
}

TEST(ApplicationFolders, RelativeXdgValueFallsBackToHome)
{
    TemporaryFolder folder;
    // The fallback is led into the temporary folder, away from the real home folder.
    ScopedEnvironment home("HOME", folder.Path());
    ScopedEnvironment data("XDG_DATA_HOME", "relative/path");
    EXPECT_EQ(systeminfo::GetPersistentDataPath(), folder / ".local/share/vektu");
}

TEST(SystemInfo, ProcessorCountIsPositive)
{
    EXPECT_GE(systeminfo::GetProcessorCount(), 1);
}

// A process confined to some processors counts only those (the scheduler sizes its workers by it).
TEST(SystemInfo, ProcessorCountIsTheProcessorsAllowed)
{
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof(allowed), &allowed), 0);
    int first = 0;
    // Processor 0 may itself be outside the mask, so the lowest allowed one is searched for.
    while (!CPU_ISSET(first, &allowed))
        ++first;
    // Passing 0 to sched_setaffinity changes the calling thread only. A thread of its own
    // therefore keeps the test's mask intact for the last check.
    std::thread confined(
        [&]
        {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(first, &one);
            ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
            EXPECT_EQ(systeminfo::GetProcessorCount(), 1);
        });
    confined.join();
    EXPECT_EQ(systeminfo::GetProcessorCount(), CPU_COUNT(&allowed));
}
} // namespace
