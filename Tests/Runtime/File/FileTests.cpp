/*
 * Checks the File handle and the functions that read or write a whole file at once. The handle
 * tests open a file in one of its permission modes, then follow the position through reads and
 * writes, or check what a failure returns and logs. LogCapture tells failures that are reported
 * from those meant to stay silent. The lock test uses two handles on one path, and the last tests
 * cover missing files, unreadable paths and relative paths.
 */
#include "Runtime/File/File.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Core/TemporaryFolder.h"

#include <chrono>
#include <gtest/gtest.h>

namespace
{
TEST(File, PositionedReadsAndWrites)
{
    TemporaryFolder folder;
    const std::string path = folder / "data.bin";
    File file;
    ASSERT_TRUE(file.Open(path, File::kWritePermission));
    EXPECT_TRUE(file.Write(0, "0123456789", 10));
    // Writing at an offset overwrites in place and leaves the position behind the new bytes: 4 + 2
    // = 6. The next write gives no offset and goes on from there, so the file becomes "0123",
    // "ab", "XY", "89".
    EXPECT_TRUE(file.Write(4, "ab", 2));
    EXPECT_EQ(file.GetPosition(), 6);
    EXPECT_TRUE(file.Write("XY", 2));
    EXPECT_EQ(file.GetPosition(), 8);
    file.Close();

    // A closed File can be opened again, here with another permission.
    ASSERT_TRUE(file.Open(path, File::kReadPermission));
    char buffer[100] = {};
    EXPECT_EQ(file.Read(0, buffer, 10), 10u);
    EXPECT_EQ(std::string(buffer, 10), "0123abXY89");
    // A read past the end returns what is there and moves to the end.
    EXPECT_EQ(file.Read(0, buffer, 100), 10u);
    EXPECT_EQ(file.GetPosition(), 10);
    file.Close();
}

TEST(File, ReadNearTheEndReturnsTheRest)
{
    TemporaryFolder folder;
    const std::string path = folder / "twenty";
    WriteTextFile(path, "abcdefghijklmnopqrst");
    File file;
    ASSERT_TRUE(file.Open(path, File::kReadPermission));
    char buffer[100];
    // Only 20 - 10 = 10 bytes remain, so 10 is returned although 100 were asked for. The rest of
    // the buffer is not set.
    EXPECT_EQ(file.Read(10, buffer, 100), 10u);
    EXPECT_EQ(file.GetPosition(), 20);
    EXPECT_EQ(std::string(buffer, 10), "klmnopqrst");
    EXPECT_EQ(file.Read(-5, buffer, 1), 0u); // a failed seek
    // After the failed seek the position reads -1 and no longer 20, so it must not be used as an
    // offset.
    EXPECT_EQ(file.GetPosition(), -1);
    file.Close();
}

TEST(File, AppendStartsAtTheEnd)
{
    TemporaryFolder folder;
    const std::string path = folder / "log.txt";
    WriteTextFile(path, "abc");
    File file;
    ASSERT_TRUE(file.Open(path, File::kAppendPermission));
    // The position is already behind the old contents before anything is written.
    EXPECT_EQ(file.GetPosition(), 3);
    EXPECT_TRUE(file.Write("def", 3));
    file.Close();
    std::string contents;
    ASSERT_TRUE(ReadStringFromFile(&contents, path));
    EXPECT_EQ(contents, "abcdef");
}

TEST(File, ReadWritePermissionNeedsAnExistingFile)
{
    TemporaryFolder folder;
    LogCapture capture;
    File file;
    // Unlike write permission, which creates "data.bin" in the first test, this mode does not
    // create the file.
    EXPECT_FALSE(file.Open(folder / "missing", File::kReadWritePermission));
    EXPECT_TRUE(capture.Contains("Failed to open file at path: " + (folder / "missing")));
}

TEST(File, OperationsOnAClosedFileFail)
{
    LogCapture capture;
    File file;
    char buffer[4];
    EXPECT_EQ(file.Read(0, buffer, 4), 0u);
    EXPECT_TRUE(capture.Contains("Reading failed because the file was not opened"));
    EXPECT_FALSE(file.Write(0, "x", 1));
    EXPECT_FALSE(file.Write("x", 1));
    EXPECT_TRUE(capture.Contains("Writing failed because the file was not opened"));
    // Closing a file that was never opened counts as success.
    EXPECT_TRUE(file.Close());
}

TEST(File, SilentOpenFailureLogsNothing)
{
    LogCapture capture;
    File file;
    EXPECT_FALSE(file.Open("/nonexistent/folder/file", File::kReadPermission,
                           File::kSilentReturnOnOpenFail));
    // Nothing may reach either the log messages or the console.
    EXPECT_TRUE(capture.Messages().empty());
    EXPECT_EQ(capture.Console(), "");
}

TEST(File, RetryWaitsFourTimesBeforeFailing)
{
    LogCapture capture;
    File file;
    // The steady clock does not jump when the system time is changed during the wait.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(file.Open("/nonexistent/folder/file", File::kReadPermission,
                           File::kRetryOnOpenFail | File::kSilentReturnOnOpenFail));
    const double waited =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Only a lower bound is checked, because a busy machine can stretch the waits by any amount.
    EXPECT_GE(waited, 0.79);
    EXPECT_TRUE(capture.Messages().empty());
}

TEST(File, AdvisoryLocksConflictBetweenHandles)
{
    TemporaryFolder folder;
    const std::string path = folder / "locked";
    WriteTextFile(path, "x");
    File first;
    File second;
    ASSERT_TRUE(first.Open(path, File::kReadPermission));
    ASSERT_TRUE(second.Open(path, File::kReadPermission));
    EXPECT_TRUE(first.Lock(File::kExclusive, false));
    // Both handles belong to one process and still conflict, so the lock is tied to the handle and
    // not to the process. Without waiting, a refused lock returns false at once.
    EXPECT_FALSE(second.Lock(File::kExclusive, false));
    EXPECT_FALSE(second.Lock(File::kShared, false));
    EXPECT_TRUE(first.Lock(File::kUnlock, false));
    // The shared lock that was refused above is granted once the first handle has unlocked.
    EXPECT_TRUE(second.Lock(File::kShared, false));
    first.Close();
    second.Close();
}

TEST(WholeFile, ReadAndWrite)
{
    TemporaryFolder folder;
    const std::string path = folder / "whole";
    EXPECT_TRUE(WriteBytesToFile("hello", 5, path));
    EXPECT_EQ(GetFileLength(path), 5u);
    char buffer[5];
    EXPECT_TRUE(ReadFromFile(path, buffer, 5));
    EXPECT_EQ(std::string(buffer, 5), "hello");
    EXPECT_FALSE(ReadFromFile(path, buffer, 6)); // the file is shorter
}

TEST(WholeFile, MissingAndUnreadableFiles)
{
    TemporaryFolder folder;
    LogCapture capture;
    EXPECT_EQ(GetFileLength(folder / "missing"), 0u);
    char buffer[1];
    EXPECT_FALSE(ReadFromFile(folder / "missing", buffer, 1));
    std::string kept = "unchanged";
    // A file that cannot be opened leaves the caller's string as it was. A path that opens but
    // cannot be read, as below, empties it.
    EXPECT_FALSE(ReadStringFromFile(&kept, folder / "missing"));
    EXPECT_EQ(kept, "unchanged");
    // A directory opens as a stream on Linux but cannot be read.
    EXPECT_FALSE(ReadStringFromFile(&kept, folder.Path()));
    EXPECT_EQ(kept, "");
    // Failed reads and the length of a missing file are silent; the failed write below is logged.
    EXPECT_TRUE(capture.Messages().empty());

    EXPECT_FALSE(WriteBytesToFile("x", 1, folder / "no/such/folder/file"));
    EXPECT_TRUE(capture.Contains("Failed to open file at path: "));
}

TEST(WholeFile, RelativePathsUseTheCurrentDirectory)
{
    TemporaryFolder folder;
    const std::string previous = File::GetCurrentDirectory();
    File::SetCurrentDirectory(folder.Path());
    EXPECT_TRUE(WriteBytesToFile("abc", 3, "sub.txt"));
    // Restored before the check, which therefore finds the file by its full path and not through
    // the current directory.
    File::SetCurrentDirectory(previous);
    EXPECT_EQ(GetFileLength(folder / "sub.txt"), 3u);
}
} // namespace
