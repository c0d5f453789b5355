/*
 * Checks the player settings against a stored record that is spelled out by hand, so the expected
 * bytes do not come from the code under test. Most tests load such a record through
 * LoadPlayerSettings, which reads and then awakens the object, and compare what the getters report
 * or what the object writes back. Two tests touch process-wide state, the graphics capabilities
 * and the manager slot, and put it back before they end.
 */
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"
#include "Tests/Runtime/Misc/PlayerSettingsTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
TEST(PlayerSettings, DefaultsAreTheStoredRecordOfTheTable)
{
    PlayerSettings* settings = NewObject<PlayerSettings>();
    // Comparing whole records catches a field moved, dropped or padded differently. A write
    // followed by a read would miss that, since both sides would change together.
    EXPECT_EQ(ToVector(WriteObject(*settings)), StoredPlayerSettings().Bytes());
    EXPECT_EQ(settings->GetAccelerometerFrequency(), 60);
    EXPECT_EQ(settings->GetIOSShowActivityIndicatorOnLoading(), -1);
    EXPECT_TRUE(settings->GetUseOSAutorotation());
    EXPECT_FALSE(settings->GetUse32BitDisplayBuffer());
    EXPECT_EQ(settings->GetRenderingPath(), 1);
    EXPECT_EQ(settings->GetDefaultScreenWidth(), 1024);
    EXPECT_EQ(settings->GetDefaultWebScreenHeight(), 600);
    EXPECT_TRUE(settings->GetAbsoluteURL().empty());
    EXPECT_TRUE(settings->GetSrcValue().empty());
    DestroySingleObject(settings);
}

TEST(PlayerSettings, StoredRecordRoundTrips)
{
    // These values differ from the defaults, which are an empty name, a width of 960, every
    // orientation allowed and no running in the background, so a field that is skipped on reading
    // shows up.
    StoredPlayerSettingsValues values;
    values.productName = "Team Shooter";
    values.webScreenWidth = 1280;
    values.allowed[1] = false;
    values.runInBackground = true;
    PlayerSettings* settings = LoadPlayerSettings(values);
    EXPECT_EQ(settings->GetProductName(), "Team Shooter");
    EXPECT_EQ(settings->GetDefaultWebScreenWidth(), 1280);
    EXPECT_TRUE(settings->GetRunInBackground());
    // The second write also covers allowed[1], which no getter in this test asks for.
    EXPECT_EQ(ToVector(WriteObject(*settings)), StoredPlayerSettings(values).Bytes());

    // This pass goes from object to object without awakening the copy, so it tests the transfer
    // alone. The display buffer flag is the telling one: a new object has it false, so true can
    // only have come through the bytes.
    settings->SetRunInBackground(false);
    settings->SetUse32BitDisplayBuffer(true);
    PlayerSettings* copy = NewObject<PlayerSettings>();
    ReadObject(*copy, WriteObject(*settings));
    EXPECT_FALSE(copy->GetRunInBackground());
    EXPECT_TRUE(copy->GetUse32BitDisplayBuffer());
    EXPECT_EQ(ToVector(WriteObject(*copy)), ToVector(WriteObject(*settings)));
    DestroySingleObject(copy);
    DestroySingleObject(settings);
}

TEST(PlayerSettings, TypeTreeNamesEveryStoredField)
{
    PlayerSettings* settings = NewObject<PlayerSettings>();
    const TypeTree tree = DescribeObject(*settings);
    EXPECT_EQ(tree.m_Version, 2);
    // The order is the storage order, and "align" marks where the record is padded to a multiple
    // of four bytes. For example, the seven bools from allowedAutorotateToPortrait to
    // use24BitDepthBuffer take 7 bytes and 1 of padding, and the ten up to xboxEnableSpeech take
    // 10 and 2. A change here has to be matched in StoredPlayerSettings.
    const std::vector<std::string> expected = {
        "AndroidProfiler bool align",
        "defaultScreenOrientation int",
        "targetDevice int",
        "targetPlatform int",
        "targetResolution int",
        "accelerometerFrequency int align",
        "companyName string",
        "productName string",
        "defaultScreenWidth int",
        "defaultScreenHeight int",
        "defaultScreenWidthWeb int",
        "defaultScreenHeightWeb int",
        "m_RenderingPath int",
        "m_ActiveColorSpace int",
        "m_MTRendering bool align",
        "iosShowActivityIndicatorOnLoading int",
        "androidShowActivityIndicatorOnLoading int",
        "displayResolutionDialog int",
        "allowedAutorotateToPortrait bool",
        "allowedAutorotateToPortraitUpsideDown bool",
        "allowedAutorotateToLandscapeRight bool",
        "allowedAutorotateToLandscapeLeft bool",
        "useOSAutorotation bool",
        "use32BitDisplayBuffer bool",
        "use24BitDepthBuffer bool align",
        "defaultIsFullScreen bool",
        "runInBackground bool",
        "captureSingleScreen bool",
        "Override IPod Music bool",
        "usePlayerLog bool",
        "xboxSkinOnGPU bool",
        "xboxEnableAvatar bool",
        "xboxEnableKinect bool",
        "xboxEnableKinectAutoTracking bool",
        "xboxEnableSpeech bool align",
        "wiiHio2Usage int",
        "wiiLoadingScreenRectPlacement int",
        "wiiLoadingScreenBackground ColorRGBA",
        "wiiLoadingScreenPeriod int",
        "wiiLoadingScreenFileName string",
        "wiiLoadingScreenRect Rectf",
        "m_SupportedAspectRatios AspectRatios",
    };
    EXPECT_EQ(FieldLines(tree), expected);
    // The list above names only the direct fields, so the nested ratios are looked at separately:
    // five bools and 3 bytes of padding, the last eight bytes of the record.
    EXPECT_EQ(FieldLines(*FindChild(tree, "m_SupportedAspectRatios")),
              (std::vector<std::string>{"4:3 bool", "5:4 bool", "16:10 bool", "16:9 bool",
                                        "Others bool align"}));
    DestroySingleObject(settings);
}

TEST(PlayerSettings, OldWebScreenSizeNamesAreReadIntoTheCurrentFields)
{
    // This test reads the global conversion table before it makes any object, so it asks for the
    // object model itself.
    InitializeObjectModelForTests();
    struct Case
    {
        const char* current;
        const char* old;
    };
    const Case cases[] = {{"defaultScreenWidthWeb", "defaultWebScreenWidth"},
                          {"defaultScreenHeightWeb", "defaultWebScreenHeight"}};
    for (const Case& c : cases)
    {
        const auto found = gAllowNameConversion.find(std::make_pair("PlayerSettings", c.current));
        // A missing entry has to end the test here, because the next line dereferences the
        // iterator.
        ASSERT_NE(found, gAllowNameConversion.end()) << c.current;
        EXPECT_EQ(found->second.count(c.old), 1u) << c.current;
    }
    // The binary record carries no names: data written under the old name lands by position.
    StoredPlayerSettingsValues values;
    values.webScreenWidth = 800;
    PlayerSettings* settings = LoadPlayerSettings(values);
    EXPECT_EQ(settings->GetDefaultWebScreenWidth(), 800);
    DestroySingleObject(settings);
}

TEST(PlayerSettings, LoadingClampsRenderingPathAndColorSpace)
{
    struct Case
    {
        int storedPath;
        int storedColorSpace;
        int path;
        int colorSpace;
    };
    // The path is held to 0 through 2 and the colour space to 0 through 1: a stored 5 and -1
    // become 2 and 0, a stored -3 and 7 become 0 and 1. The last two rows are in range and stay as
    // they are.
    const Case cases[] = {{5, -1, 2, 0}, {-3, 7, 0, 1}, {0, 1, 0, 1}, {2, 0, 2, 0}};
    for (const Case& c : cases)
    {
        StoredPlayerSettingsValues values;
        values.renderingPath = c.storedPath;
        values.colorSpace = c.storedColorSpace;
        PlayerSettings* settings = LoadPlayerSettings(values);
        EXPECT_EQ(settings->GetRenderingPath(), c.path) << c.storedPath;
        EXPECT_EQ(settings->GetDesiredColorSpace(), c.colorSpace) << c.storedColorSpace;
        DestroySingleObject(settings);
    }
}

TEST(PlayerSettings, AutoRotationPerOrientationAndOutOfRange)
{
    StoredPlayerSettingsValues values;
    // The orientation constants index the stored flags, so these two lines switch off orientations
    // 0 and 3.
    values.allowed[PlayerSettings::kPortrait] = false;
    values.allowed[PlayerSettings::kLandscapeLeft] = false;
    PlayerSettings* settings = LoadPlayerSettings(values);
    struct Case
    {
        int orientation;
        bool allowed;
        bool error;
    };
    // A forbidden orientation and one out of range both answer false. Only the logged error tells
    // them apart, as for 3 and 4.
    const Case cases[] = {{0, false, false}, {1, true, false}, {2, true, false},
                          {3, false, false}, {4, false, true}, {-1, false, true}};
    for (const Case& c : cases)
    {
        LogCapture log;
        EXPECT_EQ(settings->GetAutoRotationAllowed(c.orientation), c.allowed) << c.orientation;
        EXPECT_EQ(log.Contains("orientation out of range"), c.error) << c.orientation;
    }
    DestroySingleObject(settings);
}

TEST(PlayerSettings, ActiveColorSpaceNeedsTheDevicesSupport)
{
    StoredPlayerSettingsValues values;
    values.colorSpace = 1;
    PlayerSettings* settings = LoadPlayerSettings(values);
    // The capabilities are global and other tests see them, so the whole struct is copied and
    // restored. The expectations between do not leave the function when they fail, so the restore
    // is still reached.
    const GraphicsCaps saved = gGraphicsCaps;
    gGraphicsCaps.hasSRGBReadWrite = false;
    EXPECT_EQ(settings->GetActiveColorSpace(), 0);
    gGraphicsCaps.hasSRGBReadWrite = true;
    EXPECT_EQ(settings->GetActiveColorSpace(), 1);
    gGraphicsCaps = saved;
    DestroySingleObject(settings);
}

TEST(PlayerSettings, AccessorsReadSlotZero)
{
    InitializeObjectModelForTests();
    // The slot has to be empty at the start, so a test that fills it must also clear it.
    EXPECT_EQ(GetPlayerSettingsPtr(), nullptr);
    PlayerSettings* settings = NewObject<PlayerSettings>();
    SetManagerPtrInContext(ManagerContext::kPlayerSettings, settings);
    EXPECT_EQ(&GetPlayerSettings(), settings);
    // Destroying the manager also empties its slot. No call here sets it to null.
    DestroySingleObject(settings);
    EXPECT_EQ(GetPlayerSettingsPtr(), nullptr);
}
} // namespace
