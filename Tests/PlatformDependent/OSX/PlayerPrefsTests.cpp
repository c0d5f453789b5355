/*
 * Checks that PlayerPrefs keeps typed values apart, falls back to defaults, deletes keys and
 * writes its store to disk. Its static calls share one store per process, so a global environment
 * moves that store to a temporary folder before any test runs, and the fixture empties it before
 * each test.
 */
#include "Platform/System/UserDefaults.h"
#include "PlatformDependent/OSX/PlayerPrefs.h"
#include "PlatformDependent/OSX/StringConversions.h"
#include "Runtime/File/FileSystem.h"
#include "Tests/Support/Core/TemporaryUserDataFolder.h"

#include <gtest/gtest.h>
#include <limits>

namespace
{
// The process's store lives in a folder of this test program's own, from before its first use.
class PreferencesFolder : public TemporaryUserDataFolder
{
public:
    // Reads XDG_DATA_HOME on each call, so the variable must be set by then: a std::string cannot
    // be built from the null that getenv gives for an unset one.
    static std::string StorePath()
    {
        return std::string(getenv("XDG_DATA_HOME")) + "/vektu/UserDefaults";
    }
};
::testing::Environment* const gPreferencesFolder =
    ::testing::AddGlobalTestEnvironment(new PreferencesFolder);

class PlayerPrefsTest : public ::testing::Test
{
protected:
    // Keys left by an earlier test would otherwise upset the checks for missing keys and the key
    // count after Sync.
    void SetUp() override { PlayerPrefs::DeleteAll(); }
};

enum StoredAs
{
    kStoredInt,
    kStoredFloat,
    kStoredString,
};

struct TypeRuleCase
{
    const char* name;
    StoredAs stored;
    int expectedInt;
    float expectedFloat;
    const char* expectedString;
};

// Stored 5, 2.5 or "text"; read with defaults 7, 1.5 and "default".
const TypeRuleCase kTypeRuleCases[] = {
    {"an int is read only as an int", kStoredInt, 5, 1.5f, "default"},
    {"a float is read only as a float", kStoredFloat, 7, 2.5f, "default"},
    {"a string is read only as a string", kStoredString, 7, 1.5f, "text"},
};

TEST_F(PlayerPrefsTest, AValueIsReadOnlyByTheGetterOfItsType)
{
    // The rows reuse one key without deleting it, so each Set must also replace the type stored
    // before: after SetFloat the int 5 is gone and GetInt gives its default 7.
    for (const TypeRuleCase& c : kTypeRuleCases)
    {
        if (c.stored == kStoredInt)
            EXPECT_TRUE(PlayerPrefs::SetInt("key", 5));
        else if (c.stored == kStoredFloat)
            EXPECT_TRUE(PlayerPrefs::SetFloat("key", 2.5f));
        else
            EXPECT_TRUE(PlayerPrefs::SetString("key", "text"));
        EXPECT_EQ(PlayerPrefs::GetInt("key", 7), c.expectedInt) << c.name;
        EXPECT_EQ(PlayerPrefs::GetFloat("key", 1.5f), c.expectedFloat) << c.name;
        EXPECT_EQ(PlayerPrefs::GetString("key", "default"), c.expectedString) << c.name;
        // HasKey does not depend on the type, unlike the getters.
        EXPECT_TRUE(PlayerPrefs::HasKey("key")) << c.name;
    }
}

TEST_F(PlayerPrefsTest, MissingKeysGiveTheDefaults)
{
    EXPECT_FALSE(PlayerPrefs::HasKey("missing"));
    EXPECT_EQ(PlayerPrefs::GetInt("missing", -3), -3);
    EXPECT_EQ(PlayerPrefs::GetInt("missing"), 0);
    EXPECT_EQ(PlayerPrefs::GetFloat("missing"), 0.0f);
    EXPECT_EQ(PlayerPrefs::GetString("missing", "fallback"), "fallback");
    EXPECT_EQ(PlayerPrefs::GetString("missing"), "");
}

TEST_F(PlayerPrefsTest, ValuesKeepTheirExtremes)
{
    PlayerPrefs::SetInt("lowest", std::numeric_limits<int>::min());
    PlayerPrefs::SetFloat("largest", std::numeric_limits<float>::max());
    PlayerPrefs::SetString("empty", "");
    EXPECT_EQ(PlayerPrefs::GetInt("lowest", 0), std::numeric_limits<int>::min());
    EXPECT_EQ(PlayerPrefs::GetFloat("largest", 0.0f), std::numeric_limits<float>::max());
    // A stored empty string counts as a value, so the default must not take its place.
    EXPECT_EQ(PlayerPrefs::GetString("empty", "default"), "");
}

TEST_F(PlayerPrefsTest, DeleteKeyAndDeleteAllRemoveEveryType)
{
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetFloat("b", 2.0f);
    PlayerPrefs::SetString("c", "3");
    PlayerPrefs::DeleteKey("a");
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_TRUE(PlayerPrefs::HasKey("b"));
    // Deleting a key that does not exist must leave the others alone.
    PlayerPrefs::DeleteKey("never set");
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    EXPECT_FALSE(PlayerPrefs::HasKey("c"));
}

TEST_F(PlayerPrefsTest, SyncWritesThemForTheNextRun)
{
    PlayerPrefs::SetInt("VektuGraphicsQuality", 3);
    PlayerPrefs::SetInt("Screenmanager Resolution Width", 1024);
    PlayerPrefs::SetString("name", "Player One");
    PlayerPrefs::Sync();

    // Checked first, because the store opened below would otherwise read another file than the one
    // Sync wrote.
    ASSERT_EQ(platform::UserDefaults::GetStandard().GetPath(), PreferencesFolder::StorePath());
    // A second object on the same path sees what was written to disk, not what PlayerPrefs holds
    // in memory.
    platform::UserDefaults nextRun(PreferencesFolder::StorePath());
    platform::UserDefaultsValue value;
    ASSERT_TRUE(nextRun.GetValue(MakeNSString("VektuGraphicsQuality"), &value));
    EXPECT_EQ(value.integer, 3);
    ASSERT_TRUE(nextRun.GetValue(MakeNSString("name"), &value));
    EXPECT_EQ(MakeString(&value.text), "Player One");
    // Two ints and one string were set, and SetUp had removed everything else.
    EXPECT_EQ(nextRun.GetKeys().size(), 3u);
}

// Keys and strings reach the store as system strings: text that has no such form is the empty
// string, as on the phone.
TEST_F(PlayerPrefsTest, MalformedTextIsStoredAsTheEmptyString)
{
    // In UTF-8 the byte E9 must be followed by two continuation bytes and FF never occurs, so both
    // the key and the value become empty.
    PlayerPrefs::SetString("caf\xE9", "value \xFF");
    EXPECT_TRUE(PlayerPrefs::HasKey(""));
    EXPECT_EQ(PlayerPrefs::GetString("", "default"), "");
}
} // namespace
