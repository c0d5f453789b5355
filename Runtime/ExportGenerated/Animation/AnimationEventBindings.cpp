// Native side of VektuEngine.AnimationEvent: the managed event owns a record it made, or borrows
// a clip's record for the length of one handler. Writes to a borrowed event are refused before
// anything else; reads of an event whose handler returned raise a null reference.
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/ExportGenerated/Animation/AnimationStateBindings.h"
#include "Runtime/ExportGenerated/Animation/ScriptingAnimationRecords.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingStrings.h"

#include <iterator>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Used by the getters. It does not look at ownership, so owned and borrowed events can both be
// read.
AnimationEvent& Read(MonoObject* self)
{
    return GetScriptingAnimationEvent(self);
}

// Used by the setters. The ownership test comes before the record is fetched, so a borrowed event
// gets the message about modifying it even when its handler has already returned.
AnimationEvent& Write(MonoObject* self)
{
    // Only the value 1 counts as owning; 0 or any other number is treated as borrowed and refused.
    if (ScriptingAnimationEventFieldsOf(self).ownsRecord != 1)
        RaiseMonoException("AnimationEvents sent by an Animation Event callback may not modify "
                           "the AnimationEvent data");
    return GetScriptingAnimationEvent(self);
}

// Makes the record and marks it as owned, which is what later lets Write accept changes to it.
void AnimationEvent_CUSTOM_AnimationEvent(MonoObject* self)
{
    ScriptingAnimationEventFields& fields = ScriptingAnimationEventFieldsOf(self);
    fields.record = new AnimationEvent();
    fields.ownsRecord = 1;
}

// Frees the native record behind the event. A call on an already cleared record does nothing, as
// deleting null has no effect.
void AnimationEvent_CUSTOM_Destroy(MonoObject* self)
{
    // Bound by reference to the field in the managed object, so that clearing it below changes the
    // object and not a local copy.
    AnimationEvent*& record = ScriptingAnimationEventFieldsOf(self).record;
    delete record;
    // Cleared so that nothing reads or frees the record a second time.
    record = nullptr;
}

MonoString* AnimationEvent_Get_Custom_PropData(MonoObject* self)
{
    return CreateScriptingString(Read(self).data);
}

// Also serves as the setter of stringParameter, as the registrars below show.
void AnimationEvent_Set_Custom_PropData(MonoObject* self, MonoString* value)
{
    // Write gets its own statement so that the refusal comes first. In a single assignment the
    // right side could be evaluated before the left, and the string would be converted for an
    // event that may not be changed.
    AnimationEvent& event = Write(self);
    event.data = MonoStringToCpp(value);
}

float AnimationEvent_Get_Custom_PropFloatParameter(MonoObject* self)
{
    return Read(self).floatParameter;
}

// The value is a plain number with nothing to convert, so a single statement is enough here,
// unlike in the string setters.
void AnimationEvent_Set_Custom_PropFloatParameter(MonoObject* self, float value)
{
    Write(self).floatParameter = value;
}

int AnimationEvent_Get_Custom_PropIntParameter(MonoObject* self)
{
    return Read(self).intParameter;
}

void AnimationEvent_Set_Custom_PropIntParameter(MonoObject* self, int value)
{
    Write(self).intParameter = value;
}

// The record keeps a PPtr, not a managed object, so the wrapper is looked up from the instance ID
// at each read.
MonoObject* AnimationEvent_Get_Custom_PropObjectReferenceParameter(MonoObject* self)
{
    return GetScriptingWrapperForInstanceID(Read(self).objectReferenceParameter.GetInstanceID());
}

void AnimationEvent_Set_Custom_PropObjectReferenceParameter(MonoObject* self, MonoObject* value)
{
    // Ownership is settled before the value is resolved, for the same reason as in the string
    // setters.
    AnimationEvent& event = Write(self);
    // The object is taken with GetPtr and not with GetReference, the call other bindings use to
    // raise the null-object error. The result is then stored as a PPtr.
    event.objectReferenceParameter = PPtr<Object>(Reference<Object>(value).GetPtr());
}

MonoString* AnimationEvent_Get_Custom_PropFunctionName(MonoObject* self)
{
    return CreateScriptingString(Read(self).functionName);
}

// Follows the data setter: permission first, then the conversion of the string.
void AnimationEvent_Set_Custom_PropFunctionName(MonoObject* self, MonoString* value)
{
    AnimationEvent& event = Write(self);
    event.functionName = MonoStringToCpp(value);
}

float AnimationEvent_Get_Custom_PropTime(MonoObject* self)
{
    return Read(self).time;
}

void AnimationEvent_Set_Custom_PropTime(MonoObject* self, float value)
{
    Write(self).time = value;
}

// The options cross as a plain int in both directions, with no check of the value here or in the
// setter.
int AnimationEvent_Get_Custom_PropMessageOptions(MonoObject* self)
{
    return Read(self).messageOptions;
}

void AnimationEvent_Set_Custom_PropMessageOptions(MonoObject* self, int value)
{
    Write(self).messageOptions = value;
}

// Has no setter among the registrars, so scripts can only read it. The wrapper comes from
// AnimationStateToScripting, which the state bindings define.
MonoObject* AnimationEvent_Get_Custom_PropAnimationState(MonoObject* self)
{
    return AnimationStateToScripting(Read(self).sendingState);
}

// Written by hand because the macro forms the function name from the member name, and ".ctor"
// cannot be part of one.
void Register_VektuEngine_AnimationEvent__ctor()
{
    RegisterInternalCall("VektuEngine.AnimationEvent::.ctor", AnimationEvent_CUSTOM_AnimationEvent);
}
// The data and stringParameter members are bound to the same two functions and so share one field:
// after stringParameter is set to "hit", data reads "hit" as well.
VEKTU_ENGINE_REGISTRAR(AnimationEvent, Destroy, AnimationEvent_CUSTOM_Destroy)
VEKTU_ENGINE_REGISTRAR(AnimationEvent, get_data, AnimationEvent_Get_Custom_PropData)
VEKTU_ENGINE_REGISTRAR(AnimationEvent, set_data, AnimationEvent_Set_Custom_PropData)
VEKTU_ENGINE_REGISTRAR(AnimationEvent, get_stringParameter, AnimationEvent_Get_Custom_PropData)
VEKTU_ENGINE_REGISTRAR(AnimationEvent, set_stringParameter, AnimationEvent_Set_Custom_PropData)
VEKTU_ENGINE_REGISTRAR(AnimationEvent, get_floatParameter,
                       AnimationEvent_Get_Custom_PropFloatParameter)
VEKTU_ENGINE_REGISTRAR(AnimationEvent, set_floatParameter,
                       AnimationEvent_Set_Custom_PropFloatParameter)
VEKTU_ENGINE_REGISTRAR(AnimationEvent, get_intParameter, AnimationEvent_Get_Custom_PropIntParameter)
VEKTU_ENGINE_REGISTRAR(AnimationEvent, set_intParameter, AnimationEvent_Set_Custom_PropIntParameter)
VEKTU_ENGINE_REGISTRAR(AnimationEvent, get_objectReferenceParameter,
                       AnimationEvent_Get_Custom_PropObjectReferenceParameter)
VEKTU_ENGINE_REGISTRAR(AnimationEvent, set_objectReferenceParameter,
                       AnimationEvent_Set_Custom_PropObjectReferenceParameter)
VEKTU_ENGINE_REGISTRAR(AnimationEvent, get_functionName, AnimationEvent_Get_Custom_PropFunctionName)
VEKTU_ENGINE_REGISTRAR(AnimationEvent, set_functionName, AnimationEvent_Set_Custom_PropFunctionName)
VEKTU_ENGINE_REGISTRAR(AnimationEvent, get_time, AnimationEvent_Get_Custom_PropTime)
VEKTU_ENGINE_REGISTRAR(AnimationEvent, set_time, AnimationEvent_Set_Custom_PropTime)
VEKTU_ENGINE_REGISTRAR(AnimationEvent, get_messageOptions,
                       AnimationEvent_Get_Custom_PropMessageOptions)
VEKTU_ENGINE_REGISTRAR(AnimationEvent, set_messageOptions,
                       AnimationEvent_Set_Custom_PropMessageOptions)
VEKTU_ENGINE_REGISTRAR(AnimationEvent, get_animationState,
                       AnimationEvent_Get_Custom_PropAnimationState)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_AnimationEvent__ctor,
    Register_VektuEngine_AnimationEvent_Destroy,
    Register_VektuEngine_AnimationEvent_get_data,
    Register_VektuEngine_AnimationEvent_set_data,
    Register_VektuEngine_AnimationEvent_get_stringParameter,
    Register_VektuEngine_AnimationEvent_set_stringParameter,
    Register_VektuEngine_AnimationEvent_get_floatParameter,
    Register_VektuEngine_AnimationEvent_set_floatParameter,
    Register_VektuEngine_AnimationEvent_get_intParameter,
    Register_VektuEngine_AnimationEvent_set_intParameter,
    Register_VektuEngine_AnimationEvent_get_objectReferenceParameter,
    Register_VektuEngine_AnimationEvent_set_objectReferenceParameter,
    Register_VektuEngine_AnimationEvent_get_functionName,
    Register_VektuEngine_AnimationEvent_set_functionName,
    Register_VektuEngine_AnimationEvent_get_time,
    Register_VektuEngine_AnimationEvent_set_time,
    Register_VektuEngine_AnimationEvent_get_messageOptions,
    Register_VektuEngine_AnimationEvent_set_messageOptions,
    Register_VektuEngine_AnimationEvent_get_animationState,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Passes on the table, where data and stringParameter have separate entries although their
// functions are shared.
VEKTU_BINDING_UNIT(kRegistrars);
