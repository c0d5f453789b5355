// Native side of VektuEngine.AnimationState: every member resolves its handle to the native state
// (the shared null-reference error when the state is gone). Times, speeds and weights that are
// not finite are refused with an error, so that no sampling wraps or blends with them.
#include "Runtime/ExportGenerated/Animation/AnimationStateBindings.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Scripting/TrackedReference.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <cmath>
#include <iterator>

// Stands outside the unit's local namespace because other bindings call it: the animation event
// uses it to return the state that sent it.
MonoObject* AnimationStateToScripting(AnimationState* state)
{
    MonoClass* klass = GetMonoManager().GetCommonClasses().animationState;
    // Without the managed class no wrapper can be made, so the caller gets null and no error is
    // raised.
    if (klass == nullptr)
        return nullptr;
    // The state is passed on untested, so what a null state yields is decided by the
    // tracked-reference code.
    return TrackedReferenceBaseToScriptingObjectImpl(state, klass);
}

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Members take this handle and resolve it anew on each call, so a state that went away between two
// calls is noticed at the second.
typedef MonoWeakReference<AnimationState> StateHandle;

// Returns true for a usable number; otherwise it logs the member and the value and returns false.
// Setters test it before storing, so a refused value leaves the state as it was and raises nothing
// in the script.
bool IsFiniteOrReported(float value, const char* member)
{
    if (std::isfinite(value))
        return true;
    // The text carries the number that was tested, so an infinite speed reads
    // "AnimationState.speed must be a finite number, not inf."
    ErrorString(Format("AnimationState.%s must be a finite number, not %g.", member, value));
    return false;
}

MonoBoolean AnimationState_Get_Custom_PropEnabled(StateHandle self)
{
    return self.GetReference().GetEnabled();
}

// The flag arrives as a MonoBoolean; comparing it with 0 turns any other value into true.
void AnimationState_Set_Custom_PropEnabled(StateHandle self, MonoBoolean value)
{
    self.GetReference().SetEnabled(value != 0);
}

float AnimationState_Get_Custom_PropWeight(StateHandle self)
{
    return self.GetReference().GetWeight();
}

// Only finiteness is checked. The weight is not clamped here, so 1.5 or -1 reaches SetWeight as
// given.
void AnimationState_Set_Custom_PropWeight(StateHandle self, float value)
{
    // Resolved before the value is checked, so a gone state raises its error even when the number
    // is bad too. The other checked setters keep this order.
    AnimationState& state = self.GetReference();
    if (IsFiniteOrReported(value, "weight"))
        state.SetWeight(value);
}

int AnimationState_Get_Custom_PropWrapMode(StateHandle self)
{
    return self.GetReference().GetWrapMode();
}

// The mode is handed on as a plain int, with no range check at this level.
void AnimationState_Set_Custom_PropWrapMode(StateHandle self, int value)
{
    self.GetReference().SetWrapMode(value);
}

// The state's time is cast to float, the type scripts receive, so the value read back can be
// rounded.
float AnimationState_Get_Custom_PropTime(StateHandle self)
{
    return static_cast<float>(self.GetReference().GetTime());
}

// The time is not wrapped or limited to the state's length here; any finite number, negative ones
// included, is passed to SetTime.
void AnimationState_Set_Custom_PropTime(StateHandle self, float value)
{
    AnimationState& state = self.GetReference();
    if (IsFiniteOrReported(value, "time"))
        state.SetTime(value);
}

// In double precision, with no test of the length: a state of no length gives infinity or NaN.
float AnimationState_Get_Custom_PropNormalizedTime(StateHandle self)
{
    const AnimationState& state = self.GetReference();
    // Casting the length makes the division run in double, and only the result is narrowed. The
    // quotient is not wrapped into 0 to 1: time 3 with length 2 gives 1.5.
    return static_cast<float>(state.GetTime() / static_cast<double>(state.GetLength()));
}

// Turns a fraction of the length into a time: 0.25 on a state of length 2 sets the time to 0.5.
void AnimationState_Set_Custom_PropNormalizedTime(StateHandle self, float value)
{
    AnimationState& state = self.GetReference();
    const float time = value * state.GetLength();
    // The product is tested and not the argument. That catches NaN and infinite arguments, and
    // also finite ones whose product overflows a float: 1e30 times a length of 1e10 is refused.
    // The logged number is therefore the product.
    if (IsFiniteOrReported(time, "normalizedTime"))
        state.SetTime(time);
}

float AnimationState_Get_Custom_PropSpeed(StateHandle self)
{
    return self.GetReference().GetSpeed();
}

// Zero and negative speeds are finite and so pass the check.
void AnimationState_Set_Custom_PropSpeed(StateHandle self, float value)
{
    AnimationState& state = self.GetReference();
    if (IsFiniteOrReported(value, "speed"))
        state.SetSpeed(value);
}

// Speed divided by length, so speed 1 on a state of length 2 reads 0.5. As with the normalized
// time, the length is not tested, and a length of zero gives infinity or NaN.
float AnimationState_Get_Custom_PropNormalizedSpeed(StateHandle self)
{
    const AnimationState& state = self.GetReference();
    return state.GetSpeed() / state.GetLength();
}

// Works like the normalizedTime setter up to the check, but then hands on the argument itself,
// leaving the scaling to SetNormalizedSpeed.
void AnimationState_Set_Custom_PropNormalizedSpeed(StateHandle self, float value)
{
    AnimationState& state = self.GetReference();
    // The product is the speed that the argument amounts to: 0.5 with length 2 is tested as 1. A
    // finite argument is refused too when this product overflows.
    if (IsFiniteOrReported(value * state.GetLength(), "normalizedSpeed"))
        state.SetNormalizedSpeed(value);
}

// Has no setter here: scripts can read the length but change the playback only through time and
// speed.
float AnimationState_Get_Custom_PropLength(StateHandle self)
{
    return self.GetReference().GetLength();
}

int AnimationState_Get_Custom_PropLayer(StateHandle self)
{
    return self.GetReference().GetLayer();
}

void AnimationState_Set_Custom_PropLayer(StateHandle self, int value)
{
    self.GetReference().SetLayer(value);
}

// Returns the managed object for the clip, not a handle like the one used for states. It can only
// be read; there is no registrar for setting it.
MonoObject* AnimationState_Get_Custom_PropClip(StateHandle self)
{
    return ObjectToScriptingObjectImpl(self.GetReference().GetClip());
}

// Both arguments must resolve, since the transform is taken with the raising GetReference as well.
// A null transform is therefore an error and not a request to mix everything.
void AnimationState_CUSTOM_AddMixingTransform(StateHandle self, Reference<Transform> mix,
                                              MonoBoolean recursive)
{
    // The state is resolved in its own statement, so when both are gone the error is about the
    // state.
    AnimationState& state = self.GetReference();
    state.AddMixingTransform(mix.GetReference(), recursive != 0);
}

// Takes no recursive flag, unlike the adding call; only the transform itself is passed to the
// state.
void AnimationState_CUSTOM_RemoveMixingTransform(StateHandle self, Reference<Transform> mix)
{
    AnimationState& state = self.GetReference();
    state.RemoveMixingTransform(mix.GetReference());
}

// A new managed string is made from the native name on each read.
MonoString* AnimationState_Get_Custom_PropName(StateHandle self)
{
    return CreateScriptingString(self.GetReference().GetName());
}

void AnimationState_Set_Custom_PropName(StateHandle self, MonoString* value)
{
    // A gone state raises here, before the string is converted.
    AnimationState& state = self.GetReference();
    state.SetName(MonoStringToCpp(value));
}

int AnimationState_Get_Custom_PropBlendMode(StateHandle self)
{
    return self.GetReference().GetBlendMode();
}

// Like the wrap mode, the blend mode passes as an unchecked int.
void AnimationState_Set_Custom_PropBlendMode(StateHandle self, int value)
{
    self.GetReference().SetBlendMode(value);
}

// The member names form the registrar names used in the table below. The length and the clip have
// only a getter, and the two mixing calls are bound as plain methods.
VEKTU_ENGINE_REGISTRAR(AnimationState, get_enabled, AnimationState_Get_Custom_PropEnabled)
VEKTU_ENGINE_REGISTRAR(AnimationState, set_enabled, AnimationState_Set_Custom_PropEnabled)
VEKTU_ENGINE_REGISTRAR(AnimationState, get_weight, AnimationState_Get_Custom_PropWeight)
VEKTU_ENGINE_REGISTRAR(AnimationState, set_weight, AnimationState_Set_Custom_PropWeight)
VEKTU_ENGINE_REGISTRAR(AnimationState, get_wrapMode, AnimationState_Get_Custom_PropWrapMode)
VEKTU_ENGINE_REGISTRAR(AnimationState, set_wrapMode, AnimationState_Set_Custom_PropWrapMode)
VEKTU_ENGINE_REGISTRAR(AnimationState, get_time, AnimationState_Get_Custom_PropTime)
VEKTU_ENGINE_REGISTRAR(AnimationState, set_time, AnimationState_Set_Custom_PropTime)
VEKTU_ENGINE_REGISTRAR(AnimationState, get_normalizedTime,
                       AnimationState_Get_Custom_PropNormalizedTime)
VEKTU_ENGINE_REGISTRAR(AnimationState, set_normalizedTime,
                       AnimationState_Set_Custom_PropNormalizedTime)
VEKTU_ENGINE_REGISTRAR(AnimationState, get_speed, AnimationState_Get_Custom_PropSpeed)
VEKTU_ENGINE_REGISTRAR(AnimationState, set_speed, AnimationState_Set_Custom_PropSpeed)
VEKTU_ENGINE_REGISTRAR(AnimationState, get_normalizedSpeed,
                       AnimationState_Get_Custom_PropNormalizedSpeed)
VEKTU_ENGINE_REGISTRAR(AnimationState, set_normalizedSpeed,
                       AnimationState_Set_Custom_PropNormalizedSpeed)
VEKTU_ENGINE_REGISTRAR(AnimationState, get_length, AnimationState_Get_Custom_PropLength)
VEKTU_ENGINE_REGISTRAR(AnimationState, get_layer, AnimationState_Get_Custom_PropLayer)
VEKTU_ENGINE_REGISTRAR(AnimationState, set_layer, AnimationState_Set_Custom_PropLayer)
VEKTU_ENGINE_REGISTRAR(AnimationState, get_clip, AnimationState_Get_Custom_PropClip)
VEKTU_ENGINE_REGISTRAR(AnimationState, AddMixingTransform, AnimationState_CUSTOM_AddMixingTransform)
VEKTU_ENGINE_REGISTRAR(AnimationState, RemoveMixingTransform,
                       AnimationState_CUSTOM_RemoveMixingTransform)
VEKTU_ENGINE_REGISTRAR(AnimationState, get_name, AnimationState_Get_Custom_PropName)
VEKTU_ENGINE_REGISTRAR(AnimationState, set_name, AnimationState_Set_Custom_PropName)
VEKTU_ENGINE_REGISTRAR(AnimationState, get_blendMode, AnimationState_Get_Custom_PropBlendMode)
VEKTU_ENGINE_REGISTRAR(AnimationState, set_blendMode, AnimationState_Set_Custom_PropBlendMode)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_AnimationState_get_enabled,
    Register_VektuEngine_AnimationState_set_enabled,
    Register_VektuEngine_AnimationState_get_weight,
    Register_VektuEngine_AnimationState_set_weight,
    Register_VektuEngine_AnimationState_get_wrapMode,
    Register_VektuEngine_AnimationState_set_wrapMode,
    Register_VektuEngine_AnimationState_get_time,
    Register_VektuEngine_AnimationState_set_time,
    Register_VektuEngine_AnimationState_get_normalizedTime,
    Register_VektuEngine_AnimationState_set_normalizedTime,
    Register_VektuEngine_AnimationState_get_speed,
    Register_VektuEngine_AnimationState_set_speed,
    Register_VektuEngine_AnimationState_get_normalizedSpeed,
    Register_VektuEngine_AnimationState_set_normalizedSpeed,
    Register_VektuEngine_AnimationState_get_length,
    Register_VektuEngine_AnimationState_get_layer,
    Register_VektuEngine_AnimationState_set_layer,
    Register_VektuEngine_AnimationState_get_clip,
    Register_VektuEngine_AnimationState_AddMixingTransform,
    Register_VektuEngine_AnimationState_RemoveMixingTransform,
    Register_VektuEngine_AnimationState_get_name,
    Register_VektuEngine_AnimationState_set_name,
    Register_VektuEngine_AnimationState_get_blendMode,
    Register_VektuEngine_AnimationState_set_blendMode,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Only the table is passed on here. AnimationStateToScripting is not in it, because native code
// calls it directly and scripts do not.
VEKTU_BINDING_UNIT(kRegistrars);
