/*
 * Checks how the shell turns interface orientation numbers into engine orientations and back, how
 * a view is turned and sized for each, and when a proposed rotation is accepted. The helpers take
 * plain values and write results through pointers, so no view or device is needed. The rotation
 * rules work on an AutorotationState that the call both reads and updates, so those cases check
 * the answer and the state left behind. The last test covers how a requested orientation becomes
 * the one to switch to, with unknown standing for no change.
 */
#include "Classes/OrientationSupport.h"

#include <gtest/gtest.h>

namespace
{
TEST(OrientationSupport, ConvertsInterfaceOrientationsWithTheirMaskBits)
{
    struct Case
    {
        int interfaceOrientation;
        ScreenOrientation expected;
        int mask;
    };
    // Numbers 1 to 4 each have their own orientation and mask bit. 0, 5 and -1 stand for values
    // outside that range and fall back to portrait, mask included.
    const Case cases[] = {
        {0, kPortrait, kPortraitMask},
        {1, kPortrait, kPortraitMask},
        {2, kPortraitUpsideDown, kPortraitUpsideDownMask},
        {3, kLandscapeLeft, kLandscapeLeftMask},
        {4, kLandscapeRight, kLandscapeRightMask},
        {5, kPortrait, kPortraitMask},
        {-1, kPortrait, kPortraitMask},
    };
    for (const Case& c : cases)
    {
        // Starts at a value no case expects, so a call that leaves the mask unwritten fails the
        // check.
        int mask = -1;
        EXPECT_EQ(ConvertToVektuScreenOrientation(c.interfaceOrientation, &mask), c.expected)
            << c.interfaceOrientation;
        EXPECT_EQ(mask, c.mask) << c.interfaceOrientation;
    }
    // The mask pointer is optional: null still gives the orientation.
    EXPECT_EQ(ConvertToVektuScreenOrientation(3, nullptr), kLandscapeLeft);
}

TEST(OrientationSupport, StatusBarOrientationAndSurfaceExtents)
{
    // Unknown and auto-rotation name no fixed side, so both become 1, the number that converts to
    // portrait in the table above.
    EXPECT_EQ(ConvertToIosScreenOrientation(kScreenOrientationUnknown), 1);
    EXPECT_EQ(ConvertToIosScreenOrientation(kPortraitUpsideDown), 2);
    EXPECT_EQ(ConvertToIosScreenOrientation(kLandscapeLeft), 3);
    EXPECT_EQ(ConvertToIosScreenOrientation(kLandscapeRight), 4);
    EXPECT_EQ(ConvertToIosScreenOrientation(kAutoRotation), 1);

    // Extents change when a turn crosses between portrait and landscape, because width and height
    // swap. A half turn within either kind keeps them.
    EXPECT_TRUE(OrientationWillChangeSurfaceExtents(kPortrait, kLandscapeLeft));
    EXPECT_TRUE(OrientationWillChangeSurfaceExtents(kLandscapeRight, kPortraitUpsideDown));
    EXPECT_FALSE(OrientationWillChangeSurfaceExtents(kLandscapeLeft, kLandscapeRight));
    EXPECT_FALSE(OrientationWillChangeSurfaceExtents(kPortrait, kPortraitUpsideDown));
}

TEST(OrientationSupport, ViewLayoutForOrientation)
{
    const float pi = 3.14159265358979323846f;
    // Angles are in radians. The two landscapes are a quarter turn in opposite directions, so
    // swapping their signs would show the picture upside down.
    EXPECT_FLOAT_EQ(TransformForOrientation(kPortrait), 0.0f);
    EXPECT_FLOAT_EQ(TransformForOrientation(kPortraitUpsideDown), pi);
    EXPECT_FLOAT_EQ(TransformForOrientation(kLandscapeLeft), pi / 2.0f);
    EXPECT_FLOAT_EQ(TransformForOrientation(kLandscapeRight), -pi / 2.0f);

    float width = 0.0f;
    float height = 0.0f;
    ContentRectForOrientation(kLandscapeRight, 320.0f, 480.0f, &width, &height);
    EXPECT_EQ(width, 480.0f);
    EXPECT_EQ(height, 320.0f);
    // Width and height still hold 480 and 320 from the landscape call, so this passes only if the
    // call writes both again.
    ContentRectForOrientation(kPortraitUpsideDown, 320.0f, 480.0f, &width, &height);
    EXPECT_EQ(width, 320.0f);
    EXPECT_EQ(height, 480.0f);
}

// One rotation question: the state before the call, the proposed interface orientation number, and
// the answer and state fields expected afterwards.
struct AutorotateCase
{
    const char* name;
    AutorotationState state;
    int proposed;
    bool answer;
    bool splashShowingAfter;
    ScreenOrientation autorotAfter;
};

TEST(OrientationSupport, RotationAnswers)
{
    AutorotationState splashPortraitShown;
    splashPortraitShown.splashViewExists = true;
    splashPortraitShown.splashShowing = true;
    splashPortraitShown.requestedOrientation = kAutoRotation;
    splashPortraitShown.enabledOrientationMask = 15;

    // Differs from the state above only in that the splash is not up yet. The first question then
    // accepts orientation 4 and sets splashShowing, after which the portrait-ness rule applies.
    AutorotationState splashFirstTime = splashPortraitShown;
    splashFirstTime.splashShowing = false;

    AutorotationState autorotHandledByShell;
    autorotHandledByShell.requestedOrientation = kAutoRotation;
    // Landscape right is left out of the mask, so proposal 4 is refused without being remembered,
    // while 3 passes the mask and is recorded.
    autorotHandledByShell.enabledOrientationMask = kPortraitMask | kLandscapeLeftMask;
    autorotHandledByShell.autorotEnableHandling = true;

    // Each of the three states below changes one flag of the shell-handled state, and each change
    // alone is enough to turn the answer from no to yes.
    AutorotationState autorotByOS = autorotHandledByShell;
    autorotByOS.useOSAutorotation = true;
    AutorotationState autorotDetectionAllowed = autorotHandledByShell;
    autorotDetectionAllowed.allowOrientationDetection = true;
    AutorotationState autorotBeforeViews = autorotHandledByShell;
    autorotBeforeViews.autorotEnableHandling = false;

    // With a fixed request the answer is a plain match against the proposal, and
    // autorotOrientation stays unknown even when they match.
    AutorotationState fixedLandscape;
    fixedLandscape.requestedOrientation = kLandscapeRight;

    const AutorotateCase cases[] = {
        {"splash shown rejects other portrait-ness", splashPortraitShown, 3, false, true,
         kScreenOrientationUnknown},
        {"splash shown allows same portrait-ness", splashPortraitShown, 2, true, true,
         kPortraitUpsideDown},
        {"splash not yet shown takes any", splashFirstTime, 4, true, true, kLandscapeRight},
        {"auto-rotation to a disabled orientation", autorotHandledByShell, 4, false, false,
         kScreenOrientationUnknown},
        {"auto-rotation handled by the shell remembers and says no", autorotHandledByShell, 3,
         false, false, kLandscapeLeft},
        {"auto-rotation by the system", autorotByOS, 3, true, false, kLandscapeLeft},
        {"orientation detection allowed", autorotDetectionAllowed, 3, true, false, kLandscapeLeft},
        {"before the views exist the system rotates", autorotBeforeViews, 1, true, false,
         kPortrait},
        {"fixed orientation matches", fixedLandscape, 4, true, false, kScreenOrientationUnknown},
        {"fixed orientation differs", fixedLandscape, 3, false, false, kScreenOrientationUnknown},
    };
    for (const AutorotateCase& c : cases)
    {
        // The call writes into the state, so it gets a copy and the table stays constant.
        AutorotationState state = c.state;
        EXPECT_EQ(ShouldAutorotateToInterfaceOrientation(&state, c.proposed), c.answer) << c.name;
        EXPECT_EQ(state.splashShowing, c.splashShowingAfter) << c.name;
        EXPECT_EQ(state.autorotOrientation, c.autorotAfter) << c.name;
    }
}

TEST(OrientationSupport, OrientationRequestTarget)
{
    // The arguments are the requested orientation, the one auto-rotation last recorded, and the
    // current one. A fixed request is returned as it is unless it is already current.
    EXPECT_EQ(OrientationRequestTarget(kLandscapeLeft, kPortrait, kPortrait), kLandscapeLeft);
    EXPECT_EQ(OrientationRequestTarget(kLandscapeLeft, kPortrait, kLandscapeLeft),
              kScreenOrientationUnknown);
    // Auto-rotation takes the recorded orientation instead. With nothing recorded yet there is
    // nothing to switch to.
    EXPECT_EQ(OrientationRequestTarget(kAutoRotation, kLandscapeRight, kPortrait), kLandscapeRight);
    EXPECT_EQ(OrientationRequestTarget(kAutoRotation, kScreenOrientationUnknown, kPortrait),
              kScreenOrientationUnknown);
    EXPECT_EQ(OrientationRequestTarget(kScreenOrientationUnknown, kLandscapeLeft, kPortrait),
              kScreenOrientationUnknown);
}
} // namespace
