/*
 * Tests a list of quality levels and the index that selects one of them: the defaults, the stored
 * bytes, the clamping, the remembered choice and what applying a level does elsewhere. The fixture
 * supplies a new manager without levels, and a test fills it with Reset or with a record built by
 * hand. A loaded record goes through reading, the consistency check and awakening, in that order.
 * The player preferences and the LOD group manager live outside the manager, so the tests clear or
 * reset them to stay independent of each other.
 */
#include "PlatformDependent/OSX/PlayerPrefs.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Tests/Runtime/Misc/SettingsTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace
{
typedef QualitySettings::QualitySetting Level;
// The tests use this key both to plant a remembered level before loading and to see what a
// selection stored, so it has to be the key the manager itself uses.
const char* const kPreferenceKey = "VektuGraphicsQuality";

// Holds one manager for each test. It has no levels until the test resets or loads it, which some
// tests rely on.
class QualitySettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A remembered level wins over the stored index on loading, so one left by an earlier test
        // would change which level is current.
        PlayerPrefs::DeleteAll();
        settings = NewObject<QualitySettings>();
    }
    void TearDown() override { DestroySingleObject(settings); }

    // The manager with the first count default levels, as loaded with that stored current index.
    void LoadDefaults(size_t count, int storedCurrent)
    {
        // The record is the current index, the number of levels, the levels, and last the stripped
        // maximum LOD level. That last value is 0 here, so it raises no level's own maximum.
        ByteBuilder bytes;
        bytes.Int32(storedCurrent).Int32(static_cast<int32_t>(count));
        for (size_t i = 0; i < count; ++i)
            AppendLevel(bytes, QualitySettings::GetDefaultQualitySettings()[i]);
        bytes.Int32(0);
        ReadObject(*settings, bytes.Array());
        // The check has to come before awakening: it gives an empty list its one level, so there
        // is something to select and apply.
        settings->CheckConsistency();
        settings->AwakeFromLoad(kDidLoadFromDisk);
    }

    // Writes the fields in the order the type tree lists them. After the name come ten values of 4
    // bytes, two bools with 2 bytes of padding, and three more values of 4 bytes: 40 + 4 + 12 = 56
    // bytes. A new stored field has to be added here at its place, or the tests that load levels
    // read shifted values.
    static void AppendLevel(ByteBuilder& bytes, const Level& level)
    {
        AppendString(bytes, level.name);
        bytes.Int32(level.pixelLightCount).Int32(level.shadows).Int32(level.shadowResolution);
        bytes.Int32(level.shadowProjection).Int32(level.shadowCascades);
        bytes.Float(level.shadowDistance).Int32(level.blendWeights).Int32(level.textureQuality);
        bytes.Int32(level.anisotropicTextures).Int32(level.antiAliasing);
        bytes.UInt8(level.softParticles).UInt8(level.softVegetation).Zeros(2);
        bytes.Int32(level.vSyncCount).Float(level.lodBias).Int32(level.maximumLODLevel);
    }

    // Owned by the fixture and destroyed in TearDown, so a test must not destroy it.
    QualitySettings* settings = nullptr;
};

TEST_F(QualitySettingsTest, ResetGivesTheSixDefaultLevels)
{
    struct Expected
    {
        const char* name;
        int pixelLights, shadows, resolution, projection, cascades;
        float distance;
        int blendWeights, textureQuality, anisotropic, antiAliasing, vSync;
        bool softParticles, softVegetation;
        float lodBias;
        int maximumLOD;
    };
    // The numbers are written out instead of taken from GetDefaultQualitySettings, so a changed
    // default fails here. The columns follow the order of the members of Expected, not the storage
    // order.
    const Expected expected[] = {
        {"Fastest", 0, 0, 0, 1, 1, 15, 1, 1, 0, 0, 0, false, false, 0.3f, 0},
        {"Fast", 0, 0, 0, 1, 1, 20, 2, 0, 0, 0, 0, false, false, 0.4f, 0},
        {"Simple", 1, 1, 0, 1, 1, 20, 2, 0, 1, 0, 0, false, false, 0.7f, 0},
        {"Good", 2, 2, 1, 1, 2, 40, 2, 0, 1, 0, 1, false, true, 1.0f, 0},
        {"Beautiful", 3, 2, 2, 1, 2, 70, 4, 0, 2, 2, 1, true, true, 1.5f, 0},
        {"Fantastic", 4, 2, 2, 1, 4, 150, 4, 0, 2, 2, 1, true, true, 2.0f, 0},
    };
    settings->Reset();
    EXPECT_EQ(settings->GetCurrentIndex(), 3);
    // The loop indexes the levels by the size of the expected table, so a different count has to
    // stop the test.
    ASSERT_EQ(settings->GetQualitySettings().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        const Expected& e = expected[i];
        const Level& level = settings->GetQualitySettings()[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(level.name, e.name);
        EXPECT_EQ(level.pixelLightCount, e.pixelLights);
        EXPECT_EQ(level.shadows, e.shadows);
        EXPECT_EQ(level.shadowResolution, e.resolution);
        EXPECT_EQ(level.shadowProjection, e.projection);
        EXPECT_EQ(level.shadowCascades, e.cascades);
        EXPECT_EQ(level.shadowDistance, e.distance);
        EXPECT_EQ(level.blendWeights, e.blendWeights);
        EXPECT_EQ(level.textureQuality, e.textureQuality);
        EXPECT_EQ(level.anisotropicTextures, e.anisotropic);
        EXPECT_EQ(level.antiAliasing, e.antiAliasing);
        EXPECT_EQ(level.vSyncCount, e.vSync);
        EXPECT_EQ(level.softParticles, e.softParticles);
        EXPECT_EQ(level.softVegetation, e.softVegetation);
        EXPECT_EQ(level.lodBias, e.lodBias);
        EXPECT_EQ(level.maximumLODLevel, e.maximumLOD);
    }
    EXPECT_EQ(
        settings->GetQualitySettingsNames(),
        (std::vector<std::string>{"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"}));
    // The distance comes from the current level: index 3 is "Good", with 40.
    EXPECT_EQ(settings->GetShadowDistanceForRendering(), 40.0f);
}

TEST_F(QualitySettingsTest, StoredRecordRoundTripsByteForByte)
{
    settings->Reset();
    // Setters write to the current level, so only level 3 changes, from 40 and 2 to 55.5 and 6. A
    // float holds 55.5 exactly, which allows the exact comparisons below.
    settings->SetShadowDistance(55.5f);
    settings->SetPixelLightCount(6);
    ByteBuilder expected;
    expected.Int32(3).Int32(6);
    // The levels are taken after the setters ran, so the expected bytes include both changes.
    for (const Level& level : settings->GetQualitySettings())
        AppendLevel(expected, level);
    expected.Int32(0);
    const dynamic_array<unsigned char> bytes = WriteObject(*settings);
    EXPECT_EQ(ToVector(bytes), expected.Bytes());

    // The copy is only read, neither checked nor awoken, so its index 3 comes from the record and
    // not from the preferences.
    QualitySettings* copy = NewObject<QualitySettings>();
    EXPECT_EQ(ReadObject(*copy, bytes), bytes.size());
    ASSERT_EQ(copy->GetQualitySettings().size(), 6u);
    EXPECT_EQ(copy->GetQualitySettings()[3].shadowDistance, 55.5f);
    EXPECT_EQ(copy->GetQualitySettings()[3].pixelLightCount, 6);
    EXPECT_EQ(copy->GetCurrentIndex(), 3);
    EXPECT_EQ(ToVector(WriteObject(*copy)), expected.Bytes());
    DestroySingleObject(copy);
}

TEST_F(QualitySettingsTest, TypeTreeVersionsAndFlags)
{
    const TypeTree tree = DescribeObject(*settings);
    EXPECT_EQ(tree.m_Version, 5);
    EXPECT_EQ(FieldLines(tree),
              (std::vector<std::string>{"m_CurrentQuality int", "m_QualitySettings vector",
                                        "m_StrippedMaximumLODLevel int"}));
    EXPECT_EQ(GivenFlags(*FindChild(tree, "m_CurrentQuality")), 0x800u);
    EXPECT_EQ(GivenFlags(*FindChild(tree, "m_QualitySettings")), 0x800u);
    EXPECT_EQ(GivenFlags(*FindChild(tree, "m_StrippedMaximumLODLevel")), 0u);

    // The description of a vector is nested: its first child is the array, and the second child of
    // that describes one element.
    const TypeTree& level = Child(Child(*FindChild(tree, "m_QualitySettings"), 0), 1);
    EXPECT_EQ(level.m_TypeName, "QualitySetting");
    EXPECT_EQ(level.m_Version, 2);
    EXPECT_EQ(FieldLines(level),
              (std::vector<std::string>{
                  "name string", "pixelLightCount int", "shadows int", "shadowResolution int",
                  "shadowProjection int", "shadowCascades int", "shadowDistance float",
                  "blendWeights int", "textureQuality int", "anisotropicTextures int",
                  "antiAliasing int", "softParticles bool", "softVegetation bool align",
                  "vSyncCount int", "lodBias float", "maximumLODLevel int align"}));
    // The given flags of softVegetation have the extra bit 0x1. The line for maximumLODLevel ends
    // in "align" as well, yet its given flags are the plain 0x800, so the two helpers do not
    // report the same thing.
    for (const TypeTree& field : level.m_Children)
        EXPECT_EQ(GivenFlags(field), field.m_FieldName == "softVegetation" ? 0x801u : 0x800u)
            << field.m_FieldName;
}

// Each row spoils one value of a newly made level, runs the check and reads that value back.
TEST_F(QualitySettingsTest, ConsistencyClampsEveryValue)
{
    struct Case
    {
        const char* what;
        std::function<void(Level&)> store;
        // Reading as double lets ints and floats share one expected column. The fractional case
        // uses 0.5, which is exact in both float and double.
        std::function<double(const Level&)> read;
        double expected;
    };
    // Every ordered comparison with NaN is false, so a clamp made of simple comparisons can let it
    // through. The rows with it require 0 for both floats.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // These helpers build the store functions for several rows. The inner lambda captures v by
    // value because it is called long after the helper has returned.
    auto antiAliasing = [](int v) { return [v](Level& l) { l.antiAliasing = v; }; };
    auto readAntiAliasing = [](const Level& l) { return l.antiAliasing; };
    auto cascades = [](int v) { return [v](Level& l) { l.shadowCascades = v; }; };
    auto readCascades = [](const Level& l) { return l.shadowCascades; };
    auto weights = [](int v) { return [v](Level& l) { l.blendWeights = v; }; };
    auto readWeights = [](const Level& l) { return l.blendWeights; };
    auto bias = [](float v) { return [v](Level& l) { l.lodBias = v; }; };
    auto readBias = [](const Level& l) { return l.lodBias; };
    // Anti-aliasing, cascades and blend weights go down to the nearest supported step and not just
    // into a range. Anti-aliasing knows 0, 2, 4 and 8, so 3 gives 2, 7 gives 4 and 100 gives 8.
    // Cascades and blend weights know 1, 2 and 4, so 3 gives 2, and anything below 1 gives 1. The
    // remaining rows test ends of plain ranges, such as 0 to 2 for vSync.
    const Case cases[] = {
        {"anti-aliasing -1", antiAliasing(-1), readAntiAliasing, 0},
        {"anti-aliasing 1", antiAliasing(1), readAntiAliasing, 0},
        {"anti-aliasing 3", antiAliasing(3), readAntiAliasing, 2},
        {"anti-aliasing 4", antiAliasing(4), readAntiAliasing, 4},
        {"anti-aliasing 7", antiAliasing(7), readAntiAliasing, 4},
        {"anti-aliasing 8", antiAliasing(8), readAntiAliasing, 8},
        {"anti-aliasing 100", antiAliasing(100), readAntiAliasing, 8},
        {"cascades 0", cascades(0), readCascades, 1},
        {"cascades 3", cascades(3), readCascades, 2},
        {"cascades 5", cascades(5), readCascades, 4},
        {"blend weights 8", weights(8), readWeights, 4},
        {"blend weights 3", weights(3), readWeights, 2},
        {"blend weights -2", weights(-2), readWeights, 1},
        {"LOD bias 0", bias(0.0f), readBias, 0},
        {"LOD bias -1", bias(-1.0f), readBias, 0},
        {"LOD bias NaN", bias(nan), readBias, 0},
        {"LOD bias 0.5", bias(0.5f), readBias, 0.5},
        {"vSync 5", [](Level& l) { l.vSyncCount = 5; }, [](const Level& l) { return l.vSyncCount; },
         2},
        {"vSync -1", [](Level& l) { l.vSyncCount = -1; },
         [](const Level& l) { return l.vSyncCount; }, 0},
        {"pixel lights -4", [](Level& l) { l.pixelLightCount = -4; },
         [](const Level& l) { return l.pixelLightCount; }, 0},
        {"shadows 3", [](Level& l) { l.shadows = 3; }, [](const Level& l) { return l.shadows; }, 2},
        {"shadow resolution 9", [](Level& l) { l.shadowResolution = 9; },
         [](const Level& l) { return l.shadowResolution; }, 3},
        {"projection -1", [](Level& l) { l.shadowProjection = -1; },
         [](const Level& l) { return l.shadowProjection; }, 0},
        {"shadow distance -3", [](Level& l) { l.shadowDistance = -3; },
         [](const Level& l) { return l.shadowDistance; }, 0},
        {"shadow distance NaN", [&](Level& l) { l.shadowDistance = nan; },
         [](const Level& l) { return l.shadowDistance; }, 0},
        {"texture quality 4", [](Level& l) { l.textureQuality = 4; },
         [](const Level& l) { return l.textureQuality; }, 3},
        {"anisotropic -1", [](Level& l) { l.anisotropicTextures = -1; },
         [](const Level& l) { return l.anisotropicTextures; }, 0},
        {"maximum LOD 9", [](Level& l) { l.maximumLODLevel = 9; },
         [](const Level& l) { return l.maximumLODLevel; }, 7},
    };
    for (const Case& c : cases)
    {
        Level level;
        c.store(level);
        level.CheckConsistency();
        EXPECT_EQ(c.read(level), c.expected) << c.what;
    }
}

TEST_F(QualitySettingsTest, AnEmptyListBecomesTheGoodLevel)
{
    // The stored index 4 points into a list of no levels. After the check there is one level, so
    // the index has to drop to 0.
    LoadDefaults(0, 4);
    ASSERT_EQ(settings->GetQualitySettings().size(), 1u);
    EXPECT_EQ(settings->GetQualitySettings()[0].name, "Good");
    EXPECT_EQ(settings->GetQualitySettings()[0].vSyncCount, 1);
    EXPECT_EQ(settings->GetCurrentIndex(), 0);
}

TEST_F(QualitySettingsTest, SelectedLevelIsClampedAndRemembered)
{
    LoadDefaults(6, 3);
    struct Case
    {
        int requested;
        int selected;
    };
    // With six levels the valid indices are 0 to 5, so 9 selects 5 and -2 selects 0.
    const Case cases[] = {{9, 5}, {-2, 0}, {4, 4}, {5, 5}};
    for (const Case& c : cases)
    {
        settings->SetCurrentIndex(c.requested, true);
        EXPECT_EQ(settings->GetCurrentIndex(), c.selected) << c.requested;
        // The clamped index is remembered, not the requested one. The fallback -100 can never be a
        // selected index, so a key that was not written fails the comparison.
        EXPECT_EQ(PlayerPrefs::GetInt(kPreferenceKey, -100), c.selected) << c.requested;
        // Comparing addresses shows that the current level is the element in the list and not a
        // copy of it.
        EXPECT_EQ(&settings->GetCurrent(), &settings->GetQualitySettings()[c.selected]);
    }
}

TEST_F(QualitySettingsTest, LoadingTakesTheRememberedLevelWithinTheLevels)
{
    struct Case
    {
        const char* what;
        bool remembered;
        int preference;
        size_t levels;
        int storedCurrent;
        int current;
    };
    // A remembered index wins over the stored one, and either is limited to the levels that exist.
    // Remembered 7 of four levels gives 3 although 1 is stored, and remembered -5 gives 0. Without
    // a remembered index the stored 4 is taken, and a stored 8 of three levels gives 2.
    const Case cases[] = {{"remembered 7 of four levels", true, 7, 4, 1, 3},
                          {"remembered 2", true, 2, 6, 5, 2},
                          {"remembered -5", true, -5, 6, 5, 0},
                          {"nothing remembered", false, 0, 6, 4, 4},
                          {"nothing remembered, stored index too high", false, 0, 3, 8, 2}};
    for (const Case& c : cases)
    {
        PlayerPrefs::DeleteAll();
        // A missing key and a remembered 0 are different cases, so the key is written only when
        // the row asks for it.
        if (c.remembered)
            PlayerPrefs::SetInt(kPreferenceKey, c.preference);
        LoadDefaults(c.levels, c.storedCurrent);
        EXPECT_EQ(settings->GetCurrentIndex(), c.current) << c.what;
    }
}

TEST_F(QualitySettingsTest, ComparingWithALevelThatDoesNotExistIsRefused)
{
    LoadDefaults(6, 3);
    struct Case
    {
        int previous;
        bool applyExpensive;
        bool refused;
    };
    // The previous index matters only when the expensive settings are applied: -1 is refused with
    // true and accepted with false. With six levels, 6 is the first index past the end.
    const Case cases[] = {
        {-1, true, true}, {6, true, true}, {-1, false, false}, {2, true, false}, {5, false, false}};
    for (const Case& c : cases)
    {
        LogCapture log;
        settings->ApplySettings(c.previous, c.applyExpensive);
        EXPECT_EQ(log.Contains("does not exist"), c.refused) << c.previous;
    }
}

TEST_F(QualitySettingsTest, OnlyAntiAliasingAndVSyncRebuildTheSurface)
{
    const QualitySettings::QualitySettingsVector& levels =
        QualitySettings::GetDefaultQualitySettings();
    struct Case
    {
        int from;
        int to;
        bool rebuild;
    };
    // Levels 0 and 1 differ in shadow distance, blend weights and more, yet need no rebuild. From
    // 2 to 3 the vSync count goes from 0 to 1, from 3 to 4 anti-aliasing goes from 0 to 2, and
    // from 5 to 0 both change. Levels 4 and 5 agree in both.
    const Case cases[] = {{0, 1, false}, {1, 2, false}, {2, 3, true},
                          {3, 4, true},  {4, 5, false}, {5, 0, true}};
    for (const Case& c : cases)
        EXPECT_EQ(QualitySettings::ExpensiveSettingsDiffer(levels[c.from], levels[c.to]), c.rebuild)
            << c.from << " to " << c.to;
}

// The setters have to keep the same ranges as the consistency check, except for the rows marked
// below. Such an unclamped value stays only until a check runs: the setter keeps -5 pixel lights,
// while the check turns a negative count into 0.
TEST_F(QualitySettingsTest, SettersStoreAsTheirRulesSay)
{
    struct Case
    {
        const char* what;
        std::function<void(QualitySettings&)> set;
        std::function<double(const Level&)> read;
        double expected;
    };
    const Case cases[] = {
        {"cascades 3", [](QualitySettings& q) { q.SetShadowCascades(3); },
         [](const Level& l) { return l.shadowCascades; }, 2},
        {"cascades 0", [](QualitySettings& q) { q.SetShadowCascades(0); },
         [](const Level& l) { return l.shadowCascades; }, 1},
        {"cascades 9", [](QualitySettings& q) { q.SetShadowCascades(9); },
         [](const Level& l) { return l.shadowCascades; }, 4},
        {"projection 5", [](QualitySettings& q) { q.SetShadowProjection(5); },
         [](const Level& l) { return l.shadowProjection; }, 1},
        {"shadow distance -1", [](QualitySettings& q) { q.SetShadowDistance(-1.0f); },
         [](const Level& l) { return l.shadowDistance; }, 0},
        {"blend weights 3", [](QualitySettings& q) { q.SetBlendWeights(3); },
         [](const Level& l) { return l.blendWeights; }, 2},
        {"anti-aliasing 3", [](QualitySettings& q) { q.SetAntiAliasing(3); },
         [](const Level& l) { return l.antiAliasing; }, 2},
        {"vSync 9", [](QualitySettings& q) { q.SetVSyncCount(9); },
         [](const Level& l) { return l.vSyncCount; }, 2},
        {"LOD bias -2", [](QualitySettings& q) { q.SetLODBias(-2.0f); },
         [](const Level& l) { return l.lodBias; }, 0},
        {"maximum LOD 12", [](QualitySettings& q) { q.SetMaximumLODLevel(12); },
         [](const Level& l) { return l.maximumLODLevel; }, 7},
        // These two store without clamping.
        {"pixel lights -5", [](QualitySettings& q) { q.SetPixelLightCount(-5); },
         [](const Level& l) { return l.pixelLightCount; }, -5},
        {"soft vegetation off", [](QualitySettings& q) { q.SetSoftVegetation(false); },
         [](const Level& l) { return l.softVegetation; }, 0},
    };
    for (const Case& c : cases)
    {
        // Undoes the previous row and makes "Good" current. That level has soft vegetation on, so
        // the row that switches it off sees a real change.
        settings->Reset();
        c.set(*settings);
        EXPECT_EQ(c.read(settings->GetCurrent()), c.expected) << c.what;
    }
}

// The player is always playing: the stripped maximum level is the lowest one applied.
TEST_F(QualitySettingsTest, ApplyingALevelSetsTheLODGroupManagersBiasAndMaximumLevel)
{
    // Copies of the first two default levels, so that changing them leaves the shared defaults
    // alone.
    std::vector<Level> levels(QualitySettings::GetDefaultQualitySettings().begin(),
                              QualitySettings::GetDefaultQualitySettings().begin() + 2);
    levels[0].lodBias = 0.25F;
    levels[0].maximumLODLevel = 3;
    levels[1].lodBias = 1.5F;
    levels[1].maximumLODLevel = 1;
    ByteBuilder bytes;
    // Level 1 of two is current, and the stripped maximum LOD level written at the end is 2.
    bytes.Int32(1).Int32(2);
    for (const Level& level : levels)
        AppendLevel(bytes, level);
    bytes.Int32(2);
    ReadObject(*settings, bytes.Array());
    settings->CheckConsistency();
    settings->AwakeFromLoad(kDidLoadFromDisk);
    LODGroupManager& lodGroups = GetLODGroupManager();
    EXPECT_EQ(lodGroups.GetLODBias(), 1.5F);
    // Level 1 asks for maximum level 1, but the stripped level 2 is higher and wins.
    EXPECT_EQ(lodGroups.GetMaximumLODLevel(), 2);

    // Level 0 asks for 3, which is above the stripped 2 and is kept. The false keeps this choice
    // out of the preferences.
    settings->SetCurrentIndex(0, false);
    EXPECT_EQ(lodGroups.GetLODBias(), 0.25F);
    EXPECT_EQ(lodGroups.GetMaximumLODLevel(), 3);
    // The setters of the current level reach the LOD group manager at once, without another
    // selection. The maximum level of 0 set below is raised to 2 on the way.
    settings->SetLODBias(4.0F);
    EXPECT_EQ(lodGroups.GetLODBias(), 4.0F);
    settings->SetMaximumLODLevel(0);
    EXPECT_EQ(lodGroups.GetMaximumLODLevel(), 2);
    // The LOD group manager outlives this test, so the bias of 4 and the maximum of 2 must not
    // stay behind.
    lodGroups.SetLODBias(1.0F);
    lodGroups.SetMaximumLODLevel(0);
}

TEST_F(QualitySettingsTest, ManagerWithoutLevelsRefusesWithoutIndexing)
{
    LogCapture log;
    // The manager is new and was neither reset nor loaded, so its list is empty and even index 0
    // would be out of range.
    settings->SetCurrentIndex(2, true);
    settings->ApplySettings(-1, false);
    settings->SetAntiAliasing(4);
    settings->SetShadowDistance(3.0f);
    EXPECT_TRUE(log.Contains("The quality settings have no quality levels"));
    EXPECT_TRUE(settings->GetQualitySettings().empty());
    // A refused selection must not be remembered either, or the next load would take it up.
    EXPECT_FALSE(PlayerPrefs::HasKey(kPreferenceKey));
}

// A level count that cannot fit in the record is refused; the consistency check then supplies
// the one default level.
TEST_F(QualitySettingsTest, CorruptLevelCountLeavesTheGoodLevel)
{
    ByteBuilder bytes;
    // The record claims 0x7fffffff levels with only 4 bytes left after the count.
    bytes.Int32(2).Int32(0x7fffffff).Int32(0);
    LogCapture log;
    ReadObject(*settings, bytes.Array());
    settings->CheckConsistency();
    settings->AwakeFromLoad(kDidLoadFromDisk);
    ASSERT_EQ(settings->GetQualitySettings().size(), 1u);
    // The stored index was 2, so this also shows that the current index was brought back to the
    // single level.
    EXPECT_EQ(settings->GetCurrent().name, "Good");
}

TEST_F(QualitySettingsTest, AccessorsReadSlotThirteen)
{
    EXPECT_EQ(GetQualitySettingsPtr(), nullptr);
    SetManagerPtrInContext(ManagerContext::kQualitySettings, settings);
    EXPECT_EQ(&GetQualitySettings(), settings);
    // The slot is emptied while the manager still exists, because the fixture destroys it
    // afterwards in TearDown.
    SetManagerPtrInContext(ManagerContext::kQualitySettings, nullptr);
}
} // namespace
