// Native sides of VektuEngine.Input, VektuEngine.Gyroscope, VektuEngine.Compass and
// VektuEngine.LocationService: the frame's keys, axes, touches and samples, and the device's
// motion, compass and location services.
#include "PlatformDependent/zIzedoRadiru/Gyroscope.h"
#include "Runtime/ExportGenerated/Input/ScriptInputQueries.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyNames.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingManagerCall.h"
#include "Runtime/Scripting/ScriptingStrings.h"

#include <cstdio>
#include <source_location>
#include <string>
#include <utility>
#include <vector>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// The input manager's calls; without it they report and answer a neutral value.
template <class Call>
auto WithInput(Call&& call, const std::source_location& where = std::source_location::current())
{
    // Passing `where` on matters: as a default argument it is evaluated at each caller, so it
    // holds the position of the binding that called WithInput. Left to a default further down, it
    // would name this line for every binding.
    return CallWithScriptManager(GetInputManagerPtr(), "input manager", std::forward<Call>(call),
                                 where);
}

// --- keys and buttons --------------------------------------------------------------------------

// The key of a script's key name; an unknown name raises. The name is copied out of its string
// first: raising skips the destructors of this frame.
int KeyForName(MonoString* name)
{
    // A plain char array has no destructor, so it can stay alive across the raise below. It sits
    // outside the inner block because the message is still needed after the string has been
    // destroyed.
    char unknown[kScriptingExceptionMessageSize];
    {
        // The inner block bounds the life of this string: its destructor runs at the closing
        // brace, or on the early return, and so before RaiseMonoException can leave the frame.
        // Moving the raise into the block would skip that destructor.
        const std::string text = ScriptingStringToCpp(name);
        const int key = StringToKey(text);
        // StringToKey answers 0 for a name it does not know, so 0 doubles as the failure mark and
        // callers of KeyForName never receive it.
        if (key != 0)
            return key;
        // snprintf writes at most the buffer's size including the terminating zero, so an overlong
        // name is cut short instead of overrunning the buffer.
        snprintf(unknown, sizeof(unknown), "%s", text.c_str());
    }
    // No return statement follows, so this function relies on RaiseMonoException not coming back.
    RaiseMonoException("Input Key named: %s is unknown", unknown);
}

// 0 (no key) is answered false by the input manager; codes outside the key codes raise.
int CheckedKeyCode(int key)
{
    // The accepted range is half open: 0 and kKeyCount - 1 pass, while -1 and kKeyCount raise.
    // Keeping 0 inside it lets a script ask about "no key" without an exception.
    if (key < 0 || key >= kKeyCount)
        RaiseMonoException("Invalid KeyCode enum.");
    return key;
}

// A button whose key code would fall outside the key codes is no mouse button.
bool IsMouseButton(int button)
{
    // The limit is moved to the right-hand side so that a huge button number is compared as it is;
    // adding kMouseButton0 to it first could overflow an int. The largest button accepted is
    // kKeyCount - kMouseButton0 - 1, which maps to key code kKeyCount - 1, the last one
    // CheckedKeyCode would also allow.
    return button >= 0 && button < kKeyCount - kMouseButton0;
}

MonoBoolean Input_CUSTOM_GetKeyString(MonoString* name)
{
    // The name is resolved before WithInput is entered, so an unknown name raises whether or not
    // there is an input manager, and the raise does not pass through the callback's frames.
    const int key = KeyForName(name);
    // The key is captured by value: the callback needs just the resolved number and no longer
    // touches the script string.
    return WithInput([key](InputManager& input) { return input.GetKey(key); });
}

MonoBoolean Input_CUSTOM_GetKeyDownString(MonoString* name)
{
    // Same order as in the held-key query: first the name becomes a key code or raises, then the
    // manager is asked about that code.
    const int key = KeyForName(name);
    return WithInput([key](InputManager& input) { return input.GetKeyDown(key); });
}

MonoBoolean Input_CUSTOM_GetKeyUpString(MonoString* name)
{
    const int key = KeyForName(name);
    return WithInput([key](InputManager& input) { return input.GetKeyUp(key); });
}

MonoBoolean Input_CUSTOM_GetKeyInt(int key)
{
    // The range check comes before the manager call, so a bad code raises even when the manager is
    // absent, and the manager sees only codes from 0 up to kKeyCount - 1.
    const int checked = CheckedKeyCode(key);
    return WithInput([checked](InputManager& input) { return input.GetKey(checked); });
}

MonoBoolean Input_CUSTOM_GetKeyDownInt(int key)
{
    const int checked = CheckedKeyCode(key);
    return WithInput([checked](InputManager& input) { return input.GetKeyDown(checked); });
}

MonoBoolean Input_CUSTOM_GetKeyUpInt(int key)
{
    const int checked = CheckedKeyCode(key);
    return WithInput([checked](InputManager& input) { return input.GetKeyUp(checked); });
}

// Unlike key names, axis names are not looked up here. The string is converted inside the
// callback, so the conversion happens only if the callback runs, and what an unknown axis means is
// left to GetAxis.
float Input_CUSTOM_GetAxis(MonoString* name)
{
    return WithInput([&](InputManager& input)
                     { return input.GetAxis(ScriptingStringToCpp(name)); });
}

float Input_CUSTOM_GetAxisRaw(MonoString* name)
{
    return WithInput([&](InputManager& input)
                     { return input.GetAxisRaw(ScriptingStringToCpp(name)); });
}

// Buttons are addressed by name through the manager, as axes are. The three button queries differ
// only in the manager method they call, and none of them goes through KeyForName.
MonoBoolean Input_CUSTOM_GetButton(MonoString* name)
{
    return WithInput([&](InputManager& input)
                     { return input.GetButton(ScriptingStringToCpp(name)); });
}

MonoBoolean Input_CUSTOM_GetButtonDown(MonoString* name)
{
    return WithInput([&](InputManager& input)
                     { return input.GetButtonDown(ScriptingStringToCpp(name)); });
}

MonoBoolean Input_CUSTOM_GetButtonUp(MonoString* name)
{
    return WithInput([&](InputManager& input)
                     { return input.GetButtonUp(ScriptingStringToCpp(name)); });
}

MonoBoolean Input_CUSTOM_GetMouseButton(int button)
{
    // Mouse buttons share the key code space: button 0 is read as key kMouseButton0, button 1 as
    // kMouseButton0 + 1. The range test must stay on the left of &&, since it keeps the sum within
    // the key codes. A button outside the range gives false without raising and without asking for
    // the manager.
    return IsMouseButton(button) &&
           WithInput([&](InputManager& input) { return input.GetKey(kMouseButton0 + button); });
}

MonoBoolean Input_CUSTOM_GetMouseButtonDown(int button)
{
    return IsMouseButton(button) &&
           WithInput([&](InputManager& input) { return input.GetKeyDown(kMouseButton0 + button); });
}

MonoBoolean Input_CUSTOM_GetMouseButtonUp(int button)
{
    return IsMouseButton(button) &&
           WithInput([&](InputManager& input) { return input.GetKeyUp(kMouseButton0 + button); });
}

void Input_CUSTOM_ResetInputAxes()
{
    // A free function is called directly, not through WithInput, so this binding itself adds no
    // report about a missing input manager.
    ResetInput();
}

MonoArray* Input_CUSTOM_GetJoystickNames()
{
    // The list converted is always empty and no device is queried, so scripts get the converter's
    // result for zero names.
    return StringVectorToMono(std::vector<std::string>());
}

Vector3f Input_Get_Custom_PropMousePosition()
{
    // The manager's position has two components while the script property has three. A position of
    // (120, 45) is answered as (120, 45, 0).
    const Vector2f position =
        WithInput([&](InputManager& input) { return input.GetMousePosition(); });
    return Vector3f(position.x, position.y, 0.0F);
}

MonoBoolean Input_Get_Custom_PropAnyKey()
{
    return WithInput([&](InputManager& input) { return input.GetAnyKey(); });
}

MonoBoolean Input_Get_Custom_PropAnyKeyDown()
{
    return WithInput([&](InputManager& input) { return input.GetAnyKeyThisFrame(); });
}

MonoString* Input_Get_Custom_PropInputString()
{
    // The manager is asked first and its answer is then turned into a script string. Without a
    // manager, WithInput's neutral value goes through the same conversion.
    return CreateScriptingString(
        WithInput([&](InputManager& input) { return input.GetInputString(); }));
}

// --- touches, samples and the device -----------------------------------------------------------

Vector3f Input_Get_Custom_PropAcceleration()
{
    // This is the overload without arguments, giving one vector. The indexed overload, which fills
    // in a sample, is reached through GetAccelerationForScripts.
    return GetAcceleration();
}

int Input_Get_Custom_PropAccelerationEventCount()
{
    return static_cast<int>(GetAccelerationCount());
}

Acceleration Input_CUSTOM_GetAccelerationEvent(int index)
{
    // A negative index, or one for which no sample can be fetched, raises "Index out of bounds."
    // The sample is returned by value in the layout that the static_assert on Acceleration fixes
    // for the script struct.
    return GetAccelerationForScripts(index);
}

int Input_Get_Custom_PropTouchCount()
{
    // The native count is unsigned and becomes the script's int. Valid indices for GetTouch run
    // from 0 to this count minus 1.
    return static_cast<int>(GetTouchCount());
}

Touch Input_CUSTOM_GetTouch(int index)
{
    // With two touches, indices 0 and 1 are looked up, while -1 and 2 raise "Index out of bounds."
    // If an index passes the count check but the touch still cannot be fetched, the exception is
    // "Internal error." instead.
    return GetTouchForScripts(index);
}

MonoBoolean Input_Get_Custom_PropMultiTouchEnabled()
{
    return IsMultiTouchEnabled();
}

void Input_Set_Custom_PropMultiTouchEnabled(MonoBoolean enabled)
{
    // Comparing with 0 turns every nonzero MonoBoolean into true; the other boolean setters here
    // do the same.
    SetMultiTouchEnabled(enabled != 0);
}

int Input_Get_Custom_PropDeviceOrientation()
{
    // The orientation crosses as a bare number, so the script side depends on the native numbering
    // staying as it is.
    return GetOrientation();
}

// --- text input settings -----------------------------------------------------------------------

MonoBoolean Input_Get_Custom_PropEatKeyPressOnTextFieldFocus()
{
    return WithInput([&](InputManager& input) { return input.GetEatKeyPressOnTextFieldFocus(); });
}

void Input_Set_Custom_PropEatKeyPressOnTextFieldFocus(MonoBoolean eat)
{
    WithInput([&](InputManager& input) { input.SetEatKeyPressOnTextFieldFocus(eat != 0); });
}

int Input_Get_Custom_PropImeCompositionMode()
{
    return WithInput([&](InputManager& input) { return input.GetIMECompositionMode(); });
}

void Input_Set_Custom_PropImeCompositionMode(int mode)
{
    // The mode is passed on as the script gave it; this binding does no range check of its own.
    WithInput([&](InputManager& input) { input.SetIMECompositionMode(mode); });
}

MonoString* Input_Get_Custom_PropCompositionString()
{
    return CreateScriptingString(
        WithInput([&](InputManager& input) { return input.GetCompositionString(); }));
}

// The position goes back through the pointer instead of as a return value. The target is assigned
// even when there is no manager, in which case it receives WithInput's neutral value.
void Input_CUSTOM_INTERNAL_get_compositionCursorPos(Vector2f* value)
{
    *value = WithInput([&](InputManager& input) { return input.GetCompositionCursorPos(); });
}

void Input_CUSTOM_INTERNAL_set_compositionCursorPos(const Vector2f* value)
{
    // The pointer is dereferenced inside the callback, so the script's value is read only if the
    // callback runs.
    WithInput([&](InputManager& input) { input.SetCompositionCursorPos(*value); });
}

MonoBoolean Input_Get_Custom_PropImeIsSelected()
{
    return WithInput([&](InputManager& input) { return input.GetIMEIsSelected(); });
}

// --- gyroscope ---------------------------------------------------------------------------------

MonoBoolean Input_Get_Custom_PropIsGyroAvailable()
{
    // Availability is tested for the same index that mainGyroIndex_Internal hands to scripts.
    return IsGyroAvailable(GetGyro());
}

int Input_CUSTOM_mainGyroIndex_Internal()
{
    // Scripts receive the gyroscope as a number. The Gyroscope bindings below take such an index
    // and forward it, holding no state of their own.
    return GetGyro();
}

Vector3f Gyroscope_CUSTOM_rotationRate_Internal(int index)
{
    return GetGyroRotationRate(index);
}

Vector3f Gyroscope_CUSTOM_rotationRateUnbiased_Internal(int index)
{
    return GetGyroRotationRateUnbiased(index);
}

Vector3f Gyroscope_CUSTOM_gravity_Internal(int index)
{
    return GetGravity(index);
}

Vector3f Gyroscope_CUSTOM_userAcceleration_Internal(int index)
{
    return GetUserAcceleration(index);
}

Quaternionf Gyroscope_CUSTOM_attitude_Internal(int index)
{
    return GetAttitude(index);
}

MonoBoolean Gyroscope_CUSTOM_getEnabled_Internal(int index)
{
    return IsGyroEnabled(index);
}

void Gyroscope_CUSTOM_setEnabled_Internal(int index, MonoBoolean enabled)
{
    SetGyroEnabled(index, enabled != 0);
}

float Gyroscope_CUSTOM_getUpdateInterval_Internal(int index)
{
    return GetGyroUpdateInterval(index);
}

void Gyroscope_CUSTOM_setUpdateInterval_Internal(int index, float seconds)
{
    // The interval is forwarded unchanged, so any limit on it is up to SetGyroUpdateInterval; the
    // matching getter shows what was kept.
    SetGyroUpdateInterval(index, seconds);
}

// --- compass and location ----------------------------------------------------------------------

float Compass_Get_Custom_PropMagneticHeading(MonoObject*)
{
    // The MonoObject parameter is the script instance and stays unnamed because the heading comes
    // from static calls. Each getter fetches the last heading anew, so two properties read in a
    // row may belong to different samples.
    return LocationService::GetLastHeading().magneticHeading;
}

float Compass_Get_Custom_PropTrueHeading(MonoObject*)
{
    return LocationService::GetLastHeading().trueHeading;
}

Vector3f Compass_Get_Custom_PropRawVector(MonoObject*)
{
    // One copy is taken and all three components are read from it, so the vector cannot mix values
    // from two headings.
    const HeadingInfo heading = LocationService::GetLastHeading();
    return Vector3f(heading.rawX, heading.rawY, heading.rawZ);
}

double Compass_Get_Custom_PropTimestamp(MonoObject*)
{
    // The timestamp stays a double all the way. A float could no longer tell neighbouring whole
    // numbers apart above 16777216.
    return LocationService::GetLastHeading().timestamp;
}

MonoBoolean Compass_Get_Custom_PropEnabled(MonoObject*)
{
    return LocationService::IsHeadingUpdatesEnabled();
}

void Compass_Set_Custom_PropEnabled(MonoObject*, MonoBoolean enabled)
{
    // Heading updates have their own switch; starting or stopping the location bindings below does
    // not call it.
    LocationService::SetHeadingUpdatesEnabled(enabled != 0);
}

MonoBoolean LocationService_Get_Custom_PropIsEnabledByUser(MonoObject*)
{
    return LocationService::IsServiceEnabledByUser();
}

int LocationService_Get_Custom_PropStatus(MonoObject*)
{
    return LocationService::GetLocationStatus();
}

LocationInfo LocationService_Get_Custom_PropLastData(MonoObject*)
{
    // This does not raise when updates are not running: a notice is printed to the console and the
    // last location is returned all the same.
    return GetLastLocationForScripts();
}

void LocationService_CUSTOM_Start(MonoObject*, float desiredAccuracyInMeters,
                                  float updateDistanceInMeters)
{
    // Accuracy and distance filter are set before updates start, so the service begins with the
    // values of this call and not with those of an earlier one.
    LocationService::SetDesiredAccuracy(desiredAccuracyInMeters);
    LocationService::SetDistanceFilter(updateDistanceInMeters);
    LocationService::StartUpdatingLocation();
}

void LocationService_CUSTOM_Stop(MonoObject*)
{
    // Only the updates are stopped here. The accuracy and filter are not reset, and the next Start
    // sets both again.
    LocationService::StopUpdatingLocation();
}

// Each line ties a script class and member to its native function and provides the
// Register_VektuEngine_ function listed in the table below. A new binding needs both its line here
// and its table entry. Class and member names must match the script declaration; LocationService
// here is the script class, while the bindings call the native one.
VEKTU_ENGINE_REGISTRAR(Input, GetKeyString, Input_CUSTOM_GetKeyString)
VEKTU_ENGINE_REGISTRAR(Input, GetKeyDownString, Input_CUSTOM_GetKeyDownString)
VEKTU_ENGINE_REGISTRAR(Input, GetKeyUpString, Input_CUSTOM_GetKeyUpString)
VEKTU_ENGINE_REGISTRAR(Input, GetKeyInt, Input_CUSTOM_GetKeyInt)
VEKTU_ENGINE_REGISTRAR(Input, GetKeyDownInt, Input_CUSTOM_GetKeyDownInt)
VEKTU_ENGINE_REGISTRAR(Input, GetKeyUpInt, Input_CUSTOM_GetKeyUpInt)
VEKTU_ENGINE_REGISTRAR(Input, GetAxis, Input_CUSTOM_GetAxis)
VEKTU_ENGINE_REGISTRAR(Input, GetAxisRaw, Input_CUSTOM_GetAxisRaw)
VEKTU_ENGINE_REGISTRAR(Input, GetButton, Input_CUSTOM_GetButton)
VEKTU_ENGINE_REGISTRAR(Input, GetButtonDown, Input_CUSTOM_GetButtonDown)
VEKTU_ENGINE_REGISTRAR(Input, GetButtonUp, Input_CUSTOM_GetButtonUp)
VEKTU_ENGINE_REGISTRAR(Input, GetMouseButton, Input_CUSTOM_GetMouseButton)
VEKTU_ENGINE_REGISTRAR(Input, GetMouseButtonDown, Input_CUSTOM_GetMouseButtonDown)
VEKTU_ENGINE_REGISTRAR(Input, GetMouseButtonUp, Input_CUSTOM_GetMouseButtonUp)
VEKTU_ENGINE_REGISTRAR(Input, ResetInputAxes, Input_CUSTOM_ResetInputAxes)
VEKTU_ENGINE_REGISTRAR(Input, GetJoystickNames, Input_CUSTOM_GetJoystickNames)
VEKTU_ENGINE_REGISTRAR(Input, get_mousePosition, Input_Get_Custom_PropMousePosition)
VEKTU_ENGINE_REGISTRAR(Input, get_anyKey, Input_Get_Custom_PropAnyKey)
VEKTU_ENGINE_REGISTRAR(Input, get_anyKeyDown, Input_Get_Custom_PropAnyKeyDown)
VEKTU_ENGINE_REGISTRAR(Input, get_inputString, Input_Get_Custom_PropInputString)
VEKTU_ENGINE_REGISTRAR(Input, get_acceleration, Input_Get_Custom_PropAcceleration)
VEKTU_ENGINE_REGISTRAR(Input, get_accelerationEventCount,
                       Input_Get_Custom_PropAccelerationEventCount)
VEKTU_ENGINE_REGISTRAR(Input, GetAccelerationEvent, Input_CUSTOM_GetAccelerationEvent)
VEKTU_ENGINE_REGISTRAR(Input, get_touchCount, Input_Get_Custom_PropTouchCount)
VEKTU_ENGINE_REGISTRAR(Input, GetTouch, Input_CUSTOM_GetTouch)
VEKTU_ENGINE_REGISTRAR(Input, get_multiTouchEnabled, Input_Get_Custom_PropMultiTouchEnabled)
VEKTU_ENGINE_REGISTRAR(Input, set_multiTouchEnabled, Input_Set_Custom_PropMultiTouchEnabled)
VEKTU_ENGINE_REGISTRAR(Input, get_deviceOrientation, Input_Get_Custom_PropDeviceOrientation)
VEKTU_ENGINE_REGISTRAR(Input, get_eatKeyPressOnTextFieldFocus,
                       Input_Get_Custom_PropEatKeyPressOnTextFieldFocus)
VEKTU_ENGINE_REGISTRAR(Input, set_eatKeyPressOnTextFieldFocus,
                       Input_Set_Custom_PropEatKeyPressOnTextFieldFocus)
VEKTU_ENGINE_REGISTRAR(Input, get_imeCompositionMode, Input_Get_Custom_PropImeCompositionMode)
VEKTU_ENGINE_REGISTRAR(Input, set_imeCompositionMode, Input_Set_Custom_PropImeCompositionMode)
VEKTU_ENGINE_REGISTRAR(Input, get_compositionString, Input_Get_Custom_PropCompositionString)
VEKTU_ENGINE_REGISTRAR(Input, INTERNAL_get_compositionCursorPos,
                       Input_CUSTOM_INTERNAL_get_compositionCursorPos)
VEKTU_ENGINE_REGISTRAR(Input, INTERNAL_set_compositionCursorPos,
                       Input_CUSTOM_INTERNAL_set_compositionCursorPos)
VEKTU_ENGINE_REGISTRAR(Input, get_imeIsSelected, Input_Get_Custom_PropImeIsSelected)
VEKTU_ENGINE_REGISTRAR(Input, get_isGyroAvailable, Input_Get_Custom_PropIsGyroAvailable)
VEKTU_ENGINE_REGISTRAR(Input, mainGyroIndex_Internal, Input_CUSTOM_mainGyroIndex_Internal)
VEKTU_ENGINE_REGISTRAR(Gyroscope, rotationRate_Internal, Gyroscope_CUSTOM_rotationRate_Internal)
VEKTU_ENGINE_REGISTRAR(Gyroscope, rotationRateUnbiased_Internal,
                       Gyroscope_CUSTOM_rotationRateUnbiased_Internal)
VEKTU_ENGINE_REGISTRAR(Gyroscope, gravity_Internal, Gyroscope_CUSTOM_gravity_Internal)
VEKTU_ENGINE_REGISTRAR(Gyroscope, userAcceleration_Internal,
                       Gyroscope_CUSTOM_userAcceleration_Internal)
VEKTU_ENGINE_REGISTRAR(Gyroscope, attitude_Internal, Gyroscope_CUSTOM_attitude_Internal)
VEKTU_ENGINE_REGISTRAR(Gyroscope, getEnabled_Internal, Gyroscope_CUSTOM_getEnabled_Internal)
VEKTU_ENGINE_REGISTRAR(Gyroscope, setEnabled_Internal, Gyroscope_CUSTOM_setEnabled_Internal)
VEKTU_ENGINE_REGISTRAR(Gyroscope, getUpdateInterval_Internal,
                       Gyroscope_CUSTOM_getUpdateInterval_Internal)
VEKTU_ENGINE_REGISTRAR(Gyroscope, setUpdateInterval_Internal,
                       Gyroscope_CUSTOM_setUpdateInterval_Internal)
VEKTU_ENGINE_REGISTRAR(Compass, get_magneticHeading, Compass_Get_Custom_PropMagneticHeading)
VEKTU_ENGINE_REGISTRAR(Compass, get_trueHeading, Compass_Get_Custom_PropTrueHeading)
VEKTU_ENGINE_REGISTRAR(Compass, get_rawVector, Compass_Get_Custom_PropRawVector)
VEKTU_ENGINE_REGISTRAR(Compass, get_timestamp, Compass_Get_Custom_PropTimestamp)
VEKTU_ENGINE_REGISTRAR(Compass, get_enabled, Compass_Get_Custom_PropEnabled)
VEKTU_ENGINE_REGISTRAR(Compass, set_enabled, Compass_Set_Custom_PropEnabled)
VEKTU_ENGINE_REGISTRAR(LocationService, get_isEnabledByUser,
                       LocationService_Get_Custom_PropIsEnabledByUser)
VEKTU_ENGINE_REGISTRAR(LocationService, get_status, LocationService_Get_Custom_PropStatus)
VEKTU_ENGINE_REGISTRAR(LocationService, get_lastData, LocationService_Get_Custom_PropLastData)
VEKTU_ENGINE_REGISTRAR(LocationService, Start, LocationService_CUSTOM_Start)
VEKTU_ENGINE_REGISTRAR(LocationService, Stop, LocationService_CUSTOM_Stop)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_Input_GetKeyString,
    Register_VektuEngine_Input_GetKeyDownString,
    Register_VektuEngine_Input_GetKeyUpString,
    Register_VektuEngine_Input_GetKeyInt,
    Register_VektuEngine_Input_GetKeyDownInt,
    Register_VektuEngine_Input_GetKeyUpInt,
    Register_VektuEngine_Input_GetAxis,
    Register_VektuEngine_Input_GetAxisRaw,
    Register_VektuEngine_Input_GetButton,
    Register_VektuEngine_Input_GetButtonDown,
    Register_VektuEngine_Input_GetButtonUp,
    Register_VektuEngine_Input_GetMouseButton,
    Register_VektuEngine_Input_GetMouseButtonDown,
    Register_VektuEngine_Input_GetMouseButtonUp,
    Register_VektuEngine_Input_ResetInputAxes,
    Register_VektuEngine_Input_GetJoystickNames,
    Register_VektuEngine_Input_get_mousePosition,
    Register_VektuEngine_Input_get_anyKey,
    Register_VektuEngine_Input_get_anyKeyDown,
    Register_VektuEngine_Input_get_inputString,
    Register_VektuEngine_Input_get_acceleration,
    Register_VektuEngine_Input_get_accelerationEventCount,
    Register_VektuEngine_Input_GetAccelerationEvent,
    Register_VektuEngine_Input_get_touchCount,
    Register_VektuEngine_Input_GetTouch,
    Register_VektuEngine_Input_get_multiTouchEnabled,
    Register_VektuEngine_Input_set_multiTouchEnabled,
    Register_VektuEngine_Input_get_deviceOrientation,
    Register_VektuEngine_Input_get_eatKeyPressOnTextFieldFocus,
    Register_VektuEngine_Input_set_eatKeyPressOnTextFieldFocus,
    Register_VektuEngine_Input_get_imeCompositionMode,
    Register_VektuEngine_Input_set_imeCompositionMode,
    Register_VektuEngine_Input_get_compositionString,
    Register_VektuEngine_Input_INTERNAL_get_compositionCursorPos,
    Register_VektuEngine_Input_INTERNAL_set_compositionCursorPos,
    Register_VektuEngine_Input_get_imeIsSelected,
    Register_VektuEngine_Input_get_isGyroAvailable,
    Register_VektuEngine_Input_mainGyroIndex_Internal,
    Register_VektuEngine_Gyroscope_rotationRate_Internal,
    Register_VektuEngine_Gyroscope_rotationRateUnbiased_Internal,
    Register_VektuEngine_Gyroscope_gravity_Internal,
    Register_VektuEngine_Gyroscope_userAcceleration_Internal,
    Register_VektuEngine_Gyroscope_attitude_Internal,
    Register_VektuEngine_Gyroscope_getEnabled_Internal,
    Register_VektuEngine_Gyroscope_setEnabled_Internal,
    Register_VektuEngine_Gyroscope_getUpdateInterval_Internal,
    Register_VektuEngine_Gyroscope_setUpdateInterval_Internal,
    Register_VektuEngine_Compass_get_magneticHeading,
    Register_VektuEngine_Compass_get_trueHeading,
    Register_VektuEngine_Compass_get_rawVector,
    Register_VektuEngine_Compass_get_timestamp,
    Register_VektuEngine_Compass_get_enabled,
    Register_VektuEngine_Compass_set_enabled,
    Register_VektuEngine_LocationService_get_isEnabledByUser,
    Register_VektuEngine_LocationService_get_status,
    Register_VektuEngine_LocationService_get_lastData,
    Register_VektuEngine_LocationService_Start,
    Register_VektuEngine_LocationService_Stop,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Hands this unit's whole table to the binding registry. The table holds only registrar functions,
// so a binding left out of it is not passed on here.
VEKTU_BINDING_UNIT(kRegistrars);
