// Native side of VektuEngine.iPhoneInput: the frame's touches and samples and the last location
// under their older names.
#include "Runtime/ExportGenerated/Input/ScriptInputQueries.h"
#include "Runtime/Scripting/InternalCallRegistry.h"

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Gives scripts the frame's touches, acceleration samples, device orientation and last location by
// forwarding to the shared input queries and converting counts, flags and enumerations to script
// types. It keeps no state of its own, and touches and acceleration events are read in two steps,
// a count and then a fetch by index.
int iPhoneInput_Get_Custom_PropTouchCount()
{
    return static_cast<int>(GetTouchCount());
}

Touch iPhoneInput_CUSTOM_GetTouch(int index)
{
    // The index is not tested here; GetTouchForScripts decides what one outside the touch count
    // gives.
    return GetTouchForScripts(index);
}

MonoBoolean iPhoneInput_Get_Custom_PropMultiTouchEnabled()
{
    return IsMultiTouchEnabled();
}

void iPhoneInput_Set_Custom_PropMultiTouchEnabled(MonoBoolean enabled)
{
    // Reduces the script's boolean byte to a plain true or false.
    SetMultiTouchEnabled(enabled != 0);
}

int iPhoneInput_Get_Custom_PropAccelerationEventCount()
{
    return static_cast<int>(GetAccelerationCount());
}

Acceleration iPhoneInput_CUSTOM_GetAccelerationEvent(int index)
{
    // As with touches, the index goes on unchecked.
    return GetAccelerationForScripts(index);
}

Vector3f iPhoneInput_Get_Custom_PropAcceleration()
{
    // One vector without an index, unlike the event calls, which pick a single sample.
    return GetAcceleration();
}

int iPhoneInput_Get_Custom_PropOrientation()
{
    // The script gets the orientation as a bare number, so its enumeration has to use the same
    // values.
    return GetOrientation();
}

LocationInfo iPhoneInput_Get_Custom_PropLastLocation()
{
    return GetLastLocationForScripts();
}

// The names on the left are the script's members and must match them exactly.
VEKTU_ENGINE_REGISTRAR(iPhoneInput, get_touchCount, iPhoneInput_Get_Custom_PropTouchCount)
VEKTU_ENGINE_REGISTRAR(iPhoneInput, GetTouch, iPhoneInput_CUSTOM_GetTouch)
VEKTU_ENGINE_REGISTRAR(iPhoneInput, get_multiTouchEnabled,
                       iPhoneInput_Get_Custom_PropMultiTouchEnabled)
VEKTU_ENGINE_REGISTRAR(iPhoneInput, set_multiTouchEnabled,
                       iPhoneInput_Set_Custom_PropMultiTouchEnabled)
VEKTU_ENGINE_REGISTRAR(iPhoneInput, get_accelerationEventCount,
                       iPhoneInput_Get_Custom_PropAccelerationEventCount)
VEKTU_ENGINE_REGISTRAR(iPhoneInput, GetAccelerationEvent, iPhoneInput_CUSTOM_GetAccelerationEvent)
VEKTU_ENGINE_REGISTRAR(iPhoneInput, get_acceleration, iPhoneInput_Get_Custom_PropAcceleration)
VEKTU_ENGINE_REGISTRAR(iPhoneInput, get_orientation, iPhoneInput_Get_Custom_PropOrientation)
VEKTU_ENGINE_REGISTRAR(iPhoneInput, get_lastLocation, iPhoneInput_Get_Custom_PropLastLocation)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_iPhoneInput_get_touchCount,
    Register_VektuEngine_iPhoneInput_GetTouch,
    Register_VektuEngine_iPhoneInput_get_multiTouchEnabled,
    Register_VektuEngine_iPhoneInput_set_multiTouchEnabled,
    Register_VektuEngine_iPhoneInput_get_accelerationEventCount,
    Register_VektuEngine_iPhoneInput_GetAccelerationEvent,
    Register_VektuEngine_iPhoneInput_get_acceleration,
    Register_VektuEngine_iPhoneInput_get_orientation,
    Register_VektuEngine_iPhoneInput_get_lastLocation,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Only registrars listed in kRegistrars are handed over.
VEKTU_BINDING_UNIT(kRegistrars);
