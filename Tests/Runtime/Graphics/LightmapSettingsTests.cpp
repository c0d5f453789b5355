/*
 * Checks how lightmap settings are stored, how the list of lightmaps becomes a table of texture
 * IDs, and how lists are joined. Loading, setting and appending change the list, while
 * GetLightmapTexture answers from the table by index. The merge test also goes through the global
 * manager context, which has to be set before the merge and cleared afterwards. Objects made by
 * the fixture are recorded by ID and destroyed after each test.
 */
#include "Runtime/Graphics/LightmapSettings.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/ManagerLoading.h"
#include "Tests/Runtime/Misc/SettingsTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class LightmapSettingsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }
    void TearDown() override
    {
        // Some tests destroy objects themselves, so an ID that no longer resolves is skipped.
        for (int id : m_ObjectIDs)
            if (Object* object = Object::IDToPointer(id))
                DestroySingleObject(object);
    }
    LightmapSettings& Make()
    {
        LightmapSettings& settings = *NewObject<LightmapSettings>();
        m_ObjectIDs.push_back(settings.GetInstanceID());
        return settings;
    }
    Texture2D& MakeTexture()
    {
        Texture2D& texture = *NewObject<Texture2D>();
        texture.InitTexture(4, 4, kTextureFormatRGBA32);
        m_ObjectIDs.push_back(texture.GetInstanceID());
        return texture;
    }
    // Lightmaps whose far textures are the same one texture.
    std::vector<LightmapData> Lightmaps(int count)
    {
        // Made even when count is 0; the fixture destroys it with the rest.
        Texture2D& texture = MakeTexture();
        std::vector<LightmapData> lightmaps(count);
        for (LightmapData& data : lightmaps)
            data.m_Lightmap = &texture;
        return lightmaps;
    }

    // IDs rather than pointers, because a pointer couldn't tell whether its object is already
    // gone.
    std::vector<int> m_ObjectIDs;
};

TEST_F(LightmapSettingsTest, TheRecordHoldsProbesLightmapsModeColourSpaceAndDualFlag)
{
    LightmapSettings& settings = Make();
    EXPECT_EQ(FieldLines(DescribeObject(settings)),
              (std::vector<std::string>{"m_LightProbes PPtr<LightProbes>", "m_Lightmaps vector",
                                        "m_LightmapsMode int", "m_BakedColorSpace int",
                                        "m_UseDualLightmapsInForward bool align"}));
    EXPECT_EQ(settings.GetLightmapsMode(), 1);
    EXPECT_EQ(settings.GetBakedColorSpace(), 0);
    EXPECT_FALSE(settings.GetUseDualLightmapsInForward());

    Texture2D& far = MakeTexture();
    // An object reference takes two ints, the ID and a 0. After the probes reference comes the
    // count of 2, then two references for each lightmap: the first has only its far texture, the
    // second only its near one. Mode 2, colour space 1 and the flag follow, and three zero bytes
    // pad the flag to four, 56 bytes in all.
    const dynamic_array<unsigned char> stored = ByteBuilder()
                                                    .Int32(55)
                                                    .Int32(0)
                                                    .Int32(2)
                                                    .Int32(far.GetInstanceID())
                                                    .Int32(0)
                                                    .Int32(0)
                                                    .Int32(0)
                                                    .Int32(0)
                                                    .Int32(0)
                                                    .Int32(far.GetInstanceID())
                                                    .Int32(0)
                                                    .Int32(2)
                                                    .Int32(1)
                                                    .UInt8(1)
                                                    .Zeros(3)
                                                    .Array();
    EXPECT_EQ(ReadObject(settings, stored), stored.size());
    settings.AwakeFromLoad(kDidLoadFromDisk);
    // Only the stored number is compared; the test makes no probes object for it.
    EXPECT_EQ(settings.GetLightProbes().GetInstanceID(), 55);
    EXPECT_EQ(settings.GetLightmapsMode(), 2);
    EXPECT_EQ(settings.GetBakedColorSpace(), 1);
    EXPECT_TRUE(settings.GetUseDualLightmapsInForward());
    EXPECT_EQ(ToVector(WriteObject(settings)), ToVector(stored));

    // The table is built from what resolves: the missing textures give 0.
    struct Case
    {
        int index;
        TextureID far, near, third;
    };
    const Case cases[] = {{0, far.GetTextureID(), 0, 0},
                          {1, 0, far.GetTextureID(), 0},
                          {2, 0, 0, 0},
                          {5, 0, 0, 0},
                          {-1, 0, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        // Filled with -7 so that the zeros expected for indices 2, 5 and -1 must have been written
        // by the call.
        TextureID ids[LightmapSettings::kTexturesPerLightmap] = {-7, -7, -7};
        settings.GetLightmapTexture(c.index, ids);
        EXPECT_EQ(ids[0], c.far);
        EXPECT_EQ(ids[1], c.near);
        EXPECT_EQ(ids[2], c.third);
    }
}

// The table keeps the texture IDs found when SetLightmaps ran, and it doesn't notice when a
// texture goes away later. Code that changes or destroys lightmap textures has to cause a rebuild
// before it relies on the table.
TEST_F(LightmapSettingsTest, TheTableIsSeenOnlyAsOfTheLastRebuild)
{
    LightmapSettings& settings = Make();
    Texture2D& texture = MakeTexture();
    std::vector<LightmapData> lightmaps(1);
    // The indirect lightmap is the near texture, which comes out in slot 1.
    lightmaps[0].m_IndirectLightmap = &texture;
    settings.SetLightmaps(lightmaps);
    TextureID ids[LightmapSettings::kTexturesPerLightmap];
    settings.GetLightmapTexture(0, ids);
    EXPECT_EQ(ids[1], texture.GetTextureID());
    DestroySingleObject(&texture);
    settings.GetLightmapTexture(0, ids);
    EXPECT_EQ(ids[1], texture.GetTextureID()) << "until the next rebuild";
}

// Appending fills the list up to 254 and drops the rest: 250 and 10 more leave room for 4. The
// message names both numbers, and it is logged even when nothing fits.
TEST_F(LightmapSettingsTest, AppendingStopsAtTheLimitAndSaysHowManyFit)
{
    struct Case
    {
        const char* name;
        int current, appended;
        int expected;
        // Null means that the append must log nothing at all.
        const char* error;
    };
    const Case cases[] = {
        {"under the limit", 3, 2, 5, nullptr},
        {"past the limit", 250, 10, 254,
         "Can't append 10 lightmaps, since that would exceed the 254 lightmaps limit. Appending "
         "only 4 lightmaps. Objects that use lightmaps past that limit won't get proper "
         "lightmaps."},
        {"at the limit", 254, 1, 254,
         "Can't append 1 lightmaps, since that would exceed the 254 lightmaps limit. Appending "
         "only 0 lightmaps."},
        {"nothing to nothing", 0, 0, 0, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LightmapSettings& settings = Make();
        settings.SetLightmaps(Lightmaps(c.current));
        LogCapture log;
        settings.AppendLightmaps(Lightmaps(c.appended));
        EXPECT_EQ(settings.GetLightmapCount(), c.expected);
        if (c.error != nullptr)
            EXPECT_TRUE(log.Contains(c.error)) << log.Console();
        else
            EXPECT_TRUE(log.Messages().empty()) << log.Console();
        // The table follows the list.
        TextureID ids[LightmapSettings::kTexturesPerLightmap];
        // When the list is empty this asks for index -1, which gives 0 and so agrees with the
        // expected count of 0.
        settings.GetLightmapTexture(c.expected - 1, ids);
        EXPECT_EQ(ids[0] != 0, c.expected > 0);
        // One past the end must give 0, which shows that the table didn't grow beyond the limit
        // either.
        settings.GetLightmapTexture(c.expected, ids);
        EXPECT_EQ(ids[0], 0);
    }
}

TEST_F(LightmapSettingsTest, AnAddedLevelsLightmapsGoAfterTheCurrentOnes)
{
    LightmapSettings& current = Make();
    current.SetLightmaps(Lightmaps(2));
    // The merge isn't handed the current settings, so they have to be registered here first.
    SetManagerPtrInContext(ManagerContext::kLightmapSettings, &current);
    LightmapSettings& added = Make();
    Texture2D& texture = MakeTexture();
    std::vector<LightmapData> addedLightmaps(1);
    addedLightmaps[0].m_Lightmap = &texture;
    added.SetLightmaps(addedLightmaps);
    // Kept because the merge destroys the added settings, after which only the ID may be used.
    const int addedID = added.GetInstanceID();

    MergeLightmapData("level1", {addedID});
    EXPECT_EQ(current.GetLightmapCount(), 3);
    TextureID ids[LightmapSettings::kTexturesPerLightmap];
    // The two current lightmaps keep indices 0 and 1, so whatever already uses those indices stays
    // right, and the added one lands at 2.
    current.GetLightmapTexture(2, ids);
    EXPECT_EQ(ids[0], texture.GetTextureID());
    EXPECT_EQ(Object::IDToPointer(addedID), nullptr) << "the added level's settings go";
    EXPECT_EQ(GetLightmapSettingsPtr(), &current);
    // The fixture is about to destroy these settings, and the context must not go on pointing to
    // them.
    SetManagerPtrInContext(ManagerContext::kLightmapSettings, nullptr);
}
} // namespace
