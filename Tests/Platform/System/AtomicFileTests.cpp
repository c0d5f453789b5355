/*
 * Checks that a file is replaced as a whole or not at all. A write first fills a temporary file
 * beside the target and then renames it over the target, so the tests block the temporary path,
 * stop between the two steps, or kill a writer in the middle of its work. Each time the target
 * must still hold one complete version.
 */
#include "Platform/System/AtomicFile.h"
#include "Runtime/File/File.h"
#include "Runtime/File/FileSystem.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Core/TemporaryFolder.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using namespace platform;

std::string ReadText(const std::string& path)
{
    std::string text;
    EXPECT_TRUE(ReadStringFromFile(&text, path)) << path;
    return text;
}

TEST(AtomicFile, ReplacesTheContentsAndCreatesTheFolder)
{
    TemporaryFolder folder;
    const std::string path = folder / "nested/folder/settings";
    ASSERT_TRUE(WriteFileAtomically(path, "first"));
    ASSERT_TRUE(WriteFileAtomically(path, "second, longer"));
    EXPECT_EQ(ReadText(path), "second, longer");
    EXPECT_FALSE(IsFileCreated(GetAtomicTemporaryPath(path)));
    struct stat status;
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    // The mask leaves the permission bits, which must allow the owner alone to read and write.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST(AtomicFile, AFailedWriteLeavesTheOldFileAndSaysWhy)
{
    TemporaryFolder folder;
    const std::string path = folder / "settings";
    ASSERT_TRUE(WriteFileAtomically(path, "old"));
    // A folder where the temporary file must go.
    ASSERT_TRUE(CreateDirectory(GetAtomicTemporaryPath(path)));
    LogCapture log;
    // The temporary path follows from the target path, so a folder can occupy it in advance; the
    // write then fails before it touches the target.
    EXPECT_FALSE(WriteFileAtomically(path, "new"));
    EXPECT_TRUE(log.Contains("Could not create '" + GetAtomicTemporaryPath(path) + "'"));
    EXPECT_EQ(ReadText(path), "old");
}

TEST(AtomicFile, AFolderThatCannotBeMadeFails)
{
    TemporaryFolder folder;
    WriteTextFile(folder / "file", "");
    LogCapture log;
    // "file" is a regular file, so the folder needed for "file/settings" cannot be made.
    EXPECT_FALSE(WriteFileAtomically(folder / "file/settings", "new"));
    EXPECT_TRUE(log.Contains("Could not create the folder"));
}

TEST(AtomicFile, ACrashBetweenWriteAndRenameLeavesTheOldFileWhole)
{
    TemporaryFolder folder;
    const std::string path = folder / "settings";
    ASSERT_TRUE(WriteFileAtomically(path, "old contents"));

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // Does only the first half of a write: the temporary file is complete, but the rename
        // never comes. _exit then ends the child without running destructors or exit handlers,
        // which are the parent's business.
        WriteTemporaryFile(GetAtomicTemporaryPath(path), "new contents");
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);

    EXPECT_EQ(ReadText(path), "old contents");
    EXPECT_EQ(ReadText(GetAtomicTemporaryPath(path)), "new contents");
    // The next write goes over the leftover.
    ASSERT_TRUE(WriteFileAtomically(path, "next"));
    EXPECT_EQ(ReadText(path), "next");
    EXPECT_FALSE(IsFileCreated(GetAtomicTemporaryPath(path)));
}

// A writer killed at whatever point it has reached leaves one of its versions whole, never a mix
// or a cut-off file.
TEST(AtomicFile, AWriterKilledAtAnyMomentLeavesAWholeVersion)
{
    TemporaryFolder folder;
    const std::string path = folder / "settings";
    // Different letters and lengths make a mix or a cut-off version recognizable.
    const std::string versionA(1 << 20, 'a');
    const std::string versionB(1 << 19, 'b');
    ASSERT_TRUE(WriteFileAtomically(path, versionA));

    int commits[2];
    ASSERT_EQ(pipe(commits), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        close(commits[0]);
        // Even rounds write versionB, because versionA is already in place when the child starts.
        for (int round = 0;; ++round)
        {
            WriteFileAtomically(path, round % 2 == 0 ? versionB : versionA);
            const char done = 1;
            if (write(commits[1], &done, 1) != 1)
                _exit(1);
        }
    }
    // If the parent kept its own write end open, a read after the child's early death would block
    // instead of returning 0.
    close(commits[1]);
    char done;
    // Five finished writes show that the child is looping, so the kill lands at an arbitrary point
    // of its later work.
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(read(commits[0], &done, 1), 1);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(commits[0]);

    const std::string survivor = ReadText(path);
    EXPECT_TRUE(survivor == versionA || survivor == versionB) << survivor.size() << " bytes";
}
} // namespace
