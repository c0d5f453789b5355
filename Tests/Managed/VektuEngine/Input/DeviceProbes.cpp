// Native sides of VektuTests.Devices.DeviceProbe: a headless shell whose injected touches,
// samples and typing reach the input layer frame by frame, motion sensors and a location service
// that the tests drive, and the screen manager and keyboard that the device classes change.
#include "Platform/Devices/MotionManager.h"
#include "PlatformDependent/zIzedoRadiru/Gyroscope.h"
#include "PlatformDependent/zIzedoRadiru/KeyboardOnScreen.h"
#include "PlatformDependent/zIzedoRadiru/LocationService.h"
#include "PlatformDependent/zIzedoRadiru/MainWindow.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Support/Core/TemporaryUserDataFolder.h"
#include "Tests/Support/Runtime/LocationProviderForTests.h"
#include "Tests/Support/Runtime/ManagedConsoleCapture.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"
#include "Tests/Support/Runtime/ShellInputForTests.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Sensors with a gyroscope whose readings are there from the start.
class MotionSensors : public platform::MotionManager
{
public:
    bool IsGyroAvailable() const override { return true; }
    // Starting, stopping and intervals have no effect here: the two getters below answer the same
    // whether or not updates were started.
    void StartGyroUpdates() override {}
    void StopGyroUpdates() override {}
    void StartDeviceMotionUpdates() override {}
    void StopDeviceMotionUpdates() override {}
    void StopAccelerometerUpdates() override {}
    void SetGyroUpdateInterval(double) override {}
    void SetDeviceMotionUpdateInterval(double) override {}
    // The three rates differ in size and one is negative, so a swapped axis or a lost sign shows
    // in a test.
    bool GetGyroRotationRate(platform::MotionVector* rate) const override
    {
        *rate = platform::MotionVector{0.5, -1.0, 2.0};
        return true;
    }
    // The first four figures have unit length (0.36 + 0.64 = 1). Each of the three vectors after
    // them uses another axis and value, so that mixing them up changes the result.
    bool GetDeviceMotion(platform::DeviceMotion* motion) const override
    {
        *motion = platform::DeviceMotion{
            {0.0, 0.6, 0.0, 0.8}, {0.25, 0.0, 0.0}, {0.0, -1.0, 0.0}, {0.0, 0.0, 0.5}};
        return true;
    }
};

// Handed over as a factory function, so each call makes new sensors that belong to the caller.
std::unique_ptr<platform::MotionManager> MakeMotionSensors()
{
    return std::make_unique<MotionSensors>();
}

// Both are null until the first Restart, and gLocation is null again after UseNoLocationService.
// Most probes use them without a test, so a script calls Restart first.
std::unique_ptr<ShellInputForTests> gShell;
std::unique_ptr<LocationProviderForTests> gLocation;

class DevicesEnvironment : public testing::Environment
{
public:
    void TearDown() override
    {
        // The main window belongs to the shell, so the global pointer is cleared before the shell
        // is destroyed; otherwise it would dangle.
        iphone::SetMainWindow(nullptr);
        gLocationServiceStatus = LocationServiceInfo();
        gLocation.reset();
        gShell.reset();
    }
};

// GoogleTest owns both environments and tears them down in reverse order of registration. The
// shell and the location provider therefore go while the temporary user data folder is still set
// up.
testing::Environment* const kUserData =
    testing::AddGlobalTestEnvironment(new TemporaryUserDataFolder);
testing::Environment* const kDevices = testing::AddGlobalTestEnvironment(new DevicesEnvironment);

// Valid only after Restart, which replaces the object; a reference kept across a Restart would
// dangle.
ShellInputForTests& Shell()
{
    return *gShell;
}

// A fresh portrait shell of 320 x 480 points, the test's location service, motion sensors with a
// gyroscope (switched off), and the keyboard put away.
void Restart()
{
    // Keyboard and gyroscope state lives outside the shell and would carry over from an earlier
    // test. It is reset while the previous shell, if there is one, still exists.
    KeyboardOnScreen::Hide();
    KeyboardOnScreen::setInputHidden(false);
    SetGyroEnabled(0, false);
    // Set before the new shell is built, so the test sensors are already on offer when it starts.
    platform::SetMotionManagerFactory(&MakeMotionSensors);
    // The same order as in TearDown: first the pointer to the old window, then the location status
    // and provider, last the shell that owns the window.
    iphone::SetMainWindow(nullptr);
    gLocationServiceStatus = LocationServiceInfo();
    gLocation.reset();
    gShell.reset();
    // Each shell starts well after the last, so that what remembers a time of an earlier shell
    // (when the last movie finished) finds it long past.
    static double startTime = 1000.0;
    // The static keeps its value between calls: the first shell starts at 2000, the second at
    // 3000.
    startTime += 1000.0;
    gShell = std::make_unique<ShellInputForTests>(startTime);
    // The window can be published only now, since it comes from the application inside the new
    // shell.
    iphone::SetMainWindow(gShell->GetApplication().GetWindow());
    gLocation = std::make_unique<LocationProviderForTests>();
}

// From now on the machine has no location service, as a desktop.
void UseNoLocationService()
{
    // The status is cleared too, so nothing from the removed provider stays readable. The feeding
    // and counting probes below need a provider and cannot be used until the next Restart.
    gLocationServiceStatus = LocationServiceInfo();
    gLocation.reset();
}

// One frame as the player runs it: the gyroscope's readings, then the touches.
void Frame()
{
    UpdateGyroData();
    Shell().Frame();
}

// The player loop's input step: the virtual axes follow the keys.
void ProcessInput()
{
    GetInputManager().ProcessInput();
}

// Reaches the shell alone: unlike Frame, it takes no gyroscope readings.
void Deliver()
{
    Shell().Deliver();
}

// Touches enter through the shell's injector, whereas SetKey writes to the input manager directly.
// They therefore need a running shell.
void TouchDown(int finger, float x, float y)
{
    Shell().Inject().TouchDown(finger, x, y);
}

void TouchMove(int finger, float x, float y)
{
    Shell().Inject().TouchMove(finger, x, y);
}

void TouchUp(int finger, float x, float y)
{
    Shell().Inject().TouchUp(finger, x, y);
}

// Goes straight to the acceleration callback, past both the shell and MotionSensors. The caller
// chooses the timestamp, so a script controls the spacing of samples.
void Sample(float x, float y, float z, double timestamp)
{
    iphone::OnDidAccelerate(Vector3f(x, y, z), timestamp);
}

// Sets a held state, not a key press: the key stays down until a second call passes false.
// ProcessInput has to follow before the virtual axes can respond.
void SetKey(int key, MonoBoolean pressed)
{
    GetInputManager().SetKeyState(key, pressed != 0);
}

void TypeText(MonoString* text)
{
    Shell().Inject().TypeText(ScriptingStringToCpp(text));
}

void PressReturn()
{
    Shell().Inject().PressReturn();
}

// The number is cast without a range check, so the script has to pass a value of
// ScreenOrientation.
void TurnScreen(int orientation)
{
    GetScreenManager().SetScreenOrientation(static_cast<ScreenOrientation>(orientation));
}

int ScreenWidth()
{
    return GetScreenManager().GetWidth();
}

int ScreenHeight()
{
    return GetScreenManager().GetHeight();
}

// Reads what was asked for, not the orientation the screen has now.
int RequestedOrientation()
{
    return GetScreenManager().GetRequestedOrientation();
}

// The script chooses only position and time. Accuracy is fixed at 5, and the fields not set here
// keep the defaults of LocationFix.
void FeedFix(double latitude, double longitude, double timestamp)
{
    platform::LocationFix fix;
    fix.latitude = latitude;
    fix.longitude = longitude;
    fix.horizontalAccuracy = 5.0;
    fix.timestamp = timestamp;
    gLocation->FeedFix(fix);
}

// The raw x, y and z are constant but distinct, so a test can tell them apart. The timestamp is
// constant as well, so successive headings carry the same time.
void FeedHeading(double magnetic, double trueHeading)
{
    platform::HeadingReading heading;
    heading.magneticHeading = magnetic;
    heading.trueHeading = trueHeading;
    heading.x = 10.0;
    heading.y = 20.0;
    heading.z = 30.0;
    heading.timestamp = 1.6e9;
    gLocation->FeedHeading(heading);
}

// Denial is the one error a script can feed.
void FeedError()
{
    gLocation->FeedError(platform::kLocationErrorDenied);
}

// Counts from the last Restart, which builds a new provider with its own record.
int LocationStartCount()
{
    return static_cast<int>(gLocation->GetLocationStarts().size());
}

// Takes the newest entry of the record, so at least one start must have happened: back() on an
// empty list is undefined. LocationStartCount tells a script whether there is one.
double LastStartAccuracy()
{
    return gLocation->GetLocationStarts().back().desiredAccuracy;
}

double LastStartDistanceFilter()
{
    return gLocation->GetLocationStarts().back().distanceFilter;
}

void SetHeadingAvailable(MonoBoolean available)
{
    gLocation->SetHeadingAvailable(available != 0);
}

// Passes the member twice because the script name and the native function name agree. The two
// console probes after the #undef differ in name and so use the long form.
#define VEKTU_PROBE_REGISTRAR(member)                                                              \
    VEKTU_TEST_PROBE_REGISTRAR(Devices, DeviceProbe, member, member)

VEKTU_PROBE_REGISTRAR(Restart)
VEKTU_PROBE_REGISTRAR(UseNoLocationService)
VEKTU_PROBE_REGISTRAR(Frame)
VEKTU_PROBE_REGISTRAR(Deliver)
VEKTU_PROBE_REGISTRAR(ProcessInput)
VEKTU_PROBE_REGISTRAR(TouchDown)
VEKTU_PROBE_REGISTRAR(TouchMove)
VEKTU_PROBE_REGISTRAR(TouchUp)
VEKTU_PROBE_REGISTRAR(Sample)
VEKTU_PROBE_REGISTRAR(SetKey)
VEKTU_PROBE_REGISTRAR(TypeText)
VEKTU_PROBE_REGISTRAR(PressReturn)
VEKTU_PROBE_REGISTRAR(TurnScreen)
VEKTU_PROBE_REGISTRAR(ScreenWidth)
VEKTU_PROBE_REGISTRAR(ScreenHeight)
VEKTU_PROBE_REGISTRAR(RequestedOrientation)
VEKTU_PROBE_REGISTRAR(FeedFix)
VEKTU_PROBE_REGISTRAR(FeedHeading)
VEKTU_PROBE_REGISTRAR(FeedError)
VEKTU_PROBE_REGISTRAR(LocationStartCount)
VEKTU_PROBE_REGISTRAR(LastStartAccuracy)
VEKTU_PROBE_REGISTRAR(LastStartDistanceFilter)
VEKTU_PROBE_REGISTRAR(SetHeadingAvailable)
#undef VEKTU_PROBE_REGISTRAR
VEKTU_TEST_PROBE_REGISTRAR(Devices, DeviceProbe, BeginConsole, BeginManagedConsoleCapture)
VEKTU_TEST_PROBE_REGISTRAR(Devices, DeviceProbe, EndConsole, EndManagedConsoleCapture)

const InternalCallRegistrar kDeviceProbesRegistrars[] = {
    Register_VektuTests_Devices_DeviceProbe_Restart,
    Register_VektuTests_Devices_DeviceProbe_UseNoLocationService,
    Register_VektuTests_Devices_DeviceProbe_Frame,
    Register_VektuTests_Devices_DeviceProbe_Deliver,
    Register_VektuTests_Devices_DeviceProbe_ProcessInput,
    Register_VektuTests_Devices_DeviceProbe_TouchDown,
    Register_VektuTests_Devices_DeviceProbe_TouchMove,
    Register_VektuTests_Devices_DeviceProbe_TouchUp,
    Register_VektuTests_Devices_DeviceProbe_Sample,
    Register_VektuTests_Devices_DeviceProbe_SetKey,
    Register_VektuTests_Devices_DeviceProbe_TypeText,
    Register_VektuTests_Devices_DeviceProbe_PressReturn,
    Register_VektuTests_Devices_DeviceProbe_TurnScreen,
    Register_VektuTests_Devices_DeviceProbe_ScreenWidth,
    Register_VektuTests_Devices_DeviceProbe_ScreenHeight,
    Register_VektuTests_Devices_DeviceProbe_RequestedOrientation,
    Register_VektuTests_Devices_DeviceProbe_FeedFix,
    Register_VektuTests_Devices_DeviceProbe_FeedHeading,
    Register_VektuTests_Devices_DeviceProbe_FeedError,
    Register_VektuTests_Devices_DeviceProbe_LocationStartCount,
    Register_VektuTests_Devices_DeviceProbe_LastStartAccuracy,
    Register_VektuTests_Devices_DeviceProbe_LastStartDistanceFilter,
    Register_VektuTests_Devices_DeviceProbe_SetHeadingAvailable,
    Register_VektuTests_Devices_DeviceProbe_BeginConsole,
    Register_VektuTests_Devices_DeviceProbe_EndConsole,
};
// The length comes from the array itself, so a new table entry needs no count changed.
const BindingUnit kDeviceProbeUnit = {"DeviceProbes", kDeviceProbesRegistrars,
                                      std::size(kDeviceProbesRegistrars)};
const ManagedTestBindingUnit gDeviceProbes(kDeviceProbeUnit);
} // namespace
