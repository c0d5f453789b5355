#include "PlatformDependent/zIzedoRadiru/ScreenManagerIPhone.h"

#include "Platform/System/IdleTimer.h"
#include "PlatformDependent/OSX/PlayerPrefs.h"
#include "PlatformDependent/zIzedoRadiru/MainWindow.h"
#include "Tests/Runtime/Misc/PlayerSettingsTestSupport.h"
#include "Tests/Support/Core/TemporaryUserDataFolder.h"

#include <gtest/gtest.h>

namespace
{
::testing::Environment* const gUserDataFolder =
    ::testing::AddGlobalTestEnvironment(new TemporaryUserDataFolder);

const char* const kWidthKey = "Screenmanager Resolution Width";
const char* const kHeightKey = "Screenmanager Resolution Height";
const char* const kFullscreenKey = "Screenmanager Is Fullscreen mode";

class ScreenManagerIPhoneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlayerPrefs::DeleteAll();
        screen.SetupScreenManagerEditor(320, 480);
    }
    void Resolve(int width, int height)
    {
        screen.RequestResolution(width, height, true, 30);
        screen.SetRequestedResolution();
    }
    void ExpectStoredSize(int width, int height, const char* what)
    {
        EXPECT_EQ(PlayerPrefs::GetInt(kWidthKey, -1), width) << what;
        EXPECT_EQ(PlayerPrefs::GetInt(kHeightKey, -1), height) << what;
        EXPECT_EQ(PlayerPrefs::GetInt(kFullscreenKey, -1), 0) << what;
    }

    ScreenManagerIPhone screen;
};

TEST_F(ScreenManagerIPhoneTest, AResolutionKeepsItsSidesOrderedForTheOrientation)
{
    const struct
    {
        const char* name;
        ScreenOrientation orientation;
        int width, height;
    } cases[] = {
        {"portrait", kPortrait, 768, 1024},
        {"upside down", kPortraitUpsideDown, 768, 1024},
        {"landscape left", kLandscapeLeft, 1024, 768},
        {"landscape right", kLandscapeRight, 1024, 768},
        {"auto-rotation keeps the size", kAutoRotation, 320, 480},
        {"no orientation keeps the size", kScreenOrientationUnknown, 320, 480},
    };
    for (const auto& test : cases)
    {
        ScreenManagerIPhone fresh;
        fresh.SetupScreenManagerEditor(320, 480);
        fresh.SetScreenOrientation(test.orientation);
        fresh.SetupScreenManagerEditor(320, 480);
        PlayerPrefs::DeleteAll();
        fresh.RequestResolution(1024, 768, true, 30);
        EXPECT_EQ(fresh.GetWidth(), 320) << test.name << ": not before the frame's end";
        fresh.SetRequestedResolution();
        EXPECT_EQ(fresh.GetWidth(), test.width) << test.name;
        EXPECT_EQ(fresh.GetHeight(), test.height) << test.name;
        ExpectStoredSize(test.width, test.height, test.name);
        const ScreenManager::Resolution current = fresh.GetCurrentResolution();
        EXPECT_EQ(current.width, test.width) << test.name;
        EXPECT_EQ(current.refreshRate, 60) << test.name;
        EXPECT_FALSE(fresh.IsFullScreen()) << test.name;
    }
}

TEST_F(ScreenManagerIPhoneTest, TurningSwapsTheSidesAndTheSameOrAnUnknownOrientationDoesNothing)
{
    screen.SetScreenOrientation(kPortrait);
    EXPECT_FALSE(PlayerPrefs::HasKey(kWidthKey)) << "already portrait";
    for (int invalid : {6, 7, -1})
    {
        screen.SetScreenOrientation(static_cast<ScreenOrientation>(invalid));
        EXPECT_EQ(screen.GetScreenOrientation(), kPortrait) << invalid;
    }
    EXPECT_FALSE(PlayerPrefs::HasKey(kWidthKey));

    screen.SetScreenOrientation(kLandscapeLeft);
    EXPECT_EQ(screen.GetWidth(), 480);
    EXPECT_EQ(screen.GetHeight(), 320);
    ExpectStoredSize(480, 320, "landscape left");
    screen.SetScreenOrientation(kLandscapeRight);
    EXPECT_EQ(screen.GetWidth(), 480);
    screen.SetScreenOrientation(kPortraitUpsideDown);
    EXPECT_EQ(screen.GetWidth(), 320);
    EXPECT_EQ(screen.GetHeight(), 480);
    EXPECT_EQ(screen.GetScreenOrientation(), kPortraitUpsideDown);
}

TEST_F(ScreenManagerIPhoneTest, AFullScreenRequestIsAppliedEveryTimeAndTheStateStaysWindowed)
{
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        PlayerPrefs::DeleteAll();
        screen.RequestSetFullscreen(true);
        screen.SetRequestedResolution();
        ExpectStoredSize(320, 480, "full screen");
        EXPECT_FALSE(screen.IsFullScreen());
    }
}

TEST_F(ScreenManagerIPhoneTest, TheTimeoutIsTheSystemIdleTimer)
{
    const bool wasDisabled = platform::IsIdleTimerDisabled();
    const struct
    {
        int set, read;
        bool idleTimerDisabled;
    } cases[] = {{-1, -1, true}, {0, 15, false}, {300, 15, false}, {-1, -1, true}, {15, 15, false}};
    for (const auto& test : cases)
    {
        screen.SetScreenTimeout(test.set);
        EXPECT_EQ(screen.GetScreenTimeout(), test.read) << test.set;
        EXPECT_EQ(platform::IsIdleTimerDisabled(), test.idleTimerDisabled) << test.set;
    }
    platform::SetIdleTimerDisabled(wasDisabled);
}

TEST_F(ScreenManagerIPhoneTest, ThereIsNoCursorNorAListOfResolutions)
{
    screen.SetShowCursor(false);
    screen.SetLockCursor(true);
    EXPECT_TRUE(screen.GetShowCursor());
    EXPECT_FALSE(screen.GetLockCursor());
    EXPECT_TRUE(screen.GetResolutions(0, true).empty());
    EXPECT_EQ(screen.GetDPI(), iphone::EstimateScreenDPI());
}

TEST_F(ScreenManagerIPhoneTest, TheStartUpOrientationsComeFromThePlayerSettings)
{
    const struct
    {
        int stored;
        ScreenOrientation requested;
    } requests[] = {
        {PlayerSettings::kPortrait, kPortrait},
        {PlayerSettings::kPortraitUpsideDown, kPortraitUpsideDown},
        {PlayerSettings::kLandscapeRight, kLandscapeRight},
        {PlayerSettings::kLandscapeLeft, kLandscapeLeft},
        {PlayerSettings::kAutoRotation, kAutoRotation},
        {5, kScreenOrientationUnknown},
        {-1, kScreenOrientationUnknown},
    };
    for (const auto& test : requests)
    {
        StoredPlayerSettingsValues values;
        values.defaultScreenOrientation = test.stored;
        PlayerSettings* settings = LoadPlayerSettings(values);
        ApplyOrientationSettings(*settings, screen);
        EXPECT_EQ(screen.GetRequestedOrientation(), test.requested) << test.stored;
        DestroySingleObject(settings);
    }

    const struct
    {
        int permission, mask;
    } permissions[] = {
        {PlayerSettings::kPortrait, kPortraitMask},
        {PlayerSettings::kPortraitUpsideDown, kPortraitUpsideDownMask},
        {PlayerSettings::kLandscapeRight, kLandscapeRightMask},
        {PlayerSettings::kLandscapeLeft, kLandscapeLeftMask},
    };
    for (const auto& test : permissions)
    {
        StoredPlayerSettingsValues values;
        for (bool& allowed : values.allowed)
            allowed = false;
        values.allowed[test.permission] = true;
        PlayerSettings* settings = LoadPlayerSettings(values);
        ApplyOrientationSettings(*settings, screen);
        EXPECT_EQ(screen.GetEnabledOrientations(), test.mask) << test.permission;
        DestroySingleObject(settings);
    }
}
} // namespace
