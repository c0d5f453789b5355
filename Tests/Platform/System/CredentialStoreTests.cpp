/*
 * Checks that named secrets survive from one store object to the next, sealed in one file with a
 * key kept in another. Most tests write through a first CredentialStore, change the files or their
 * modes, and open a second store on the same paths, as a later run would. Damage may cost values
 * but must leave a store that still works. One test skips the store and calls the encoding and
 * decoding functions directly, to alter a single name.
 */
#include "Platform/System/CredentialStore.h"
#include "Runtime/File/File.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Core/TemporaryFolder.h"

#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace credential_store_tests
{
using namespace platform;

const char kSecret[] = "ada-secret-1";

std::string ReadText(const std::string& path)
{
    std::string text;
    ReadStringFromFile(&text, path);
    return text;
}

unsigned ModeOf(const std::string& path)
{
    struct stat status;
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 0777;
}

// Counts the captured messages that contain the text, one per message however often it occurs
// there; their level is not looked at.
size_t WarningsNaming(LogCapture& log, const std::string& text)
{
    size_t count = 0;
    for (const LogCapture::Message& message : log.Messages())
        if (message.text.find(text) != std::string::npos)
            ++count;
    return count;
}

class CredentialStoreTest : public ::testing::Test
{
protected:
    std::string StorePath() const { return folder / "data/vektu/Credentials"; }
    std::string KeyPath() const { return folder / "config/vektu/credential-key"; }

    // A store file holding the secret under "password", written by a first run.
    void WriteSecret()
    {
        // The store is gone when this returns, so a test that opens another one depends on the
        // files alone. Called again, it writes the same values over the existing files.
        CredentialStore store(StorePath(), KeyPath());
        ASSERT_TRUE(store.SetString("password", kSecret));
        ASSERT_TRUE(store.SetString("other", "second value"));
    }

    // GoogleTest builds a new fixture for each test, so no files carry over from one test to
    // another.
    TemporaryFolder folder;
};

TEST_F(CredentialStoreTest, ValuesOutliveTheRunSealedInOwnerOnlyFiles)
{
    WriteSecret();
    CredentialStore next(StorePath(), KeyPath());
    std::string value;
    ASSERT_TRUE(next.GetString("password", &value));
    EXPECT_EQ(value, kSecret);
    EXPECT_TRUE(next.HasKey("other"));
    EXPECT_EQ(ReadText(StorePath()).find(kSecret), std::string::npos) << "no value in clear";
    EXPECT_EQ(ReadText(KeyPath()).size(), 32u);
    EXPECT_EQ(ModeOf(StorePath()), 0600u);
    EXPECT_EQ(ModeOf(KeyPath()), 0600u);
}

TEST_F(CredentialStoreTest, TheSameValueSealsDifferentlyEachWrite)
{
    WriteSecret();
    const std::string first = ReadText(StorePath());
    WriteSecret();
    EXPECT_NE(ReadText(StorePath()), first) << "a fresh nonce per write";
}

TEST_F(CredentialStoreTest, DeletionsAreWrittenOut)
{
    WriteSecret();
    {
        CredentialStore store(StorePath(), KeyPath());
        store.DeleteKey("password");
    }
    {
        // Each scope stands for one run. This one must see the single deletion of the run before,
        // and the last one must see that DeleteAll reached the file too.
        CredentialStore store(StorePath(), KeyPath());
        EXPECT_FALSE(store.HasKey("password"));
        EXPECT_TRUE(store.HasKey("other"));
        store.DeleteAll();
    }
    CredentialStore store(StorePath(), KeyPath());
    EXPECT_FALSE(store.HasKey("other"));
}

// Each damage loses the values it touches with one warning naming the file, and the store goes
// on taking and keeping new values.
TEST_F(CredentialStoreTest, DamageReadsAsNoValueAndTheStoreWorksOn)
{
    struct Case
    {
        const char* name;
        std::function<void(const std::string& store, const std::string& key)> damage;
        // Whether "other" can still be read, which holds where the damage stays within the last
        // record.
        bool otherSurvives;
    };
    auto flipByteFromEnd = [](const std::string& path, size_t fromEnd)
    {
        std::string file = ReadText(path);
        // Flips a single bit. fromEnd counts from 1, the last byte; 0 would point past the
        // contents.
        file[file.size() - fromEnd] ^= 0x40;
        WriteTextFile(path, file);
    };
    const Case cases[] = {
        {"a truncated file",
         [](const std::string& store, const std::string&)
         {
             const std::string file = ReadText(store);
             WriteTextFile(store, file.substr(0, file.size() - 5));
         },
         true},
        {"a foreign file",
         [](const std::string& store, const std::string&)
         { WriteTextFile(store, "[prefs]\npassword=ada-secret-1\n"); },
         false},
        {"a changed tag",
         [&](const std::string& store, const std::string&) { flipByteFromEnd(store, 1); }, true},
        {"another install's key",
         [](const std::string&, const std::string& key)
         { WriteTextFile(key, std::string(32, 'k')); },
         false},
        {"a missing key",
         [](const std::string&, const std::string& key) { std::remove(key.c_str()); }, false},
        {"a short key", [](const std::string&, const std::string& key) { WriteTextFile(key, "k"); },
         false},
        {"a huge record length",
         [](const std::string& store, const std::string&)
         {
             std::string file = ReadText(store);
             // Two bytes replace two, so nothing behind them shifts. Neither value survives,
             // because the records after a wrong length cannot be found either.
             file.replace(5, 2, "\xff\xff");
             WriteTextFile(store, file);
         },
         false},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        // Both files go, because some cases leave a foreign or missing key behind that would spoil
        // the next case.
        std::remove(StorePath().c_str());
        std::remove(KeyPath().c_str());
        // "other" sorts before "password", so a damaged end touches the password only.
        WriteSecret();
        test.damage(StorePath(), KeyPath());
        // Capturing starts after the damage, so messages from the setup do not count.
        LogCapture log;
        {
            CredentialStore store(StorePath(), KeyPath());
            EXPECT_FALSE(store.HasKey("password"));
            EXPECT_EQ(store.HasKey("other"), test.otherSurvives);
            // Two lookups have been made by now, yet the damage is reported once and not per
            // lookup.
            EXPECT_EQ(WarningsNaming(log, StorePath()), 1u);
            EXPECT_TRUE(store.SetString("password", "new"));
        }
        // Reading through another store shows that the new value reached the files and opens with
        // the key now in place.
        CredentialStore next(StorePath(), KeyPath());
        std::string value;
        EXPECT_TRUE(next.GetString("password", &value));
        EXPECT_EQ(value, "new");
    }
}

TEST_F(CredentialStoreTest, AValueMovedUnderAnotherNameDoesNotOpen)
{
    CredentialValues values{{"passwore", kSecret}};
    CredentialKey key{};
    key[0] = 7;
    std::string file = EncodeCredentials(values, key);
    const size_t at = file.find("passwore");
    ASSERT_NE(at, std::string::npos);
    // Turns "passwore" into "password" in place. The length stays the same, so the record keeps
    // its shape and decoding can fail only because the value is sealed together with its name.
    file[at + 7] = 'd';
    CredentialValues opened;
    std::string problem;
    EXPECT_FALSE(DecodeCredentials(file, key, &opened, &problem));
    EXPECT_TRUE(opened.empty());
}

TEST_F(CredentialStoreTest, FilesReadableByOthersAreSetBackToTheOwner)
{
    WriteSecret();
    chmod(StorePath().c_str(), 0644);
    chmod(KeyPath().c_str(), 0640);
    LogCapture log;
    CredentialStore store(StorePath(), KeyPath());
    EXPECT_TRUE(store.HasKey("password"));
    EXPECT_EQ(ModeOf(StorePath()), 0600u);
    EXPECT_EQ(ModeOf(KeyPath()), 0600u);
    // One message for the store file and one for the key file; the values are still read.
    EXPECT_EQ(WarningsNaming(log, "readable by others"), 2u);
}

TEST_F(CredentialStoreTest, EmptyNamesAndHugeValuesAreRefused)
{
    CredentialStore store(StorePath(), KeyPath());
    LogCapture log;
    EXPECT_FALSE(store.SetString("", "value"));
    // The limits are inclusive: a value of 65537 bytes or a name of 1025 is refused, while 65536
    // and 1024 are accepted together below.
    EXPECT_FALSE(store.SetString("name", std::string(64 * 1024 + 1, 'v')));
    EXPECT_FALSE(store.SetString(std::string(1025, 'n'), "value"));
    EXPECT_FALSE(store.HasKey(""));
    EXPECT_TRUE(store.SetString(std::string(1024, 'n'), std::string(64 * 1024, 'v')));
}

TEST_F(CredentialStoreTest, AStoreWithoutPathsKeepsValuesInMemory)
{
    CredentialStore store("", "");
    // Success here promises no more than a lookup in the same store object; there is no file for a
    // later run.
    EXPECT_TRUE(store.SetString("password", kSecret));
    EXPECT_TRUE(store.HasKey("password"));
}
} // namespace credential_store_tests
