/*
 * Tests the base ScreenManager through a subclass that writes each virtual call down as a string,
 * so that the calls and their order can be compared. Resolution calls go on to the base, while
 * cursor calls end in the recorder. Requests only wait until SetRequestedResolution runs, which
 * the tests call by hand to stand for the end of a frame.
 */
#include "Runtime/Graphics/ScreenManager.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// The base with the calls its virtual operations receive written down.
class RecordingScreenManager : public ScreenManager
{
public:
    bool SetResolutionImmediate(int width, int height, bool fullscreen, int refreshRate) override
    {
        calls.push_back("resolution " + std::to_string(width) + "x" + std::to_string(height) +
                        (fullscreen ? " full" : " windowed") + " " + std::to_string(refreshRate));
        return ScreenManager::SetResolutionImmediate(width, height, fullscreen, refreshRate);
    }
    void SetShowCursor(bool show) override { calls.push_back(show ? "show" : "hide"); }
    void SetLockCursor(bool lock) override { calls.push_back(lock ? "lock" : "unlock"); }

    std::vector<std::string> calls;
};

// Expected lists stand in parentheses inside EXPECT_EQ, because the preprocessor would split the
// braces at their commas.
typedef std::vector<std::string> Calls;

TEST(ScreenManager, RequestsWaitForTheFramesEndAndAreAppliedOnce)
{
    RecordingScreenManager screen;
    screen.SetupScreenManagerEditor(320, 480);
    screen.RequestResolution(1024, 768, true, 30);
    screen.RequestSetFullscreen(true);
    EXPECT_TRUE(screen.calls.empty());
    screen.SetRequestedResolution();
    // The base does not take over the requested 1024x768, so the switch that follows still sees
    // the 320x480 given at setup.
    EXPECT_EQ(screen.calls, (Calls{"resolution 1024x768 full 30", "resolution 320x480 full 0"}))
        << "the resolution, then the full-screen switch over the current size";
    screen.calls.clear();
    screen.SetRequestedResolution();
    EXPECT_TRUE(screen.calls.empty());
}

TEST(ScreenManager, AResolutionWithoutBothSidesStaysPending)
{
    for (const auto& size : {std::pair<int, int>{-1, 768}, std::pair<int, int>{1024, -1}})
    {
        RecordingScreenManager screen;
        screen.RequestResolution(size.first, size.second, false, 60);
        screen.SetRequestedResolution();
        // The second call checks that an incomplete request is not applied a frame later either.
        screen.SetRequestedResolution();
        EXPECT_TRUE(screen.calls.empty()) << size.first << "x" << size.second;
    }
}

TEST(ScreenManager, AFullScreenSwitchToTheCurrentStateOrOnADeviceThatCannotDoesNothing)
{
    RecordingScreenManager screen;
    screen.RequestSetFullscreen(false);
    screen.SetRequestedResolution();
    EXPECT_TRUE(screen.calls.empty()) << "already windowed";

    // The caps are global to the process, so the flag is put back right after the call, or later
    // tests would run with it.
    gGraphicsCaps.noFullScreenSwitch = true;
    screen.SetIsFullScreenImmediate(true);
    gGraphicsCaps.noFullScreenSwitch = false;
    EXPECT_TRUE(screen.calls.empty()) << "taken as windowed";
}

TEST(ScreenManager, TheBaseHasNoCursorNoResolutionsAndNoTimeout)
{
    RecordingScreenManager screen;
    screen.SetupScreenManagerEditor(640, 960);
    // The qualified name bypasses the recorder's override and gets the base's own answer.
    EXPECT_FALSE(screen.ScreenManager::SetResolutionImmediate(1, 1, false, 0));
    EXPECT_TRUE(screen.GetResolutions(0, false).empty());
    const ScreenManager::Resolution current = screen.GetCurrentResolution();
    EXPECT_EQ(current.width, 640);
    EXPECT_EQ(current.height, 960);
    EXPECT_EQ(current.refreshRate, 0);
    EXPECT_TRUE(screen.GetShowCursor());
    EXPECT_FALSE(screen.GetLockCursor());
    EXPECT_EQ(screen.GetScreenTimeout(), -1);
    EXPECT_EQ(screen.GetDPI(), 0.0F);
    EXPECT_TRUE(screen.GetIsFocused());
    EXPECT_TRUE(screen.GetAllowLayeredRendering());
    EXPECT_FALSE(screen.IsFullScreen());
    EXPECT_EQ(screen.GetScreenOrientation(), kPortrait);
    EXPECT_EQ(screen.GetRequestedOrientation(), kScreenOrientationUnknown);
}

TEST(ScreenManager, TheCursorSettersPassTheirStateOn)
{
    RecordingScreenManager screen;
    screen.SetCursorInsideWindow(true);
    EXPECT_TRUE(screen.GetCursorInsideWindow());
    screen.SetAllowCursorLock(true);
    screen.SetAllowCursorLock(false);
    // Three setter calls leave two entries, so at least one of them reaches neither cursor
    // operation.
    EXPECT_EQ(screen.calls, (Calls{"show", "unlock"}));
}

TEST(ScreenManager, OrientationsAreEnabledBitByBit)
{
    ScreenManager screen;
    screen.SetIsOrientationEnabled(kLandscapeLeftMask, true);
    screen.SetIsOrientationEnabled(kPortraitMask, true);
    // Clearing a bit that was not set must leave the other bits alone.
    screen.SetIsOrientationEnabled(kLandscapeRightMask, false);
    EXPECT_EQ(screen.GetEnabledOrientations(), kLandscapeLeftMask | kPortraitMask);
    screen.SetIsOrientationEnabled(kPortraitMask, false);
    EXPECT_EQ(screen.GetEnabledOrientations(), kLandscapeLeftMask);
    // The right landscape bit is not enabled at this point, yet the orientation is taken: the mask
    // does not limit a direct set.
    screen.SetScreenOrientation(kLandscapeRight);
    EXPECT_EQ(screen.GetScreenOrientation(), kLandscapeRight);
}
} // namespace
