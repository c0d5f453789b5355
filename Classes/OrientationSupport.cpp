/*
 * Maps the system's interface orientation numbers to engine orientations and back, and decides
 * from them when the view may turn. Layout goes through the conversion to the shell's rotation and
 * bounds helpers, while a rotation question is first converted to an orientation and its mask bit.
 * Nothing is kept here between calls: what an answer must remember goes into the caller's
 * AutorotationState.
 */
#include "Classes/OrientationSupport.h"

#include "Platform/Shell/Orientation.h"

namespace
{
bool IsLandscapeOrientation(ScreenOrientation orientation)
{
    return orientation == kLandscapeLeft || orientation == kLandscapeRight;
}

bool IsPortraitOrientation(ScreenOrientation orientation)
{
    return orientation == kPortrait || orientation == kPortraitUpsideDown;
}

shell::InterfaceOrientation ToInterfaceOrientation(ScreenOrientation orientation)
{
    return static_cast<shell::InterfaceOrientation>(ConvertToIosScreenOrientation(orientation));
}
} // namespace

ScreenOrientation ConvertToVektuScreenOrientation(int interfaceOrientation, int* mask)
{
    ScreenOrientation orientation = kPortrait;
    int bit = kPortraitMask;
    // Both numberings agree, so the engine's constants serve as labels for the system's values.
    switch (interfaceOrientation)
    {
    case kLandscapeLeft:
        orientation = kLandscapeLeft;
        bit = kLandscapeLeftMask;
        break;
    case kLandscapeRight:
        orientation = kLandscapeRight;
        bit = kLandscapeRightMask;
        break;
    case kPortraitUpsideDown:
        orientation = kPortraitUpsideDown;
        bit = kPortraitUpsideDownMask;
        break;
    default:
        break;
    }
    if (mask != nullptr)
        *mask = bit;
    return orientation;
}

int ConvertToIosScreenOrientation(ScreenOrientation orientation)
{
    switch (orientation)
    {
    case kPortraitUpsideDown:
    case kLandscapeLeft:
    case kLandscapeRight:
        return orientation;
    default:
        return kPortrait;
    }
}

bool OrientationWillChangeSurfaceExtents(ScreenOrientation from, ScreenOrientation to)
{
    // Left to right landscape keeps width and height; portrait to either landscape swaps them.
    return IsLandscapeOrientation(from) != IsLandscapeOrientation(to);
}

float TransformForOrientation(ScreenOrientation orientation)
{
    return shell::RotationForInterfaceOrientation(ToInterfaceOrientation(orientation));
}

void ContentRectForOrientation(ScreenOrientation orientation, float screenWidth, float screenHeight,
                               float* width, float* height)
{
    shell::BoundsForInterfaceOrientation(ToInterfaceOrientation(orientation), screenWidth,
                                         screenHeight, width, height);
}

bool ShouldAutorotateToInterfaceOrientation(AutorotationState* state, int interfaceOrientation)
{
    int mask = 0;
    const ScreenOrientation orientation =
        ConvertToVektuScreenOrientation(interfaceOrientation, &mask);
    if (state->splashViewExists)
    {
        // The first question passes whatever its portrait-ness, because splashShowing is set only
        // below; later ones must match the launch image.
        if (state->splashShowing && IsPortraitOrientation(orientation) != state->splashPortrait)
            return false;
        state->splashShowing = true;
    }
    if (state->requestedOrientation == kAutoRotation)
    {
        // With landscapes only, the mask is 4 + 8 = 12; portrait's bit 1 gives 0, so it is refused
        // and the last proposal stays.
        if ((state->enabledOrientationMask & mask) == 0)
            return false;
        // Recorded before the answer, so that an enabled orientation the system may not turn to is
        // still known to the shell, which can turn the view itself.
        state->autorotOrientation = orientation;
        return state->allowOrientationDetection || state->useOSAutorotation ||
               !state->autorotEnableHandling;
    }
    return orientation == state->requestedOrientation;
}

ScreenOrientation OrientationRequestTarget(ScreenOrientation requested,
                                           ScreenOrientation autorotOrientation,
                                           ScreenOrientation current)
{
    const ScreenOrientation target = requested == kAutoRotation ? autorotOrientation : requested;
    if (target == kScreenOrientationUnknown || target == current)
        return kScreenOrientationUnknown;
    return target;
}
