#pragma once

#include "Runtime/Graphics/ScreenOrientation.h"

// The app shell's orientation rules: converting between the system's interface orientations and
// the engine's screen orientations, laying the GL view out for an orientation, and answering the
// system's rotation questions.

// 3 gives landscape left (mask 4), 4 landscape right (mask 8), 2 upside down (mask 2); every other
// value portrait (mask 1). `mask` may be null.
ScreenOrientation ConvertToVektuScreenOrientation(int interfaceOrientation, int* mask);
// Upside down and the landscapes keep their number; everything else is portrait (1).
int ConvertToIosScreenOrientation(ScreenOrientation orientation);
// True when exactly one of the two orientations is a landscape one.
bool OrientationWillChangeSurfaceExtents(ScreenOrientation from, ScreenOrientation to);
// The GL view's rotation in radians for `orientation`.
float TransformForOrientation(ScreenOrientation orientation);
// The GL view's bounds for `orientation` on a screen of the given portrait bounds.
void ContentRectForOrientation(ScreenOrientation orientation, float screenWidth, float screenHeight,
                               float* width, float* height);

// What the rotation answer depends on; the answer records the launch image as shown and the
// orientation proposed during auto-rotation.
struct AutorotationState
{
    bool splashViewExists = false;
    bool splashShowing = false;
    bool splashPortrait = true;
    ScreenOrientation requestedOrientation = kScreenOrientationUnknown;
    int enabledOrientationMask = 0;
    bool allowOrientationDetection = false;
    bool useOSAutorotation = false;
    bool autorotEnableHandling = false;
    ScreenOrientation autorotOrientation = kScreenOrientationUnknown;
};

// Whether the system may rotate the view to `interfaceOrientation` now. While the launch image
// shows, only to its own portrait-ness (once it has been shown); under auto-rotation only to an
// enabled orientation, and then only when the system is allowed to rotate (otherwise the shell
// turns the view itself); otherwise only to the requested orientation.
bool ShouldAutorotateToInterfaceOrientation(AutorotationState* state, int interfaceOrientation);

// The orientation the shell turns the view to after a frame: the requested one, or the last
// proposal under auto-rotation; unknown when nothing is to be done.
ScreenOrientation OrientationRequestTarget(ScreenOrientation requested,
                                           ScreenOrientation autorotOrientation,
                                           ScreenOrientation current);
