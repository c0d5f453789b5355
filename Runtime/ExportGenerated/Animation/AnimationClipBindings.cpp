// Native side of VektuEngine.AnimationClip: every member but the constructor resolves the clip
// (the shared null-object error when it is gone). Bounds cross as the bytes of AABB.
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/ExportGenerated/Animation/ScriptingAnimationRecords.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingReflection.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Utilities/LogAssert.h"

#include <iterator>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// SetCurve compares a type's class ID with this number. Types that share it cannot be told apart
// by the ID alone, so for them the script has to be found as well.
const int kMonoBehaviourClassID = 114;

// Takes the bare managed object, not a Reference, because there is no clip to resolve yet. It
// makes the native clip, ties it to self and then wakes it, in that order.
void AnimationClip_CUSTOM_AnimationClip(MonoObject* self)
{
    AnimationClip* clip = static_cast<AnimationClip*>(
        Object::Produce(ClassID(AnimationClip), 0, kMemBaseObject, kCreateOnMainThread));
    // Reset comes before AwakeFromLoad, so the awake step starts from the clip's reset values and
    // not from whatever Produce left.
    clip->Reset();
    // The wrapper is tied to the clip before the awake step, so the pair is already linked while
    // AwakeFromLoad runs.
    ConnectScriptingWrapperToObject(self, clip);
    clip->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

// Gives the second number of the clip's range as it stands, without subtracting the first: a range
// of (0.5, 2) gives 2, not 1.5.
float AnimationClip_Get_Custom_PropLength(Reference<AnimationClip> self)
{
    return self.GetReference().GetRange().second;
}

float AnimationClip_Get_Custom_PropFrameRate(Reference<AnimationClip> self)
{
    return self.GetReference().GetSampleRate();
}

// Checks run in a fixed order: the type, then its script, then the clip. A null type therefore
// raises before a gone clip is noticed, and a missing script ends the call before the clip is
// touched.
void AnimationClip_CUSTOM_SetCurve(Reference<AnimationClip> self, MonoString* relativePath,
                                   MonoReflectionType* type, MonoString* propertyName,
                                   MonoObject* curve)
{
    if (type == nullptr)
        RaiseNullException("(null)");
    // The managed type is turned into its class and then into the numeric class ID, which is the
    // form the clip takes. The class itself is still needed below to look up the script.
    MonoClass* klass = GetScriptingClassFromScriptingTypeObject(type);
    const int classID = GetClassIDFromScriptingClass(klass);
    MonoScript* script = nullptr;
    // Other class IDs skip the lookup and leave script null, so the clip receives an empty script
    // pointer for them.
    if (classID == kMonoBehaviourClassID)
    {
        script = GetMonoManager().GetScriptManager().FindRuntimeScript(klass);
        if (script == nullptr)
        {
            // This case is logged and not raised: the script that called carries on, and the clip
            // keeps the curves it had.
            ErrorString("The script class couldn't be found");
            return;
        }
    }
    AnimationClip& clip = self.GetReference();
    clip.SetCurve(MonoStringToCpp(relativePath), classID, PPtr<MonoScript>(script),
                  MonoStringToCpp(propertyName), GetScriptingAnimationCurve(curve));
}

void AnimationClip_CUSTOM_INTERNAL_CALL_EnsureQuaternionContinuity(Reference<AnimationClip> self)
{
    self.GetReference().EnsureQuaternionContinuity();
}

void AnimationClip_CUSTOM_INTERNAL_CALL_ClearCurves(Reference<AnimationClip> self)
{
    self.GetReference().ClearCurves();
}

int AnimationClip_Get_Custom_PropWrapMode(Reference<AnimationClip> self)
{
    return self.GetReference().GetWrapMode();
}

void AnimationClip_Set_Custom_PropWrapMode(Reference<AnimationClip> self, int mode)
{
    self.GetReference().SetWrapMode(mode);
}

// The event is handed over as the native record behind the managed object, which
// GetScriptingAnimationEvent finds.
void AnimationClip_CUSTOM_AddEvent(Reference<AnimationClip> self, MonoObject* event)
{
    // Resolved in a statement of its own, so a gone clip is reported before the event is looked
    // at.
    AnimationClip& clip = self.GetReference();
    clip.AddRuntimeEvent(GetScriptingAnimationEvent(event));
}

// The bounds are written to memory the caller supplies. The clip has to resolve before the store,
// so when that raises, the caller's value is left as it was.
void AnimationClip_CUSTOM_INTERNAL_get_localBounds(Reference<AnimationClip> self, AABB* value)
{
    *value = self.GetReference().GetBounds();
}

void AnimationClip_CUSTOM_INTERNAL_set_localBounds(Reference<AnimationClip> self, const AABB* value)
{
    self.GetReference().SetBounds(*value);
}

// ".ctor" is no identifier: its registrar is written out.
void Register_VektuEngine_AnimationClip__ctor()
{
    // The constructor is registered under its full name, the type and the member joined by "::".
    RegisterInternalCall("VektuEngine.AnimationClip::.ctor", AnimationClip_CUSTOM_AnimationClip);
}
// Each line defines a function named Register_VektuEngine_, then the type, an underscore and the
// member. The table below refers to those names, so a new binding needs a line here and an entry
// there.
VEKTU_ENGINE_REGISTRAR(AnimationClip, get_length, AnimationClip_Get_Custom_PropLength)
VEKTU_ENGINE_REGISTRAR(AnimationClip, get_frameRate, AnimationClip_Get_Custom_PropFrameRate)
VEKTU_ENGINE_REGISTRAR(AnimationClip, SetCurve, AnimationClip_CUSTOM_SetCurve)
VEKTU_ENGINE_REGISTRAR(AnimationClip, INTERNAL_CALL_EnsureQuaternionContinuity,
                       AnimationClip_CUSTOM_INTERNAL_CALL_EnsureQuaternionContinuity)
VEKTU_ENGINE_REGISTRAR(AnimationClip, INTERNAL_CALL_ClearCurves,
                       AnimationClip_CUSTOM_INTERNAL_CALL_ClearCurves)
VEKTU_ENGINE_REGISTRAR(AnimationClip, get_wrapMode, AnimationClip_Get_Custom_PropWrapMode)
VEKTU_ENGINE_REGISTRAR(AnimationClip, set_wrapMode, AnimationClip_Set_Custom_PropWrapMode)
VEKTU_ENGINE_REGISTRAR(AnimationClip, AddEvent, AnimationClip_CUSTOM_AddEvent)
VEKTU_ENGINE_REGISTRAR(AnimationClip, INTERNAL_get_localBounds,
                       AnimationClip_CUSTOM_INTERNAL_get_localBounds)
VEKTU_ENGINE_REGISTRAR(AnimationClip, INTERNAL_set_localBounds,
                       AnimationClip_CUSTOM_INTERNAL_set_localBounds)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_AnimationClip__ctor,
    Register_VektuEngine_AnimationClip_get_length,
    Register_VektuEngine_AnimationClip_get_frameRate,
    Register_VektuEngine_AnimationClip_SetCurve,
    Register_VektuEngine_AnimationClip_INTERNAL_CALL_EnsureQuaternionContinuity,
    Register_VektuEngine_AnimationClip_INTERNAL_CALL_ClearCurves,
    Register_VektuEngine_AnimationClip_get_wrapMode,
    Register_VektuEngine_AnimationClip_set_wrapMode,
    Register_VektuEngine_AnimationClip_AddEvent,
    Register_VektuEngine_AnimationClip_INTERNAL_get_localBounds,
    Register_VektuEngine_AnimationClip_INTERNAL_set_localBounds,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Hands over the table, not the single functions, so a registrar left out of the table is not
// passed on.
VEKTU_BINDING_UNIT(kRegistrars);
