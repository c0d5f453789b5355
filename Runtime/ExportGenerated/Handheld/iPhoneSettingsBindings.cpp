// Native sides of VektuEngine.iPhone and VektuEngine.iPhoneSettings: the device's facts, its
// backup marks, idle timer, orientation and location service under their older names.
#include "PlatformDependent/zIzedoRadiru/LocationService.h"
#include "PlatformDependent/zIzedoRadiru/SystemInfo.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingStrings.h"

#include <string>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Serves two script classes by forwarding to the system information, location service and screen
// manager functions. Most calls are a single step that converts between script and native types;
// the ones with rules of their own start the location service or set the orientation. Orientation
// has two sides in the screen manager, the current one and the requested one, and the calls differ
// in which they touch. No state is kept here.
int iPhone_Get_Custom_PropGeneration()
{
    return iphone::GetDeviceGeneration();
}

void iPhone_CUSTOM_SetNoBackupFlag(MonoString* path)
{
    // The converted string is a temporary that lives until the call returns, so the pointer is
    // good only for the duration of the call.
    iphone::SetNoBackupFlag(ScriptingStringToCpp(path).c_str());
}

void iPhone_CUSTOM_ResetNoBackupFlag(MonoString* path)
{
    // Takes the path in the same form as SetNoBackupFlag, so the same string addresses the same
    // file in both.
    iphone::ResetNoBackupFlag(ScriptingStringToCpp(path).c_str());
}

void iPhoneSettings_CUSTOM_StartLocationServiceUpdates(float desiredAccuracyInMeters,
                                                       float updateDistanceInMeters)
{
    // Accuracy and distance filter are set before updating starts, so that the first updates
    // already follow them. Both are in metres and go on without a range check.
    LocationService::SetDesiredAccuracy(desiredAccuracyInMeters);
    LocationService::SetDistanceFilter(updateDistanceInMeters);
    LocationService::StartUpdatingLocation();
}

void iPhoneSettings_CUSTOM_StopLocationServiceUpdates()
{
    // Leaves accuracy and filter alone; the next start call sets both again.
    LocationService::StopUpdatingLocation();
}

MonoBoolean iPhoneSettings_Get_Custom_PropLocationServiceEnabledByUser()
{
    return LocationService::IsServiceEnabledByUser();
}

int iPhoneSettings_Get_Custom_PropLocationServiceStatus()
{
    // Returned as a number, so the script's status enumeration has to agree with the native one.
    return LocationService::GetLocationStatus();
}

int iPhoneSettings_Get_Custom_PropGeneration()
{
    // The same value as iPhone.generation, offered under the second class.
    return iphone::GetDeviceGeneration();
}

int iPhoneSettings_Get_Custom_PropInternetReachability()
{
    // Another enumeration that crosses as a plain number.
    return GetInternetReachability();
}

MonoString* iPhoneSettings_Get_Custom_PropSystemVersion()
{
    // A script string is created on each read, here and in the four properties that follow, so a
    // script that needs the value often does better to keep it.
    return CreateScriptingString(systeminfo::GetDeviceSystemVersion());
}

MonoString* iPhoneSettings_Get_Custom_PropSystemName()
{
    return CreateScriptingString(systeminfo::GetDeviceSystemName());
}

MonoString* iPhoneSettings_Get_Custom_PropModel()
{
    return CreateScriptingString(systeminfo::GetDeviceModel());
}

MonoString* iPhoneSettings_Get_Custom_PropName()
{
    return CreateScriptingString(systeminfo::GetDeviceName());
}

MonoString* iPhoneSettings_Get_Custom_PropUniqueIdentifier()
{
    return CreateScriptingString(systeminfo::GetDeviceUniqueIdentifier());
}

MonoBoolean iPhoneSettings_Get_Custom_PropScreenCanDarken()
{
    // Darkening and the idle timer have the same sense, so the value is not inverted: true means
    // the timer is enabled.
    return IsIdleTimerEnabled();
}

void iPhoneSettings_Set_Custom_PropScreenCanDarken(MonoBoolean canDarken)
{
    // A script that wants the screen to stay lit sets this to false, which disables the idle
    // timer.
    SetIdleTimerEnabled(canDarken != 0);
}

MonoBoolean iPhoneSettings_Get_Custom_PropVerticalOrientation()
{
    // Only kPortrait counts as vertical; upside-down portrait reads as false, just as both
    // landscape directions do.
    return GetScreenManager().GetScreenOrientation() == kPortrait;
}

// The screen manager turns at once, swapping its width and height; the orientation is also
// asked for, so that the app shell turns the view and its surface after the frame to match.
void iPhoneSettings_Set_Custom_PropVerticalOrientation(MonoBoolean vertical)
{
    // False stands for one particular landscape, kLandscapeLeft, so writing back a false read
    // under another orientation can change it.
    const ScreenOrientation orientation = vertical != 0 ? kPortrait : kLandscapeLeft;
    ScreenManager& screen = GetScreenManager();
    // Setting the current orientation as well makes the getter, which reads that one, return the
    // new value straight away. With the request alone it would still give the old value until the
    // shell had turned the view.
    screen.SetScreenOrientation(orientation);
    screen.SetRequestedOrientation(orientation);
}

int iPhoneSettings_Get_Custom_PropScreenOrientation()
{
    // Reads the current orientation, not the requested one, so just after the setter below a
    // script can still see the old value.
    return GetScreenManager().GetScreenOrientation();
}

// The app shell applies it after the frame; values outside the orientations ask for none.
void iPhoneSettings_Set_Custom_PropScreenOrientation(int orientation)
{
    // The test is made on the plain number before the cast, so that a number outside the
    // enumeration's range does not become a ScreenOrientation. It accepts both ends, which means
    // kAutoRotation can be requested too, and it counts on the orientations lying between these
    // two values.
    const bool known = orientation >= kScreenOrientationUnknown && orientation <= kAutoRotation;
    GetScreenManager().SetRequestedOrientation(known ? static_cast<ScreenOrientation>(orientation)
                                                     : kScreenOrientationUnknown);
}

// Both classes register a get_generation; the class name in the generated registrar name keeps the
// two apart.
VEKTU_ENGINE_REGISTRAR(iPhone, get_generation, iPhone_Get_Custom_PropGeneration)
VEKTU_ENGINE_REGISTRAR(iPhone, SetNoBackupFlag, iPhone_CUSTOM_SetNoBackupFlag)
VEKTU_ENGINE_REGISTRAR(iPhone, ResetNoBackupFlag, iPhone_CUSTOM_ResetNoBackupFlag)
VEKTU_ENGINE_REGISTRAR(iPhoneSettings, StartLocationServiceUpdates,
                       iPhoneSettings_CUSTOM_StartLocationServiceUpdates)
VEKTU_ENGINE_REGISTRAR(iPhoneSettings, StopLocationServiceUpdates,
                       iPhoneSettings_CUSTOM_StopLocationServiceUpdates)
VEKTU_ENGINE_REGISTRAR(iPhoneSettings, get_locationServiceEnabledByUser,
                       iPhoneSettings_Get_Custom_PropLocationServiceEnabledByUser)
VEKTU_ENGINE_REGISTRAR(iPhoneSettings, get_locationServiceStatus,
                       iPhoneSettings_Get_Custom_PropLocationServiceStatus)
VEKTU_ENGINE_REGISTRAR(iPhoneSettings, get_generation, iPhoneSettings_Get_Custom_PropGeneration)
VEKTU_ENGINE_REGISTRAR(iPhoneSettings, get_internetReachability,
                       iPhoneSettings_Get_Custom_PropInternetReachability)
VEKTU_ENGINE_REGISTRAR(iPhoneSettings, get_systemVersion,
                       iPhoneSettings_Get_Custom_PropSystemVersion)
VEKTU_ENGINE_REGISTRAR(iPhoneSettings, get_systemName, iPhoneSettings_Get_Custom_PropSystemName)
VEKTU_ENGINE_REGISTRAR(iPhoneSettings, get_model, iPhoneSettings_Get_Custom_PropModel)
VEKTU_ENGINE_REGISTRAR(iPhoneSettings, get_name, iPhoneSettings_Get_Custom_PropName)
VEKTU_ENGINE_REGISTRAR(iPhoneSettings, get_uniqueIdentifier,
                       iPhoneSettings_Get_Custom_PropUniqueIdentifier)
VEKTU_ENGINE_REGISTRAR(iPhoneSettings, get_screenCanDarken,
                       iPhoneSettings_Get_Custom_PropScreenCanDarken)
VEKTU_ENGINE_REGISTRAR(iPhoneSettings, set_screenCanDarken,
                       iPhoneSettings_Set_Custom_PropScreenCanDarken)
VEKTU_ENGINE_REGISTRAR(iPhoneSettings, get_verticalOrientation,
                       iPhoneSettings_Get_Custom_PropVerticalOrientation)
VEKTU_ENGINE_REGISTRAR(iPhoneSettings, set_verticalOrientation,
                       iPhoneSettings_Set_Custom_PropVerticalOrientation)
VEKTU_ENGINE_REGISTRAR(iPhoneSettings, get_screenOrientation,
                       iPhoneSettings_Get_Custom_PropScreenOrientation)
VEKTU_ENGINE_REGISTRAR(iPhoneSettings, set_screenOrientation,
                       iPhoneSettings_Set_Custom_PropScreenOrientation)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_iPhone_get_generation,
    Register_VektuEngine_iPhone_SetNoBackupFlag,
    Register_VektuEngine_iPhone_ResetNoBackupFlag,
    Register_VektuEngine_iPhoneSettings_StartLocationServiceUpdates,
    Register_VektuEngine_iPhoneSettings_StopLocationServiceUpdates,
    Register_VektuEngine_iPhoneSettings_get_locationServiceEnabledByUser,
    Register_VektuEngine_iPhoneSettings_get_locationServiceStatus,
    Register_VektuEngine_iPhoneSettings_get_generation,
    Register_VektuEngine_iPhoneSettings_get_internetReachability,
    Register_VektuEngine_iPhoneSettings_get_systemVersion,
    Register_VektuEngine_iPhoneSettings_get_systemName,
    Register_VektuEngine_iPhoneSettings_get_model,
    Register_VektuEngine_iPhoneSettings_get_name,
    Register_VektuEngine_iPhoneSettings_get_uniqueIdentifier,
    Register_VektuEngine_iPhoneSettings_get_screenCanDarken,
    Register_VektuEngine_iPhoneSettings_set_screenCanDarken,
    Register_VektuEngine_iPhoneSettings_get_verticalOrientation,
    Register_VektuEngine_iPhoneSettings_set_verticalOrientation,
    Register_VektuEngine_iPhoneSettings_get_screenOrientation,
    Register_VektuEngine_iPhoneSettings_set_screenOrientation,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Passes on the one table for iPhone and iPhoneSettings together; a new property needs its entry
// there besides its registrar line.
VEKTU_BINDING_UNIT(kRegistrars);
