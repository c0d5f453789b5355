// Native side of VektuEngine.AnimationCurve and VektuEngine.Keyframe: the managed curve holds the
// address of a native float curve it owns; keys cross as the bytes of KeyframeTpl<float>, which
// the managed key mirrors field for field.
#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Animation/AnimationCurveUtility.h"
#include "Runtime/ExportGenerated/Animation/ScriptingAnimationRecords.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingExceptions.h"

#include <cstddef>
#include <iterator>

namespace VEKTU_BINDING_UNIT_LOCAL
{
typedef AnimationCurveTpl<float> FloatCurve;
// Shared by the layout check and the functions that pass keys, so the type whose offsets are
// checked is the same one that crosses to scripts.
typedef KeyframeTpl<float> FloatKey;

// VektuEngine.Keyframe: time, value, in-tangent, out-tangent.
static_assert(sizeof(FloatKey) == 16 && offsetof(FloatKey, time) == 0 &&
                  offsetof(FloatKey, value) == 4 && offsetof(FloatKey, inSlope) == 8 &&
                  offsetof(FloatKey, outSlope) == 12,
              "a managed keyframe is the native key's bytes");

// Returns the field itself by reference, so that Init can store a new address in it and Cleanup
// can clear it. It tests neither self nor the address; members that use the curve go through Self
// for that.
FloatCurve*& CurveField(MonoObject* self)
{
    return ScriptingAnimationCurveFieldsOf(self).curve;
}

// A curve object always holds its curve while scripts can reach it; a zero address means one
// that was made without its constructor, and is refused rather than read.
FloatCurve& Self(MonoObject* self)
{
    // A null object and an object with a zero address end up on the same error path, and the field
    // is not read when self is null.
    FloatCurve* curve = self != nullptr ? CurveField(self) : nullptr;
    if (curve == nullptr)
        RaiseNullExceptionObject(self);
    return *curve;
}

// Accepts 0 up to the key count less one: with three keys, 0, 1 and 2 pass while -1 and 3 raise.
// On an empty curve no index passes.
void CheckKeyIndex(const FloatCurve& curve, int index)
{
    if (index < 0 || index >= curve.GetKeyCount())
        RaiseOutOfRangeException("%s", "");
}

// Replaces the whole key list. The curve may end up with fewer keys than the array and in another
// order: times 2, NaN, 0.5 become 0.5, 2.
void AnimationCurve_CUSTOM_SetKeys(MonoObject* self, MonoArray* keys)
{
    FloatCurve& curve = Self(self);
    // The elements are read in place as native keys, which relies on the layout asserted above.
    // When there is no first element the list is emptied, and no range is built from a null
    // pointer.
    const FloatKey* first = ScriptingArrayElements<FloatKey>(keys);
    if (first == nullptr)
        curve.GetKeys().clear();
    else
        curve.GetKeys().assign(first, first + mono_array_length_safe(keys));
    // The keys were changed straight through the container, so what the curve had cached from the
    // old ones has to be dropped by hand.
    curve.InvalidateCache();
    // Must come before the sort: NaN compares false with every number, so keys with such a time
    // have no place in an order.
    curve.DropKeysWithoutFiniteTime();
    curve.Sort();
}

// Makes the curve that the managed object owns until Cleanup. With a null array the new curve is
// left as its constructor made it.
void AnimationCurve_CUSTOM_Init(MonoObject* self, MonoArray* keys)
{
    // The address is stored before the keys are set, because SetKeys fetches the curve through
    // Self, which refuses a zero address.
    CurveField(self) = new FloatCurve();
    if (keys != nullptr)
        AnimationCurve_CUSTOM_SetKeys(self, keys);
}

// Reads the field directly and not through Self, so an object without a curve raises no error
// here. Deleting a null pointer does nothing, which makes a second call harmless.
void AnimationCurve_CUSTOM_Cleanup(MonoObject* self)
{
    FloatCurve*& curve = CurveField(self);
    delete curve;
    // Cleared so that nothing reads or frees the curve a second time.
    curve = nullptr;
}

float AnimationCurve_CUSTOM_Evaluate(MonoObject* self, float time)
{
    return Self(self).Evaluate(time);
}

int AnimationCurve_Get_Custom_PropLength(MonoObject* self)
{
    return Self(self).GetKeyCount();
}

// Only a time and a value are given, so the tangents are left to AddKeySmoothTangents. The variant
// below takes a complete key, tangents included.
int AnimationCurve_CUSTOM_AddKey(MonoObject* self, float time, float value)
{
    return AddKeySmoothTangents(Self(self), time, value);
}

int AnimationCurve_CUSTOM_INTERNAL_CALL_AddKey_Internal(MonoObject* self, const FloatKey* key)
{
    return Self(self).AddKey(*key);
}

// Returns the index that MoveCurveKey reports and not the one passed in. Callers should go on with
// the returned one.
int AnimationCurve_CUSTOM_INTERNAL_CALL_MoveKey(MonoObject* self, int index, const FloatKey* key)
{
    FloatCurve& curve = Self(self);
    // The index is checked here, before the key is touched, so a refused index leaves the curve
    // unchanged.
    CheckKeyIndex(curve, index);
    return MoveCurveKey(curve, index, *key);
}

void AnimationCurve_CUSTOM_RemoveKey(MonoObject* self, int index)
{
    FloatCurve& curve = Self(self);
    CheckKeyIndex(curve, index);
    // The range is half open and so covers one key: index 2 of five removes the third, and the
    // keys after it move down by one.
    curve.RemoveKeys(curve.GetKeys().begin() + index, curve.GetKeys().begin() + index + 1);
}

// The key is returned by value. Changing the copy does not change the curve; it has to be written
// back with MoveKey.
FloatKey AnimationCurve_CUSTOM_GetKey_Internal(MonoObject* self, int index)
{
    const FloatCurve& curve = Self(self);
    CheckKeyIndex(curve, index);
    return curve.GetKey(index);
}

// Builds a new array from the present keys, so edits to it reach the curve only when it is passed
// to SetKeys.
MonoArray* AnimationCurve_CUSTOM_GetKeys(MonoObject* self)
{
    const FloatCurve& curve = Self(self);
    const FloatCurve::KeyframeContainer& keys = curve.GetKeys();
    // Taking the address of element 0 is not allowed on an empty container, so an empty curve
    // passes null with a size of zero. The keyframe class gives the array its element type.
    return CreateScriptingArray(keys.empty() ? nullptr : &keys[0], keys.size(),
                                GetMonoManager().GetCommonClasses().keyframe);
}

// Only the index is checked; the weight goes to RecalculateSplineSlope as the script gave it.
void AnimationCurve_CUSTOM_SmoothTangents(MonoObject* self, int index, float weight)
{
    FloatCurve& curve = Self(self);
    CheckKeyIndex(curve, index);
    RecalculateSplineSlope(curve, index, weight);
}

// What scripts call the wrap modes before and after the keys are the curve's pre and post infinity
// settings. The numbers pass in both directions without conversion or a range check.
int AnimationCurve_Get_Custom_PropPreWrapMode(MonoObject* self)
{
    return Self(self).GetPreInfinity();
}

void AnimationCurve_Set_Custom_PropPreWrapMode(MonoObject* self, int mode)
{
    Self(self).SetPreInfinity(mode);
}

int AnimationCurve_Get_Custom_PropPostWrapMode(MonoObject* self)
{
    return Self(self).GetPostInfinity();
}

void AnimationCurve_Set_Custom_PropPostWrapMode(MonoObject* self, int mode)
{
    Self(self).SetPostInfinity(mode);
}

// The member names here must match the ones used in the table below, since the macro builds the
// function names from them.
VEKTU_ENGINE_REGISTRAR(AnimationCurve, Init, AnimationCurve_CUSTOM_Init)
VEKTU_ENGINE_REGISTRAR(AnimationCurve, Cleanup, AnimationCurve_CUSTOM_Cleanup)
VEKTU_ENGINE_REGISTRAR(AnimationCurve, Evaluate, AnimationCurve_CUSTOM_Evaluate)
VEKTU_ENGINE_REGISTRAR(AnimationCurve, get_length, AnimationCurve_Get_Custom_PropLength)
VEKTU_ENGINE_REGISTRAR(AnimationCurve, AddKey, AnimationCurve_CUSTOM_AddKey)
VEKTU_ENGINE_REGISTRAR(AnimationCurve, INTERNAL_CALL_AddKey_Internal,
                       AnimationCurve_CUSTOM_INTERNAL_CALL_AddKey_Internal)
VEKTU_ENGINE_REGISTRAR(AnimationCurve, INTERNAL_CALL_MoveKey,
                       AnimationCurve_CUSTOM_INTERNAL_CALL_MoveKey)
VEKTU_ENGINE_REGISTRAR(AnimationCurve, RemoveKey, AnimationCurve_CUSTOM_RemoveKey)
VEKTU_ENGINE_REGISTRAR(AnimationCurve, SetKeys, AnimationCurve_CUSTOM_SetKeys)
VEKTU_ENGINE_REGISTRAR(AnimationCurve, GetKey_Internal, AnimationCurve_CUSTOM_GetKey_Internal)
VEKTU_ENGINE_REGISTRAR(AnimationCurve, GetKeys, AnimationCurve_CUSTOM_GetKeys)
VEKTU_ENGINE_REGISTRAR(AnimationCurve, SmoothTangents, AnimationCurve_CUSTOM_SmoothTangents)
VEKTU_ENGINE_REGISTRAR(AnimationCurve, get_preWrapMode, AnimationCurve_Get_Custom_PropPreWrapMode)
VEKTU_ENGINE_REGISTRAR(AnimationCurve, set_preWrapMode, AnimationCurve_Set_Custom_PropPreWrapMode)
VEKTU_ENGINE_REGISTRAR(AnimationCurve, get_postWrapMode, AnimationCurve_Get_Custom_PropPostWrapMode)
VEKTU_ENGINE_REGISTRAR(AnimationCurve, set_postWrapMode, AnimationCurve_Set_Custom_PropPostWrapMode)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_AnimationCurve_Init,
    Register_VektuEngine_AnimationCurve_Cleanup,
    Register_VektuEngine_AnimationCurve_Evaluate,
    Register_VektuEngine_AnimationCurve_get_length,
    Register_VektuEngine_AnimationCurve_AddKey,
    Register_VektuEngine_AnimationCurve_INTERNAL_CALL_AddKey_Internal,
    Register_VektuEngine_AnimationCurve_INTERNAL_CALL_MoveKey,
    Register_VektuEngine_AnimationCurve_RemoveKey,
    Register_VektuEngine_AnimationCurve_SetKeys,
    Register_VektuEngine_AnimationCurve_GetKey_Internal,
    Register_VektuEngine_AnimationCurve_GetKeys,
    Register_VektuEngine_AnimationCurve_SmoothTangents,
    Register_VektuEngine_AnimationCurve_get_preWrapMode,
    Register_VektuEngine_AnimationCurve_set_preWrapMode,
    Register_VektuEngine_AnimationCurve_get_postWrapMode,
    Register_VektuEngine_AnimationCurve_set_postWrapMode,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Passes on this unit's own table, which covers the curve members; the managed key has no
// registrar of its own here.
VEKTU_BINDING_UNIT(kRegistrars);
