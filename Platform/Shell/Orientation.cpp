/*
 * Converts between how the device is held, how the interface is laid out, and the angle and size
 * that go with it. The functions keep no state, and values outside the upright orientations fall
 * back to none or portrait.
 */
#include "Platform/Shell/Orientation.h"

namespace shell
{
InterfaceOrientation InterfaceOrientationForDevice(DeviceOrientation orientation)
{
    switch (orientation)
    {
    case kDeviceOrientationPortrait:
        return kInterfaceOrientationPortrait;
    case kDeviceOrientationPortraitUpsideDown:
        return kInterfaceOrientationPortraitUpsideDown;
    // Left and right swap because the interface turns against the device to stay upright for the
    // user.
    case kDeviceOrientationLandscapeLeft:
        return kInterfaceOrientationLandscapeRight;
    case kDeviceOrientationLandscapeRight:
        return kInterfaceOrientationLandscapeLeft;
    default:
        return kInterfaceOrientationNone;
    }
}

bool IsLandscape(InterfaceOrientation orientation)
{
    return orientation == kInterfaceOrientationLandscapeLeft ||
           orientation == kInterfaceOrientationLandscapeRight;
}

float RotationForInterfaceOrientation(InterfaceOrientation orientation)
{
    const float pi = 3.14159265358979323846f;
    switch (orientation)
    {
    case kInterfaceOrientationPortraitUpsideDown:
        return pi;
    case kInterfaceOrientationLandscapeLeft:
        return pi / 2.0f;
    case kInterfaceOrientationLandscapeRight:
        return -pi / 2.0f;
    default:
        return 0.0f;
    }
}

void BoundsForInterfaceOrientation(InterfaceOrientation orientation, float screenWidth,
                                   float screenHeight, float* width, float* height)
{
    // A 320 by 480 screen gives 480 by 320 in landscape.
    const bool landscape = IsLandscape(orientation);
    *width = landscape ? screenHeight : screenWidth;
    *height = landscape ? screenWidth : screenHeight;
}

DeviceOrientation RotateDeviceOrientation(DeviceOrientation orientation, int steps)
{
    // Counter-clockwise order of the upright orientations.
    static const DeviceOrientation kTurns[] = {
        kDeviceOrientationPortrait, kDeviceOrientationLandscapeLeft,
        kDeviceOrientationPortraitUpsideDown, kDeviceOrientationLandscapeRight};
    // Stays 0, portrait, when the orientation is not in the table.
    int index = 0;
    for (int i = 0; i < 4; ++i)
    {
        if (kTurns[i] == orientation)
            index = i;
    }
    // The remainder of a negative number is negative in C++, hence the added 4: from portrait, -1
    // step gives -1, then 3, landscape right.
    return kTurns[((index + steps) % 4 + 4) % 4];
}
} // namespace shell
