#pragma once

// How the engine's screen is laid out, as scripts and the app shell name it. 1 to 4 are the
// system's interface orientation numbers.
enum ScreenOrientation
{
    kScreenOrientationUnknown = 0,
    kPortrait = 1,
    kPortraitUpsideDown = 2,
    kLandscapeLeft = 3,
    kLandscapeRight = 4,
    kAutoRotation = 5,
};

// Bits of the enabled-orientation mask.
enum ScreenOrientationMask
{
    kPortraitMask = 1,
    kPortraitUpsideDownMask = 2,
    kLandscapeLeftMask = 4,
    kLandscapeRightMask = 8,
};
