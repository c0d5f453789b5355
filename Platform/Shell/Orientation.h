#pragma once

namespace shell
{
// How the device is held. The numbers are the system's and are handed to the engine unchanged.
enum DeviceOrientation
{
    kDeviceOrientationUnknown = 0,
    kDeviceOrientationPortrait = 1,
    kDeviceOrientationPortraitUpsideDown = 2,
    kDeviceOrientationLandscapeLeft = 3,  // the top of the device points to the left
    kDeviceOrientationLandscapeRight = 4, // the top of the device points to the right
    kDeviceOrientationFaceUp = 5,
    kDeviceOrientationFaceDown = 6,
};

// How the interface is laid out; 0 is none. A device held landscape left shows the interface
// landscape right, and the other way round.
enum InterfaceOrientation
{
    kInterfaceOrientationNone = 0,
    kInterfaceOrientationPortrait = 1,
    kInterfaceOrientationPortraitUpsideDown = 2,
    kInterfaceOrientationLandscapeLeft = 3,
    kInterfaceOrientationLandscapeRight = 4,
};

// The interface orientation that matches a device orientation; none when the device lies flat
// or its orientation is unknown.
InterfaceOrientation InterfaceOrientationForDevice(DeviceOrientation orientation);
bool IsLandscape(InterfaceOrientation orientation);
// The rotation in radians from portrait that lays a view out for `orientation`: 0 for portrait
// (and none), pi upside down, pi/2 landscape left, -pi/2 landscape right.
float RotationForInterfaceOrientation(InterfaceOrientation orientation);
// The bounds of a view laid out for `orientation` on a screen of the given portrait size: the
// screen's for the portrait orientations (and none), width and height exchanged for landscape.
void BoundsForInterfaceOrientation(InterfaceOrientation orientation, float screenWidth,
                                   float screenHeight, float* width, float* height);
// The device orientation after turning it a quarter turn counter-clockwise (`steps` 1) or
// clockwise (-1) as seen by its user; flat or unknown counts as portrait.
DeviceOrientation RotateDeviceOrientation(DeviceOrientation orientation, int steps);

// Posted to the default notification centre around a rotation of the interface: observers lay
// their views out again.
constexpr const char* kViewWillRotateNotification = "kVektuViewWillRotate";
constexpr const char* kViewDidRotateNotification = "kVektuViewDidRotate";

// Answers the system's rotation questions for the view it shows.
class InterfaceRotationDelegate
{
public:
    virtual ~InterfaceRotationDelegate() = default;
    virtual bool ShouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) = 0;
    virtual void WillRotateToInterfaceOrientation(InterfaceOrientation orientation,
                                                  double duration) = 0;
    virtual void DidRotateFromInterfaceOrientation(InterfaceOrientation previous) = 0;
};
} // namespace shell
