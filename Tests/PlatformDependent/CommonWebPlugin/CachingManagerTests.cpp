/*
 * Checks the folders below the cache root, the info files of bundles, marking bundles as used or
 * as not for backup, cleaning a cache by name, and the temporary folders of writers.
 * GetCachingManager starts with Shared as its current cache and indexes it on a thread, so a test
 * that needs bundles in the index puts them on disk first, then gets the manager and waits.
 * ReadInfoFile, WriteInfoFile and CleanCache are static and work on the disk directly. Locks held
 * by this process or by a forked one show what counts as being in use.
 */
#include "PlatformDependent/CommonWebPlugin/Cache.h"
#include "PlatformDependent/CommonWebPlugin/CachingManager.h"
#include "PlatformDependent/zIzedoRadiru/SystemInfo.h"
#include "Runtime/File/File.h"
#include "Runtime/File/FileSystem.h"
#include "Tests/PlatformDependent/CommonWebPlugin/CacheTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

#include <fcntl.h>
#include <limits>
#include <regex>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace
{
typedef CacheFolderTest CachingManagerTest;

const int kCachingManagerMaxDelay = Cache::kMaxExpirationDelay;

TEST_F(CachingManagerTest, TheFoldersAreNamedAsStored)
{
    EXPECT_EQ(CachingManager::GetCacheRoot(), m_Data.Path() + "/vektu/VektuCache");
    Cache& cache = GetCachingManager().GetCurrentCache();
    EXPECT_EQ(cache.GetName(), "Shared");
    // An empty name stands for the cache's own folder.
    EXPECT_EQ(cache.GetFolder("", false), InRoot("Shared"));
    EXPECT_EQ(cache.GetFolder("bundle", false), InRoot("Shared/bundle"));
    // The second argument decides whether the folder is made; with false only the path is put
    // together.
    EXPECT_FALSE(IsDirectoryCreated(InRoot("Shared/bundle")));
    EXPECT_EQ(cache.GetFolder("bundle", true), InRoot("Shared/bundle"));
    EXPECT_TRUE(IsDirectoryCreated(InRoot("Shared/bundle")));

    // Each call makes a folder with a new name of 32 hex digits, so that two writers do not meet
    // in one folder.
    const std::string temp = CachingManager::GetTempFolder();
    EXPECT_TRUE(std::regex_match(temp, std::regex(InRoot("Temp/") + "[0-9a-f]{32}"))) << temp;
    EXPECT_TRUE(IsDirectoryCreated(temp));
    EXPECT_NE(CachingManager::GetTempFolder(), temp);
}

TEST_F(CachingManagerTest, WithoutALibraryFolderNothingIsMadeAnywhere)
{
    // The root is derived from these two variables, so both have to be gone for it to be empty.
    ScopedEnvironment noDataHome("XDG_DATA_HOME", nullptr);
    ScopedEnvironment noHome("HOME", nullptr);
    CachingManager& manager = GetCachingManager();
    EXPECT_EQ(CachingManager::GetCacheRoot(), "");
    EXPECT_EQ(CachingManager::GetTempFolder(), "");
    // With an empty root the result must be empty even when creation is asked for. Joining the
    // names anyway would give a path outside the user's data.
    EXPECT_EQ(manager.GetCurrentCache().GetFolder("bundle", true), "");
    EXPECT_FALSE(manager.IsCached("http://maps.example/arena", 0));
    EXPECT_FALSE(CachingManager::CleanCache("Shared"));
    // Having no folder to walk still ends with a ready cache, so callers that wait for it do not
    // hang.
    WaitUntilReady(manager.GetCurrentCache());
    EXPECT_EQ(manager.GetCachingDiskSpaceUsed(), 0);
}

TEST_F(CachingManagerTest, InfoFilesRoundTripByteForByte)
{
    const std::string folder = InRoot("Shared/bundle");
    ASSERT_TRUE(CreateDirectoryRecursive(folder));
    const std::vector<std::string> names = {"CAB-a1b2", "BuildPlayer-arena"};
    // The -1 marks a bundle's info file, as a cache's own info file starts with an expiration,
    // which is not negative. Then come the last use, the number of names and one name per line.
    // The result of the write is the byte count, here 3 + 11 + 2 + 9 + 18 = 43.
    const std::string expected = "-1\n1700000000\n2\nCAB-a1b2\nBuildPlayer-arena\n";
    EXPECT_EQ(CachingManager::WriteInfoFile(folder, names, 1700000000), expected.size());
    EXPECT_EQ(ReadText(folder + "/__info"), expected);

    time_t time = 0;
    std::vector<std::string> read;
    EXPECT_TRUE(CachingManager::ReadInfoFile(folder, &time, &read));
    EXPECT_EQ(time, 1700000000);
    EXPECT_EQ(read, names);

    // Without a time the file gets the current one.
    const time_t before = Now();
    EXPECT_NE(CachingManager::WriteInfoFile(folder, names), 0u);
    // A null list asks for the time alone.
    EXPECT_TRUE(CachingManager::ReadInfoFile(folder, &time, nullptr));
    EXPECT_GE(time, before);
    EXPECT_LE(time, Now());
}

TEST_F(CachingManagerTest, NamesThatCouldLeadOutOfTheFolderAreNeverWritten)
{
    const std::string folder = InRoot("Shared/bundle");
    ASSERT_TRUE(CreateDirectoryRecursive(folder));
    // One bad name refuses the whole write, even beside a good one: the result is 0 and no file is
    // left. A line break would turn one name into two lines, and __info would stand for the info
    // file itself. The name with a NUL is built with its length, as it would otherwise end at the
    // NUL.
    for (const std::string& name :
         {std::string("../escape"), std::string("a/b"), std::string("a\\b"), std::string("x\ny"),
          std::string("__info"), std::string("nul\0l", 5), std::string()})
    {
        EXPECT_EQ(CachingManager::WriteInfoFile(folder, {"CAB-a", name}, 5), 0u) << name;
        EXPECT_FALSE(IsFileCreated(folder + "/__info")) << name;
    }
}

struct InfoCase
{
    const char* name;
    // A std::string and not a char pointer, because one row holds a NUL inside its text.
    std::string text;
    // The result expected when only the time is asked for; readsNames is the one for time and
    // names together. A file whose structure holds but whose names are refused gives true and
    // false.
    bool readsTime;
    bool readsNames;
};

TEST_F(CachingManagerTest, BundleInfoReadingRules)
{
    // Two rows are less plain than they look. The count 4294967297 is 2^32 + 1, so cut to 32 bits
    // it would be 1 and match the single name. The huge file adds 1048576 line breaks to valid
    // text; as empty lines are skipped, it has to be refused for its size.
    const InfoCase cases[] = {
        {"a complete file", "-1\n1700000000\n2\nCAB-a\nCAB-b\n", true, true},
        {"empty lines are skipped", "\n-1\n\n1700000000\n\n1\n\nCAB-a\n\n", true, true},
        {"lines past the count are not names", "-1\n5\n1\nCAB-a\nextra\n", true, true},
        {"a first line that is not negative", "0\n1700000000\n1\nCAB-a\n", false, false},
        {"a cache info file", "1800000000\n1\n0\n", false, false},
        {"fewer than three lines", "-1\n1700000000\n", false, false},
        {"a count with too few names", "-1\n1700000000\n2\nCAB-a\n", false, false},
        {"no names when they are asked for", "-1\n1700000000\n0\n", true, false},
        {"a damaged time", "-1\nfive\n1\nCAB-a\n", false, false},
        {"a number followed by text", "-1\n5x\n1\nCAB-a\n", false, false},
        {"a time beyond 32 bits", "-1\n99999999999\n1\nCAB-a\n", false, false},
        {"a negative count", "-1\n5\n-1\n", false, false},
        {"a huge count", "-1\n5\n4294967297\nCAB-a\n", false, false},
        {"a name with a slash", "-1\n5\n1\n../outside\n", true, false},
        {"a name with a backslash", "-1\n5\n1\n..\\outside\n", true, false},
        {"a name holding two dots", "-1\n5\n1\nCAB..a\n", true, false},
        {"the folder itself as a name", "-1\n5\n1\n.\n", true, false},
        {"a name with a NUL", std::string("-1\n5\n1\nCAB\0a\n", 13), true, false},
        {"the info file's own name", "-1\n5\n1\n__info\n", true, false},
        {"a name listed twice", "-1\n5\n2\nCAB-a\nCAB-a\n", true, false},
        {"a huge file", "-1\n5\n1\nCAB-a\n" + std::string(1 << 20, '\n'), false, false},
    };
    const std::string folder = InRoot("Shared/bundle");
    ASSERT_TRUE(CreateDirectoryRecursive(folder));
    for (const InfoCase& c : cases)
    {
        WriteTextFile(folder + "/__info", c.text);
        time_t time = 0;
        std::vector<std::string> names;
        // Both forms are tried on the same file, since asking for names adds checks that the time
        // alone does not need.
        EXPECT_EQ(CachingManager::ReadInfoFile(folder, &time, nullptr), c.readsTime) << c.name;
        EXPECT_EQ(CachingManager::ReadInfoFile(folder, &time, &names), c.readsNames) << c.name;
        if (c.readsNames)
        {
            EXPECT_FALSE(names.empty()) << c.name;
        }
    }
}

TEST_F(CachingManagerTest, AnInfoFileThatIsNotARegularFileDoesNotRead)
{
    const std::string folder = InRoot("Shared/bundle");
    ASSERT_TRUE(CreateDirectoryRecursive(folder));
    // Three cases without a file to read: a folder that has no info file yet, a folder that does
    // not exist, and an empty path.
    EXPECT_FALSE(CachingManager::ReadInfoFile(folder, nullptr, nullptr));
    EXPECT_FALSE(CachingManager::ReadInfoFile(InRoot("Shared/missing"), nullptr, nullptr));
    EXPECT_FALSE(CachingManager::ReadInfoFile("", nullptr, nullptr));

    // The text behind the link is valid, so the failure can only come from the link itself.
    WriteTextFile(m_Data / "elsewhere", "-1\n5\n1\nCAB-a\n");
    ASSERT_EQ(symlink((m_Data / "elsewhere").c_str(), (folder + "/__info").c_str()), 0);
    EXPECT_FALSE(CachingManager::ReadInfoFile(folder, nullptr, nullptr));
    ASSERT_EQ(unlink((folder + "/__info").c_str()), 0);

    // A pipe would block the reader for good.
    ASSERT_EQ(mkfifo((folder + "/__info").c_str(), 0600), 0);
    EXPECT_FALSE(CachingManager::ReadInfoFile(folder, nullptr, nullptr));
    ASSERT_EQ(unlink((folder + "/__info").c_str()), 0);

    ASSERT_TRUE(CreateDirectory(folder + "/__info"));
    EXPECT_FALSE(CachingManager::ReadInfoFile(folder, nullptr, nullptr));
}

TEST_F(CachingManagerTest, MarkingABundleAsUsedMovesItToTheNewestEnd)
{
    const std::string url = "http://maps.example/arena";
    // The bundle that will be marked is the older one, so the index order has to change for the
    // test to pass.
    const std::string older =
        WriteBundleFolder("Shared", Cache::URLToPath(url, 3), {"CAB-a"}, Now() - 200);
    const std::string newer = WriteBundleFolder(
        "Shared", Cache::URLToPath("http://maps.example/depot", 0), {"CAB-b"}, Now() - 100);
    CachingManager& manager = GetCachingManager();
    WaitUntilReady(manager.GetCurrentCache());
    EXPECT_TRUE(manager.IsCached(url, 3));
    // Another version is another folder, so version 4 is neither cached nor markable although
    // version 3 is.
    EXPECT_FALSE(manager.IsCached(url, 4));
    EXPECT_FALSE(manager.MarkAsUsed(url, 4));

    const time_t before = Now();
    EXPECT_TRUE(manager.MarkAsUsed(url, 3));
    time_t used = 0;
    std::vector<std::string> names;
    EXPECT_TRUE(CachingManager::ReadInfoFile(older, &used, &names));
    EXPECT_GE(used, before);
    // Marking rewrites the info file with a new time and must carry the old names over.
    EXPECT_EQ(names, std::vector<std::string>{"CAB-a"});
    const std::vector<Cache::CachedFile> index = manager.GetCurrentCache().GetCachedFiles();
    ASSERT_EQ(index.size(), 2u);
    EXPECT_EQ(index[0].path, newer);
    EXPECT_EQ(index[1].path, older);
    // The index gets the same time as the file, so a later walk would arrive at the same order.
    EXPECT_EQ(index[1].lastUsed, used);
}

// Whether the file carries the no-backup attribute; unknown where attributes are refused.
enum class NoBackupMark
{
    kUnsupported,
    kSet,
    kClear,
};

NoBackupMark ReadNoBackupMark(const std::string& path)
{
    // Linux keeps the attributes that ordinary processes may set in the "user." namespace.
    const std::string name = std::string("user.") + iphone::kNoBackupAttributeName;
    uint8_t value = 0;
    if (getxattr(path.c_str(), name.c_str(), &value, 1) == 1)
        return value == 1 ? NoBackupMark::kSet : NoBackupMark::kClear;
    // Any failure other than ENOTSUP, such as a missing attribute, counts as not marked.
    return errno == ENOTSUP ? NoBackupMark::kUnsupported : NoBackupMark::kClear;
}

TEST_F(CachingManagerTest, TheNoBackupFlagMarksTheListedFilesInTheFolderOnly)
{
    const std::string url = "http://maps.example/arena";
    const std::string folder =
        WriteBundleFolder("Shared", Cache::URLToPath(url, 0), {"CAB-a", "CAB-b"}, Now());
    WriteTextFile(m_Data / "outside", "x");
    // The link is listed in the info file like the real entries. Setting an attribute through it
    // would mark a file outside the cache.
    ASSERT_EQ(symlink((m_Data / "outside").c_str(), (folder + "/CAB-link").c_str()), 0);
    CachingManager::WriteInfoFile(folder, {"CAB-a", "CAB-b", "CAB-link"}, Now());
    if (ReadNoBackupMark(folder + "/CAB-a") == NoBackupMark::kUnsupported)
        GTEST_SKIP() << "the temporary folder's file system keeps no extended attributes";

    CachingManager& manager = GetCachingManager();
    LogCapture capture;
    manager.SetNoBackupFlag(url, 0);
    EXPECT_EQ(ReadNoBackupMark(folder + "/CAB-a"), NoBackupMark::kSet);
    EXPECT_EQ(ReadNoBackupMark(folder + "/CAB-b"), NoBackupMark::kSet);
    EXPECT_EQ(ReadNoBackupMark(m_Data / "outside"), NoBackupMark::kClear);
    // The info file is not among the listed names, so it stays unmarked.
    EXPECT_EQ(ReadNoBackupMark(folder + "/__info"), NoBackupMark::kClear);
    manager.ResetNoBackupFlag(url, 0);
    EXPECT_EQ(ReadNoBackupMark(folder + "/CAB-a"), NoBackupMark::kClear);
    // A bundle that is not cached has nothing to mark.
    manager.SetNoBackupFlag(url, 9);
    EXPECT_TRUE(capture.Messages().empty());
}

TEST_F(CachingManagerTest, CleanCacheDeletesOneCacheFolderAndNothingOutside)
{
    WriteBundleFolder("Shared", "bundle", {"CAB-a"}, Now());
    // This file lies in the parent of the cache root, where a name of ".." would lead.
    WriteTextFile(m_Data / "vektu/precious", "keep");
    WriteBundleFolder("Other", "bundle", {"CAB-b"}, Now());
    // Empty and "." would mean the root itself, and the other names lead up or down a level. The
    // last one is 8 characters long with a NUL after Shared; read as a C string it would name the
    // existing cache and delete it.
    for (const std::string& name :
         {std::string(), std::string("."), std::string(".."), std::string("../"),
          std::string("../vektu"), std::string("Shared/bundle"), std::string("Other\\bundle"),
          std::string("Shared\0x", 8)})
    {
        LogCapture capture;
        EXPECT_FALSE(CachingManager::CleanCache(name)) << name;
        EXPECT_TRUE(capture.Contains("Cannot clean the cache")) << name;
    }
    EXPECT_EQ(ReadText(m_Data / "vektu/precious"), "keep");
    EXPECT_TRUE(IsFileCreated(InRoot("Shared/bundle/CAB-a")));

    EXPECT_TRUE(CachingManager::CleanCache("Other"));
    EXPECT_FALSE(IsDirectoryCreated(InRoot("Other")));
    // The folder is already gone, so there is nothing to clean and the result is false.
    EXPECT_FALSE(CachingManager::CleanCache("Other"));
    EXPECT_TRUE(IsDirectoryCreated(Root()));
}

TEST_F(CachingManagerTest, CleanCacheLeavesACacheInUse)
{
    WriteBundleFolder("Shared", "bundle", {"CAB-a"}, Now());
    File reader;
    ASSERT_TRUE(reader.Open(InRoot("Shared/bundle/CAB-a"), File::kReadPermission));
    ASSERT_TRUE(reader.Lock(File::kShared, false));
    {
        LogCapture capture;
        EXPECT_FALSE(CachingManager::CleanCache("Shared"));
        EXPECT_TRUE(
            capture.Contains("Cannot clean the cache 'Shared' while files in it are in use."));
    }
    // The refusal comes before any deletion, so the bundle is still whole.
    EXPECT_TRUE(IsFileCreated(InRoot("Shared/bundle/CAB-a")));
    reader.Close();
    EXPECT_TRUE(CachingManager::CleanCache("Shared"));
}

// A second process that takes an exclusive lock on a file and keeps it until told to end (or
// until it is ended at once, as a writer that dies).
class LockingProcess
{
public:
    explicit LockingProcess(const std::string& path)
    {
        // The child reports through ready with one byte. Nothing is ever written to release:
        // closing its write end is the signal to quit.
        int ready[2];
        int release[2];
        if (pipe(ready) != 0 || pipe(release) != 0)
            return;
        // Taken before the fork, so that the child works with a plain pointer.
        const char* file = path.c_str();
        m_Process = fork();
        if (m_Process == 0)
        {
            // Only calls that are safe in the child of a process with threads. The child keeps
            // no write end of the release pipe, so the parent's close ends its wait.
            close(ready[0]);
            close(release[1]);
            const int descriptor = open(file, O_WRONLY | O_CREAT, 0600);
            // Without waiting, so that a lock held elsewhere is reported as 0 instead of blocking
            // both processes.
            const char locked = descriptor >= 0 && flock(descriptor, LOCK_EX | LOCK_NB) == 0;
            if (write(ready[1], &locked, 1) != 1)
                _exit(1);
            char ignored;
            // Blocks until the parent closes its end; read then returns 0.
            while (read(release[0], &ignored, 1) > 0)
            {
            }
            // Ends without running the exit handlers and destructors copied from the test process.
            _exit(0);
        }
        // The parent gives up its own write end, so that the read below sees the end of the pipe
        // if the child dies before it reports.
        close(ready[1]);
        close(release[0]);
        m_Release = release[1];
        char locked = 0;
        // Waits for the child's answer, so the lock is already held when the constructor returns.
        m_Locked = read(ready[0], &locked, 1) == 1 && locked == 1;
        close(ready[0]);
    }
    ~LockingProcess() { End(); }

    bool IsLocked() const { return m_Locked; }
    // The lock goes with the process.
    void End()
    {
        // Covers a pipe or fork that failed as well as a second call, since the destructor follows
        // an explicit End.
        if (m_Process <= 0)
            return;
        // Must come before waitpid: the child waits for this close, and the parent would otherwise
        // wait for the child for good.
        close(m_Release);
        int status;
        waitpid(m_Process, &status, 0);
        m_Process = -1;
    }

private:
    // -1 while there is no child to end, before the fork and again after End.
    pid_t m_Process = -1;
    int m_Release = -1;
    bool m_Locked = false;
};

TEST_F(CachingManagerTest, StartDeletesTheTemporaryFoldersOfWritersThatDied)
{
    // Four states of a folder: locked by another process, with a lock file whose process has
    // ended, without any lock file, and locked by this process.
    const std::string running = InRoot("Temp/running");
    const std::string died = InRoot("Temp/died");
    const std::string unlocked = InRoot("Temp/unlocked");
    const std::string ownWriter = InRoot("Temp/own");
    for (const std::string& folder : {running, died, unlocked, ownWriter})
    {
        ASSERT_TRUE(CreateDirectoryRecursive(folder));
        WriteTextFile(folder + "/CAB-a", "partial");
    }
    LockingProcess runningWriter(running + "/__lock");
    ASSERT_TRUE(runningWriter.IsLocked());
    LockingProcess deadWriter(died + "/__lock");
    ASSERT_TRUE(deadWriter.IsLocked());
    // A process forked later also holds a copy of the earlier one's release pipe, so the later one
    // has to be ended first; otherwise the earlier child would not see the close.
    deadWriter.End();
    File ownLock;
    ASSERT_TRUE(CachingManager::OpenTempFolderLock(ownWriter, ownLock));
    File secondLock;
    // The lock excludes a second opening within the same process too, so a process does not take
    // its own live folder for an abandoned one.
    EXPECT_FALSE(CachingManager::OpenTempFolderLock(ownWriter, secondLock));

    // Starting the manager clears the temporary folders before it returns. The two that are locked
    // stay whole; the one without a lock file goes like the one whose writer died.
    GetCachingManager();
    EXPECT_TRUE(IsFileCreated(running + "/CAB-a"));
    EXPECT_TRUE(IsFileCreated(ownWriter + "/CAB-a"));
    EXPECT_FALSE(IsDirectoryCreated(died));
    EXPECT_FALSE(IsDirectoryCreated(unlocked));

    runningWriter.End();
    ownLock.Close();
    // The same clearing on demand: with both locks released the remaining folders go, while Temp
    // itself stays.
    CachingManager::ClearTempFolder();
    EXPECT_FALSE(IsDirectoryCreated(running));
    EXPECT_FALSE(IsDirectoryCreated(ownWriter));
    EXPECT_TRUE(IsDirectoryCreated(InRoot("Temp")));
}

TEST_F(CachingManagerTest, MakingAnExistingCacheCurrentRefreshesItsExpiration)
{
    ASSERT_TRUE(CreateDirectoryRecursive(InRoot("Shared")));
    // An expiration of 1000 is long past. Becoming current has to replace it with now plus the
    // full delay, which the file itself does not store.
    WriteTextFile(InRoot("Shared/__info"), "1000\n1\n0\n");
    const time_t before = Now();
    CachingManager& manager = GetCachingManager();
    Cache& shared = manager.GetCurrentCache();
    WaitUntilReady(shared);
    EXPECT_GE(shared.GetExpirationTime(), before + kCachingManagerMaxDelay);
    EXPECT_LE(shared.GetExpirationTime(), Now() + kCachingManagerMaxDelay);
    EXPECT_EQ(ReadText(InRoot("Shared/__info")),
              std::to_string(shared.GetExpirationTime()) + "\n1\n0\n");
    // The refresh goes to the cache's own folder, never to the root.
    EXPECT_FALSE(IsFileCreated(InRoot("__info")));

    // A cache folder that does not exist yet is not made by becoming current.
    manager.SetCurrentCache("Other", 4096);
    EXPECT_FALSE(IsDirectoryCreated(InRoot("Other")));
    EXPECT_EQ(manager.GetCurrentCache().GetName(), "Other");
    EXPECT_EQ(manager.GetMaximumDiskSpaceAvailable(), 4096);
    EXPECT_FALSE(IsFileCreated(InRoot("__info")));
}

TEST_F(CachingManagerTest, TheSpaceFiguresAreThoseOfTheCurrentCache)
{
    const std::string a = WriteBundleFolder("Shared", "a", {"CAB-a"}, Now());
    const std::string b = WriteBundleFolder("Shared", "b", {"CAB-bb", "CAB-ccc"}, Now());
    const int64_t used =
        static_cast<int64_t>(GetFileOrDirectorySize(a) + GetFileOrDirectorySize(b));
    CachingManager& manager = GetCachingManager();
    WaitUntilReady(manager.GetCurrentCache());
    EXPECT_TRUE(manager.GetIsReady());
    EXPECT_TRUE(manager.GetEnabled());
    EXPECT_EQ(manager.GetCachingDiskSpaceUsed(), used);
    // Without a set limit the maximum is the largest 64-bit value, and the free space is that
    // value less what is used.
    EXPECT_EQ(manager.GetMaximumDiskSpaceAvailable(), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(manager.GetCachingDiskSpaceFree(), std::numeric_limits<int64_t>::max() - used);
    manager.SetMaximumDiskSpaceAvailable(1000);
    // The manager hands the limit on to the current cache, and the free space follows from it at
    // once.
    EXPECT_EQ(manager.GetCurrentCache().GetMaximumDiskSpaceAvailable(), 1000);
    EXPECT_EQ(manager.GetCachingDiskSpaceFree(), 1000 - used);
    EXPECT_EQ(manager.GetExpirationDelay(), kCachingManagerMaxDelay);
    manager.SetEnabled(false);
    EXPECT_FALSE(manager.GetEnabled());
}
} // namespace
