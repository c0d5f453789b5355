/*
 * Checks the path and folder functions against real files: making, listing, measuring and deleting
 * folders, and probing whether something is in use. Each test that touches the disk builds a small
 * tree in its own TemporaryFolder, calls the function and compares both the result and what is
 * left on disk. Symbolic links are placed inside several trees to show that deleting, measuring
 * and probing treat the link as an entry and do not go through it. Locks are held through a
 * separate File handle while the probe runs.
 */
#include "Runtime/File/File.h"
#include "Runtime/File/FileSystem.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Core/TemporaryFolder.h"

#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
TEST(FileSystem, AbsolutePaths)
{
    EXPECT_TRUE(IsAbsoluteFilePath("/data"));
    EXPECT_FALSE(IsAbsoluteFilePath("data"));
    EXPECT_FALSE(IsAbsoluteFilePath(""));
    // The current directory is static state of File that other tests share, so it is put back at
    // the end.
    const std::string previous = File::GetCurrentDirectory();
    File::SetCurrentDirectory("/app/");
    EXPECT_EQ(PathToAbsolutePath("Data/level0"), "/app/Data/level0");
    EXPECT_EQ(PathToAbsolutePath("/etc/x"), "/etc/x");
    // The parts are only joined: ".." stays in the result, and the trailing slash of "/app/" is
    // not doubled.
    EXPECT_EQ(PathToAbsolutePath("../x"), "/app/../x");
    File::SetCurrentDirectory(previous);
}

struct IgnoreCase
{
    const char* name;
    bool ignored;
};

TEST(FileSystem, ShouldIgnoreFile)
{
    // Letter case does not matter, but the match is exact otherwise: "CVS" must be the whole name,
    // so "cvsroot" stays, and ".tmp" must end the name, so "a.tmp.txt" stays. An empty name and
    // any name starting with a dot are ignored.
    const IgnoreCase cases[] = {
        {"", true},         {".hidden", true},  {"CVS", true},        {"cvs", true},
        {"backup~", true},  {"file.TMP", true}, {"file.tmp", true},   {"file.tmpx", false},
        {"cvsroot", false}, {"level0", false},  {"a.tmp.txt", false}, {"..", true},
    };
    for (const IgnoreCase& c : cases)
        EXPECT_EQ(ShouldIgnoreFile(c.name, strlen(c.name)), c.ignored) << c.name;
}

TEST(FileSystem, CreateDirectoryRefusesAFileInTheWay)
{
    TemporaryFolder folder;
    WriteTextFile(folder / "file", "keep");
    EXPECT_FALSE(CreateDirectory(folder / "file"));
    EXPECT_TRUE(IsFileCreated(folder / "file"));
    // Still the four bytes of "keep", so the refused call has not truncated the file.
    EXPECT_EQ(GetFileLength(folder / "file"), 4u);
    EXPECT_TRUE(CreateDirectory(folder / "dir"));
    EXPECT_TRUE(CreateDirectory(folder / "dir"));            // exists already
    EXPECT_FALSE(CreateDirectory(folder / "missing/child")); // parents must exist
    struct stat status;
    ASSERT_EQ(stat((folder / "dir").c_str(), &status), 0);
    // The expected mode is 0755 without the bits in the process's umask: a mask of 022 leaves
    // 0755, one of 077 leaves 0700.
    EXPECT_EQ(
        status.st_mode & 0777, 0755u &
                                   ~[]
                                   {
                                       // The mask can only be read by setting it, so it is set to
                                       // 0 for a moment and restored at once.
                                       const mode_t mask = umask(0);
                                       umask(mask);
                                       return mask;
                                   }());
}

TEST(FileSystem, CreateDirectoryRecursive)
{
    TemporaryFolder folder;
    EXPECT_TRUE(CreateDirectoryRecursive(folder / "a/b/c"));
    EXPECT_TRUE(IsDirectoryCreated(folder / "a/b/c"));
    EXPECT_TRUE(CreateDirectoryRecursive(folder / "a/b/c"));
    WriteTextFile(folder / "a/file", "");
    // A file fails the call both as a parent on the way and, below, as the last part of the path.
    EXPECT_FALSE(CreateDirectoryRecursive(folder / "a/file/d"));
    EXPECT_FALSE(CreateDirectoryRecursive(folder / "a/file"));
}

TEST(FileSystem, FolderContentsKeepThePathAsPassed)
{
    TemporaryFolder folder;
    WriteTextFile(folder / "level0", "");
    WriteTextFile(folder / ".DS_Store", "");
    WriteTextFile(folder / "old~", "");
    CreateDirectory(folder / "Managed");
    std::set<std::string> contents;
    // The trailing slash is part of the path as passed, and the entries must not come back with a
    // second one. The hidden file and the backup file are left out of the result.
    EXPECT_TRUE(GetFolderContentsAtPath(folder.Path() + "/", contents));
    EXPECT_EQ(contents,
              (std::set<std::string>{folder.Path() + "/Managed", folder.Path() + "/level0"}));
    EXPECT_FALSE(GetFolderContentsAtPath(folder / "missing", contents));
}

TEST(FileSystem, DeleteFileOrDirectoryRemovesEverythingBelow)
{
    TemporaryFolder folder;
    CreateDirectoryRecursive(folder / "tree/a/b");
    WriteTextFile(folder / "tree/a/b/leaf", "x");
    WriteTextFile(folder / "tree/top", "x");
    WriteTextFile(folder / "outside", "kept");
    // A link inside the tree is removed, not followed.
    ASSERT_EQ(symlink((folder / "outside").c_str(), (folder / "tree/link").c_str()), 0);
    EXPECT_TRUE(DeleteFileOrDirectory(folder / "tree"));
    EXPECT_FALSE(IsDirectoryCreated(folder / "tree"));
    EXPECT_TRUE(IsFileCreated(folder / "outside"));
    // Nothing is there any more, which counts as a failure and not as done.
    EXPECT_FALSE(DeleteFileOrDirectory(folder / "tree"));

    WriteTextFile(folder / "single", "x");
    EXPECT_TRUE(DeleteFileOrDirectory(folder / "single"));
    EXPECT_FALSE(IsFileCreated(folder / "single"));
}

TEST(FileSystem, FileInUseWhileAnotherHandleHoldsALock)
{
    TemporaryFolder folder;
    CreateDirectoryRecursive(folder / "cache/bundle");
    WriteTextFile(folder / "cache/bundle/data", "x");
    WriteTextFile(folder / "cache/info", "x");
    // Taken before any lock exists, to show that the later answers come from the lock alone.
    EXPECT_FALSE(IsFileOrDirectoryInUse(folder / "cache"));

    File holder;
    ASSERT_TRUE(holder.Open(folder / "cache/bundle/data", File::kReadPermission));
    // Even a shared lock counts as use, though it would let other readers in.
    ASSERT_TRUE(holder.Lock(File::kShared, false));
    EXPECT_TRUE(IsFileOrDirectoryInUse(folder / "cache/bundle/data"));
    // The lock sits two levels down, so the probe has to search the whole folder.
    EXPECT_TRUE(IsFileOrDirectoryInUse(folder / "cache"));
    EXPECT_FALSE(IsFileOrDirectoryInUse(folder / "cache/info"));
    holder.Close();
    EXPECT_FALSE(IsFileOrDirectoryInUse(folder / "cache"));
    // A path that does not exist is not in use.
    EXPECT_FALSE(IsFileOrDirectoryInUse(folder / "nothing-here"));
}

TEST(FileSystem, LinksAreNeverFollowedByTheInUseProbe)
{
    TemporaryFolder folder;
    CreateDirectoryRecursive(folder / "cache/bundle");
    WriteTextFile(folder / "locked", "x");
    File holder;
    ASSERT_TRUE(holder.Open(folder / "locked", File::kReadPermission));
    ASSERT_TRUE(holder.Lock(File::kExclusive, false));
    // A link to a locked file elsewhere, and a link back up the tree that would never end.
    ASSERT_EQ(symlink((folder / "locked").c_str(), (folder / "cache/bundle/data").c_str()), 0);
    // The link leads to the folder that contains "cache" itself, so following it would come back
    // to the same link again and again.
    ASSERT_EQ(symlink(folder.Path().c_str(), (folder / "cache/bundle/loop").c_str()), 0);
    EXPECT_TRUE(IsSymbolicLink(folder / "cache/bundle/loop"));
    EXPECT_FALSE(IsSymbolicLink(folder / "cache/bundle"));
    EXPECT_FALSE(IsSymbolicLink(folder / "nothing-here"));
    EXPECT_FALSE(IsFileOrDirectoryInUse(folder / "cache"));
    // Passing the link directly gives the same answer as meeting it inside a folder, although the
    // file it points to is locked.
    EXPECT_FALSE(IsFileOrDirectoryInUse(folder / "cache/bundle/data"));
    EXPECT_TRUE(IsFileOrDirectoryInUse(folder / "locked"));
    holder.Close();
}

TEST(FileSystem, SizeCountsRegularFilesBelowWithoutFollowingLinks)
{
    TemporaryFolder folder;
    CreateDirectoryRecursive(folder / "tree/a/b");
    WriteTextFile(folder / "tree/top", "12345");
    WriteTextFile(folder / "tree/a/b/leaf", "123");
    WriteTextFile(folder / "big", std::string(1000, 'x'));
    ASSERT_EQ(symlink((folder / "big").c_str(), (folder / "tree/a/file-link").c_str()), 0);
    ASSERT_EQ(symlink(folder.Path().c_str(), (folder / "tree/a/loop").c_str()), 0);
    // A pipe has no length to add, and opening one for reading normally waits for a writer, which
    // would hang the test.
    ASSERT_EQ(mkfifo((folder / "tree/pipe").c_str(), 0600), 0);
    struct Case
    {
        const char* path;
        uint64_t size;
    };
    // "tree" adds 5 bytes of "top" and 3 of "leaf" to 8. The 1000 bytes behind the link are not
    // counted, even when the link itself is the path asked for.
    const Case cases[] = {
        {"tree", 8},      {"tree/a", 3},  {"tree/top", 5}, {"tree/a/file-link", 0},
        {"tree/pipe", 0}, {"missing", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetFileOrDirectorySize(folder / c.path), c.size) << c.path;
}

TEST(FileSystem, UnreadableFileCountsAsInUse)
{
    // Permission bits do not stop root from opening the file, so the probe would succeed there.
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    TemporaryFolder folder;
    WriteTextFile(folder / "secret", "x");
    chmod((folder / "secret").c_str(), 0);
    LogCapture capture;
    // A file that cannot be opened cannot be probed for a lock, so the answer is the cautious one,
    // and the failure is logged.
    EXPECT_TRUE(IsFileOrDirectoryInUse(folder / "secret"));
    EXPECT_TRUE(capture.Contains("Failed to open file at path: "));
}
} // namespace
