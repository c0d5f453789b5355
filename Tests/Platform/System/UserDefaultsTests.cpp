/*
 * Runs the user defaults store against real files in a temporary folder. Values are set in memory
 * and reach the disk through Synchronize; a second store opened on the same path plays the next
 * run of the program and shows what was really written. The other tests put trouble in the way,
 * such as damaged text, a blocked temporary file or a process that ends halfway, and check the
 * values left and the messages logged.
 */
#include "Platform/System/AtomicFile.h"
#include "Platform/System/UserDefaults.h"
#include "Platform/System/UserDefaultsFormat.h"
#include "Runtime/File/File.h"
#include "Runtime/File/FileSystem.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Core/TemporaryFolder.h"

#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using namespace platform;

SystemString Key(const char* utf8)
{
    SystemString key;
    SystemString::FromUTF8(utf8, std::strlen(utf8), &key);
    return key;
}

int32_t IntegerOf(const UserDefaults& defaults, const char* key)
{
    UserDefaultsValue value;
    // EXPECT lets the helper go on after a failure, so a missing key marks the test as failed and
    // still returns some integer.
    EXPECT_TRUE(defaults.GetValue(Key(key), &value)) << key;
    EXPECT_EQ(value.type, UserDefaultsValue::kInteger) << key;
    return value.integer;
}

std::string ReadText(const std::string& path)
{
    std::string text;
    ReadStringFromFile(&text, path);
    return text;
}

class UserDefaultsFile : public ::testing::Test
{
protected:
    // The fixture does not create "prefs": the store has to make it on its first write, and a test
    // that writes the file beforehand makes it itself.
    std::string Path() const { return folder / "prefs/UserDefaults"; }

    TemporaryFolder folder;
};

TEST_F(UserDefaultsFile, AMissingFileIsAnEmptyStoreAndNotAnError)
{
    LogCapture log;
    UserDefaults defaults(Path());
    EXPECT_TRUE(defaults.GetKeys().empty());
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_TRUE(defaults.Synchronize());
    EXPECT_FALSE(IsFileCreated(Path())) << "nothing changed, nothing written";
}

TEST_F(UserDefaultsFile, ValuesLastUntilTheNextRunOnlyOnceSynchronized)
{
    {
        UserDefaults defaults(Path());
        defaults.SetValue(Key("kept"), UserDefaultsValue::Integer(5));
        ASSERT_TRUE(defaults.Synchronize());
        defaults.SetValue(Key("lost"), UserDefaultsValue::Integer(6));
    }
    // The first store is destroyed by now. That "lost" is missing shows that destruction does not
    // write pending changes.
    UserDefaults nextRun(Path());
    EXPECT_EQ(IntegerOf(nextRun, "kept"), 5);
    UserDefaultsValue value;
    EXPECT_FALSE(nextRun.GetValue(Key("lost"), &value));
}

TEST_F(UserDefaultsFile, AnotherTypeReplacesTheValueAndRemovalIsWritten)
{
    UserDefaults defaults(Path());
    defaults.SetValue(Key("a"), UserDefaultsValue::Integer(1));
    defaults.SetValue(Key("a"), UserDefaultsValue::Float(2.5f));
    defaults.SetValue(Key("b"), UserDefaultsValue::Integer(3));
    ASSERT_TRUE(defaults.Synchronize());
    // "b" is already on disk, so the removal alone has to count as a change for the next
    // Synchronize to write.
    defaults.RemoveValue(Key("b"));
    ASSERT_TRUE(defaults.Synchronize());

    UserDefaults nextRun(Path());
    ASSERT_EQ(nextRun.GetKeys().size(), 1u);
    UserDefaultsValue value;
    ASSERT_TRUE(nextRun.GetValue(Key("a"), &value));
    EXPECT_EQ(value.type, UserDefaultsValue::kFloat);
    EXPECT_EQ(value.real, 2.5f);
}

TEST_F(UserDefaultsFile, ADamagedFileIsReportedAndReplacedWithWhatCouldBeRead)
{
    CreateDirectoryRecursive(folder / "prefs");
    // The second record is broken because zz is no integer. "later" is well formed but stands
    // after the damage, so it is dropped too and one value remains.
    WriteTextFile(Path(), "VektuUserDefaults 1\ni 4 good 7\ni 3 bad zz\ni 5 later 9\nend 3\n");
    // The capture has to start before the store is made, since the constructor reads the file and
    // reports the damage.
    LogCapture log;
    UserDefaults defaults(Path());
    EXPECT_TRUE(log.Contains("The user defaults file '" + Path() + "' is damaged"));
    EXPECT_TRUE(log.Contains("keeping the 1 values before the damage"));
    EXPECT_EQ(defaults.GetKeys().size(), 1u);
    EXPECT_EQ(IntegerOf(defaults, "good"), 7);

    // Synchronize was not called, so a file that decodes here was rewritten by the constructor.
    UserDefaultsDictionary onDisk;
    UserDefaultsDamage damage;
    EXPECT_TRUE(DecodeUserDefaults(ReadText(Path()), &onDisk, &damage)) << "replaced at once";
    EXPECT_EQ(onDisk.size(), 1u);
}

TEST_F(UserDefaultsFile, GarbageAndATruncatedFileNeverStopTheStore)
{
    UserDefaults original(Path());
    original.SetValue(Key("first"), UserDefaultsValue::Integer(1));
    original.SetValue(Key("second"), UserDefaultsValue::String(Key("two")));
    ASSERT_TRUE(original.Synchronize());
    const std::string whole = ReadText(Path());

    // The whole text has 55 bytes, so the half keeps 27 and ends inside the first key, at "i 5
    // fir". The other two have no header at all.
    const std::string damaged[] = {whole.substr(0, whole.size() / 2), std::string(300, '\xFF'),
                                   std::string(16, '\0')};
    for (const std::string& text : damaged)
    {
        WriteTextFile(Path(), text);
        LogCapture log;
        UserDefaults defaults(Path());
        EXPECT_TRUE(log.Contains("is damaged"));
        defaults.SetValue(Key("after"), UserDefaultsValue::Integer(3));
        EXPECT_TRUE(defaults.Synchronize());
        UserDefaults nextRun(Path());
        EXPECT_EQ(IntegerOf(nextRun, "after"), 3);
    }
}

TEST_F(UserDefaultsFile, AFailedWriteKeepsTheChangesForTheNextTry)
{
    UserDefaults defaults(Path());
    defaults.SetValue(Key("a"), UserDefaultsValue::Integer(1));
    // A folder at the temporary file's path keeps that file from being created, which makes the
    // write fail.
    ASSERT_TRUE(CreateDirectoryRecursive(GetAtomicTemporaryPath(Path())));
    {
        LogCapture log;
        EXPECT_FALSE(defaults.Synchronize());
        EXPECT_TRUE(log.Contains("Could not create"));
    }
    ASSERT_TRUE(DeleteFileOrDirectory(GetAtomicTemporaryPath(Path())));
    // Nothing is set between the two tries. Had the failed one marked the changes as written, this
    // call would succeed without writing and the next run would not find "a".
    EXPECT_TRUE(defaults.Synchronize());
    UserDefaults nextRun(Path());
    EXPECT_EQ(IntegerOf(nextRun, "a"), 1);
}

TEST_F(UserDefaultsFile, ACrashWhileSynchronizingLeavesTheLastSynchronizedValues)
{
    UserDefaults defaults(Path());
    defaults.SetValue(Key("level"), UserDefaultsValue::Integer(1));
    ASSERT_TRUE(defaults.Synchronize());

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        UserDefaultsDictionary changed;
        changed[Key("level")] = UserDefaultsValue::Integer(2);
        // The child completes the temporary file with level 2 but never puts it in place of the
        // real one, as if it had crashed between these two steps.
        WriteTemporaryFile(GetAtomicTemporaryPath(Path()), EncodeUserDefaults(changed));
        // _exit runs no destructors or exit handlers, so the child neither cleans up the fixture
        // it shares with the parent nor continues with the tests.
        _exit(0);
    }
    // Waiting first makes sure that the child has finished with the temporary file before the next
    // run looks at the folder.
    ASSERT_EQ(waitpid(child, nullptr, 0), child);

    LogCapture log;
    UserDefaults nextRun(Path());
    EXPECT_EQ(IntegerOf(nextRun, "level"), 1);
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(UserDefaultsFile, WithoutAFolderValuesStayInMemoryAndSynchronizeSaysSo)
{
    UserDefaults defaults("");
    defaults.SetValue(Key("a"), UserDefaultsValue::Integer(1));
    EXPECT_EQ(IntegerOf(defaults, "a"), 1);
    LogCapture log;
    // A store with nowhere to write answers false here, unlike one whose file is merely missing
    // and which has no changes.
    EXPECT_FALSE(defaults.Synchronize());
    EXPECT_TRUE(log.Contains("there is no persistent data folder"));
}
} // namespace
