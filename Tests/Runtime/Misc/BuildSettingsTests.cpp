/*
 * Checks how a build's settings are read from a stored record, written back and queried for
 * levels, version and class hashes. StoredBuildSettings spells out the expected bytes, and
 * LoadBuildSettings reads them into a new object and awakes it, so several tests start from the
 * same loaded state. Others look at the object before any load, after a corrupt one, or through
 * the global accessors. The objects are not freed on their own, so each test destroys the one it
 * made.
 */
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Utilities/NumericVersion.h"
#include "Tests/Runtime/Misc/SettingsTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
// The stored record of a build, spelled out field by field.
ByteBuilder StoredBuildSettings(const std::vector<std::string>& levels)
{
    ByteBuilder bytes;
    bytes.Int32(static_cast<int32_t>(levels.size()));
    for (const std::string& level : levels)
        AppendString(bytes, level);
    // Dynamic batching off, debug build on, then two bytes of padding that bring the pair of flags
    // to four bytes.
    bytes.UInt8(0).UInt8(1).Zeros(2);
    AppendString(bytes, "3.5.2f2");
    // The hash map: its count of 2, then key and hash in turn, 1 with 0xAABBCCDD and 114 with 7.
    bytes.Int32(2).Int32(1).Int32(static_cast<int32_t>(0xAABBCCDDu)).Int32(114).Int32(7);
    return bytes;
}

// A manager read from its stored record and awoken, as the main data file gives it.
BuildSettings* LoadBuildSettings(const std::vector<std::string>& levels)
{
    BuildSettings* settings = NewObject<BuildSettings>();
    const dynamic_array<unsigned char> bytes = StoredBuildSettings(levels).Array();
    // The read must use up the record exactly; a field missed or read twice would show here as a
    // different size.
    EXPECT_EQ(ReadObject(*settings, bytes), bytes.size());
    settings->AwakeFromLoad(kDidLoadFromDisk);
    return settings;
}

// Covers a scene in a folder, one in a nested folder, and a bare name with neither folder nor
// extension.
const std::vector<std::string> kThreeScenes = {"Assets/Menu.level", "Assets/Maps/Dust.level",
                                               "Arena"};

TEST(BuildSettings, StoredRecordReadsAndWritesBackByteForByte)
{
    BuildSettings* settings = LoadBuildSettings(kThreeScenes);
    EXPECT_EQ(settings->GetLevelCount(), 3);
    // The default is true, so false can only have come from the record. The version differs from
    // its default in the same way.
    EXPECT_FALSE(settings->GetEnableDynamicBatching());
    EXPECT_TRUE(settings->GetIsDebugBuild());
    EXPECT_EQ(settings->GetVersion(), "3.5.2f2");
    // Derived from the version string; the record holds no number for it.
    EXPECT_EQ(settings->GetNumericVersion(), GetNumericVersion("3.5.2f2"));
    EXPECT_EQ(settings->GetHashOfClass(1), 0xAABBCCDDu);
    EXPECT_EQ(settings->GetHashOfClass(114), 7u);
    // A class without an entry in the map answers 0.
    EXPECT_EQ(settings->GetHashOfClass(4), 0u);
    EXPECT_EQ(ToVector(WriteObject(*settings)), StoredBuildSettings(kThreeScenes).Bytes());
    DestroySingleObject(settings);
}

TEST(BuildSettings, TypeTreeNamesTheStoredFieldsInOrder)
{
    BuildSettings* settings = NewObject<BuildSettings>();
    const TypeTree tree = DescribeObject(*settings);
    EXPECT_EQ(tree.m_TypeName, "BuildSettings");
    EXPECT_EQ(tree.m_Version, 2);
    EXPECT_EQ(FieldLines(tree),
              (std::vector<std::string>{"levels vector", "enableDynamicBatching bool",
                                        "isDebugBuild bool align", "m_Version string",
                                        "runtimeClassHashes map"}));
    // Goes from the map to its array, child 0, and from there to the element, child 1.
    const TypeTree& pair = Child(Child(*FindChild(tree, "runtimeClassHashes"), 0), 1);
    EXPECT_EQ(pair.m_TypeName, "pair");
    EXPECT_EQ(FieldLines(pair), (std::vector<std::string>{"first int", "second UInt32"}));
    DestroySingleObject(settings);
}

TEST(BuildSettings, LevelsMapToTheirDataFiles)
{
    BuildSettings* settings = LoadBuildSettings(kThreeScenes);
    struct Case
    {
        int index;
        const char* pathName;
        const char* name;
    };
    // Index 0 is the main data file and index n above it is level n-1, so 1 gives level0. The name
    // is the path without folder and extension: Assets/Maps/Dust.level gives Dust. An index below
    // zero or from the count of 3 upwards gives empty strings, not a failure.
    const Case cases[] = {{0, "mainData", "Menu"},
                          {1, "level0", "Dust"},
                          {2, "level1", "Arena"},
                          {3, "", ""},
                          {-1, "", ""},
                          {1 << 30, "", ""}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(settings->GetLevelPathName(c.index), c.pathName) << c.index;
        EXPECT_EQ(settings->GetLevelName(c.index), c.name) << c.index;
    }
    DestroySingleObject(settings);
}

TEST(BuildSettings, LevelIndexByShortNameInAnyASCIICase)
{
    BuildSettings* settings = LoadBuildSettings(kThreeScenes);
    struct Case
    {
        const char* name;
        int index;
    };
    // Only the short name matches: neither the folder Maps nor Dust.level with its extension is
    // found. The empty name gives -1 because each of the three levels has a name.
    const Case cases[] = {{"Menu", 0},  {"dUST", 1},        {"ARENA", 2},
                          {"Maps", -1}, {"Dust.level", -1}, {"", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(settings->GetLevelIndex(c.name), c.index) << c.name;
    DestroySingleObject(settings);
}

TEST(BuildSettings, AnEmptyBuildHasTheMainDataLevelWithoutAName)
{
    BuildSettings* settings = LoadBuildSettings({});
    EXPECT_EQ(settings->GetLevelCount(), 1);
    EXPECT_EQ(settings->GetLevelPathName(0), "mainData");
    EXPECT_EQ(settings->GetLevelName(0), "");
    // The single level has an empty name, so the empty string finds it here, unlike in a build
    // with named levels.
    EXPECT_EQ(settings->GetLevelIndex(""), 0);
    DestroySingleObject(settings);
}

TEST(BuildSettings, DefaultsBeforeLoading)
{
    BuildSettings* settings = NewObject<BuildSettings>();
    EXPECT_TRUE(settings->GetEnableDynamicBatching());
    EXPECT_TRUE(settings->GetIsDebugBuild());
    EXPECT_EQ(settings->GetVersion(), "1.6.0");
    EXPECT_EQ(settings->GetNumericVersion(), GetNumericVersion("1.6.0"));
    // Keeps the comparison above from passing merely because both sides failed to parse and gave
    // 0.
    EXPECT_NE(settings->GetNumericVersion(), 0u);
    // Without a load there is no level at all, so even index 0 has no path; the main data level
    // appears only after loading.
    EXPECT_EQ(settings->GetLevelCount(), 0);
    EXPECT_EQ(settings->GetLevelPathName(0), "");
    DestroySingleObject(settings);
}

// A level count that cannot fit in the record is refused; the build then has its one level.
TEST(BuildSettings, CorruptLevelCountLeavesTheMainDataLevel)
{
    BuildSettings* settings = NewObject<BuildSettings>();
    ByteBuilder bytes;
    // Claims 0x40000000 levels, over a billion, with just four more bytes in the record.
    bytes.Int32(0x40000000).Int32(3);
    LogCapture log;
    ReadObject(*settings, bytes.Array());
    settings->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_FALSE(log.Messages().empty());
    EXPECT_EQ(settings->GetLevelCount(), 1);
    EXPECT_EQ(settings->GetLevelPathName(0), "mainData");
    DestroySingleObject(settings);
}

TEST(BuildSettings, AccessorsReadSlotEleven)
{
    InitializeObjectModelForTests();
    EXPECT_EQ(GetBuildSettingsPtr(), nullptr);
    BuildSettings* settings = NewObject<BuildSettings>();
    SetManagerPtrInContext(ManagerContext::kBuildSettings, settings);
    EXPECT_EQ(GetBuildSettingsPtr(), settings);
    // Returns a reference, so it is called only while the slot is filled.
    EXPECT_EQ(&GetBuildSettings(), settings);
    DestroySingleObject(settings);
    // Destroying the settings also empties the slot, so the accessor can't hand out a dangling
    // pointer.
    EXPECT_EQ(GetBuildSettingsPtr(), nullptr);
}
} // namespace
