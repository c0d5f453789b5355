// Native side of VektuEngine.Animation: every member resolves the component (the shared
// null-object error when it is gone), then its clip or transform argument. States go out as
// their one handle. Fade lengths and weights that are not finite are refused with an error.
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/ExportGenerated/Animation/AnimationStateBindings.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObjectLink.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <cmath>
#include <iterator>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// The component a script call is made on. The null check happens in GetReference, not when the
// argument is passed, so each function calls it before it uses its other arguments.
typedef Reference<Animation> Self;

// True when both numbers are finite; otherwise logs an error naming the member and returns false,
// so the caller skips the operation and the script carries on without an exception. The default of
// 0 for b lets callers with one number test a alone. Negative numbers pass. For example, Blend
// with weight 0.5 and a NaN fade length logs "Animation.Blend needs finite fade lengths and
// weights."
bool AreFiniteOrReported(const char* member, float a, float b = 0.0F)
{
    if (std::isfinite(a) && std::isfinite(b))
        return true;
    ErrorString(Format("Animation.%s needs finite fade lengths and weights.", member));
    return false;
}

MonoObject* Animation_Get_Custom_PropClip(Self self)
{
    return ObjectToScriptingObjectImpl(self.GetReference().GetClip());
}

// The clip is kept by its instance ID, resolved when played: a destroyed clip reads back null.
void Animation_Set_Custom_PropClip(Self self, MonoObject* value)
{
    // Null is a valid value here and becomes instance ID 0, which clears the clip. That is why the
    // argument is a plain MonoObject and not a Reference, whose GetReference would raise the
    // null-object error.
    Animation& animation = self.GetReference();
    animation.SetClip(
        PPtr<AnimationClip>(value != nullptr ? GetScriptingObjectInstanceID(value) : 0));
}

MonoBoolean Animation_Get_Custom_PropPlayAutomatically(Self self)
{
    return self.GetReference().GetPlayAutomatically();
}

void Animation_Set_Custom_PropPlayAutomatically(Self self, MonoBoolean value)
{
    // MonoBoolean is an integer type, so any non-zero value is turned into true explicitly.
    self.GetReference().SetPlayAutomatically(value != 0);
}

int Animation_Get_Custom_PropWrapMode(Self self)
{
    // Wrap modes cross the boundary as plain integers in both directions, without a mapping or
    // range check on this side.
    return self.GetReference().GetWrapMode();
}

void Animation_Set_Custom_PropWrapMode(Self self, int value)
{
    self.GetReference().SetWrapMode(value);
}

MonoBoolean Animation_Get_Custom_PropIsPlaying(Self self)
{
    // Asks about the component as a whole; the IsPlaying member further down asks about one name.
    return self.GetReference().IsPlaying();
}

MonoBoolean Animation_Get_Custom_PropAnimatePhysics(Self self)
{
    return self.GetReference().GetAnimatePhysics();
}

void Animation_Set_Custom_PropAnimatePhysics(Self self, MonoBoolean value)
{
    self.GetReference().SetAnimatePhysics(value != 0);
}

MonoBoolean Animation_Get_Custom_PropAnimateOnlyIfVisible(Self self)
{
    // A yes/no view of the culling type: only kCullByRenderers reads as true, so the types that
    // cull by clip or user bounds read as false, just like kCullAlwaysAnimate.
    return self.GetReference().GetCullingType() == Animation::kCullByRenderers;
}

void Animation_Set_Custom_PropAnimateOnlyIfVisible(Self self, MonoBoolean value)
{
    // False selects kCullAlwaysAnimate whatever the type was before. With kCullByClipBounds set, a
    // script that reads this property gets false, and writing that false back changes the type to
    // kCullAlwaysAnimate.
    self.GetReference().SetCullingType(value != 0 ? Animation::kCullByRenderers
                                                  : Animation::kCullAlwaysAnimate);
}

int Animation_Get_Custom_PropCullingType(Self self)
{
    return self.GetReference().GetCullingType();
}

void Animation_Set_Custom_PropCullingType(Self self, int value)
{
    // The integer is cast directly, so the numbers used by scripts must be the same as those of
    // Animation::CullingType.
    self.GetReference().SetCullingType(static_cast<Animation::CullingType>(value));
}

// The box is written through the pointer rather than returned, and which box it is depends on the
// culling type: the clips' bounds, the user's bounds, or a zero box.
void Animation_CUSTOM_INTERNAL_get_localBounds(Self self, AABB* value)
{
    const Animation& animation = self.GetReference();
    switch (animation.GetCullingType())
    {
    case Animation::kCullByClipBounds:
        *value = animation.GetClipBounds();
        break;
    case Animation::kCullByUserBounds:
        *value = animation.GetUserAABB();
        break;
    // The remaining types do not cull by a box of the component's own; the output is still
    // written, so the script never reads an unset value.
    default:
        *value = AABB::zero;
        break;
    }
}

void Animation_CUSTOM_INTERNAL_set_localBounds(Self self, const AABB* value)
{
    Animation& animation = self.GetReference();
    animation.SetUserAABB(*value);
    // Setting a box also switches the culling type, otherwise the getter would not give it back:
    // under kCullAlwaysAnimate it would still report the zero box. The box is stored first, so the
    // new type never applies to an old one.
    animation.SetCullingType(Animation::kCullByUserBounds);
}

void Animation_CUSTOM_INTERNAL_CALL_Stop(Self self)
{
    self.GetReference().Stop();
}

void Animation_CUSTOM_Internal_StopByName(Self self, MonoString* name)
{
    // Resolved in a statement of its own so that the component is checked before the name is
    // converted; before C++17, a single expression would leave that order open. The other members
    // that take a name do the same.
    Animation& animation = self.GetReference();
    animation.Stop(MonoStringToCpp(name));
}

void Animation_CUSTOM_Internal_RewindByName(Self self, MonoString* name)
{
    Animation& animation = self.GetReference();
    animation.Rewind(MonoStringToCpp(name));
}

void Animation_CUSTOM_INTERNAL_CALL_Rewind(Self self)
{
    self.GetReference().Rewind();
}

void Animation_CUSTOM_INTERNAL_CALL_Sample(Self self)
{
    self.GetReference().Sample();
}

MonoBoolean Animation_CUSTOM_IsPlaying(Self self, MonoString* name)
{
    Animation& animation = self.GetReference();
    return animation.IsPlaying(MonoStringToCpp(name));
}

MonoBoolean Animation_CUSTOM_PlayDefaultAnimation(Self self, int mode)
{
    // No name is passed, so the component picks what to play; the result tells the script whether
    // it started.
    return self.GetReference().Play(mode);
}

MonoBoolean Animation_CUSTOM_Play(Self self, MonoString* animation, int mode)
{
    Animation& component = self.GetReference();
    return component.Play(MonoStringToCpp(animation), mode);
}

void Animation_CUSTOM_CrossFade(Self self, MonoString* animation, float fadeLength, int mode)
{
    Animation& component = self.GetReference();
    // On a bad fade length the call ends after the logged error, with the component's playback
    // untouched.
    if (AreFiniteOrReported("CrossFade", fadeLength))
        component.CrossFade(MonoStringToCpp(animation), fadeLength, mode);
}

void Animation_CUSTOM_Blend(Self self, MonoString* animation, float targetWeight, float fadeLength)
{
    Animation& component = self.GetReference();
    // Both the weight and the fade length are tested, since either one could carry a NaN into the
    // blending.
    if (AreFiniteOrReported("Blend", targetWeight, fadeLength))
        component.Blend(MonoStringToCpp(animation), targetWeight, fadeLength);
}

MonoObject* Animation_CUSTOM_CrossFadeQueued(Self self, MonoString* animation, float fadeLength,
                                             int queue, int mode)
{
    Animation& component = self.GetReference();
    if (!AreFiniteOrReported("CrossFadeQueued", fadeLength))
        return nullptr;
    return AnimationStateToScripting(
        component.QueueCrossFade(MonoStringToCpp(animation), fadeLength, queue, mode));
}

MonoObject* Animation_CUSTOM_PlayQueued(Self self, MonoString* animation, int queue, int mode)
{
    Animation& component = self.GetReference();
    // Queued play is a queued cross-fade of length 0. The length is a constant, so it needs no
    // finite check.
    return AnimationStateToScripting(
        component.QueueCrossFade(MonoStringToCpp(animation), 0.0F, queue, mode));
}

void Animation_CUSTOM_AddClip(Self self, Reference<AnimationClip> clip, MonoString* newName,
                              int firstFrame, int lastFrame, MonoBoolean addLoopFrame)
{
    Animation& component = self.GetReference();
    // The clip is required here: a missing one raises the null-object error before the name is
    // converted or the component changed. The frame range is passed on as given.
    AnimationClip& added = clip.GetReference();
    component.AddClip(added, MonoStringToCpp(newName), firstFrame, lastFrame, addLoopFrame != 0);
}

void Animation_CUSTOM_RemoveClip(Self self, Reference<AnimationClip> clip)
{
    Animation& component = self.GetReference();
    component.RemoveClip(clip.GetReference());
}

// Removes by name. It needs a member name of its own because the registrar symbol is built from
// that name, so two overloads of RemoveClip would collide.
void Animation_CUSTOM_RemoveClip2(Self self, MonoString* clipName)
{
    Animation& component = self.GetReference();
    component.RemoveClip(MonoStringToCpp(clipName));
}

int Animation_CUSTOM_GetClipCount(Self self)
{
    return self.GetReference().GetClipCount();
}

void Animation_CUSTOM_INTERNAL_CALL_SyncLayer(Self self, int layer)
{
    self.GetReference().SyncLayer(layer);
}

MonoObject* Animation_CUSTOM_GetState(Self self, MonoString* name)
{
    Animation& component = self.GetReference();
    return AnimationStateToScripting(component.GetState(MonoStringToCpp(name)));
}

MonoObject* Animation_CUSTOM_GetStateAtIndex(Self self, int index)
{
    Animation& component = self.GetReference();
    // Brings the state list up to date before the range check, so the check and the access below
    // use the same list.
    component.BuildAnimationStates();
    const Animation::AnimationStates& states = component.GetAnimationStates();
    // The size is cast to int to keep the comparison signed. With 3 states, indices 0 to 2 pass,
    // while -1 and 3 raise the exception. The access below relies on the raise not returning.
    if (index < 0 || index >= static_cast<int>(states.size()))
        RaiseMonoException("Animation State out of bounds!");
    return AnimationStateToScripting(states[index]);
}

int Animation_CUSTOM_GetStateCount(Self self)
{
    Animation& component = self.GetReference();
    // Builds the list just as GetStateAtIndex does, so a script can loop from 0 to this count
    // minus 1 and stay in range.
    component.BuildAnimationStates();
    return static_cast<int>(component.GetAnimationStates().size());
}

// Each line ties a script member name to its native function and defines a registrar called
// Register_VektuEngine_Animation_ plus that name. A new member needs a line here and an entry in
// the table below.
VEKTU_ENGINE_REGISTRAR(Animation, get_clip, Animation_Get_Custom_PropClip)
VEKTU_ENGINE_REGISTRAR(Animation, set_clip, Animation_Set_Custom_PropClip)
VEKTU_ENGINE_REGISTRAR(Animation, get_playAutomatically, Animation_Get_Custom_PropPlayAutomatically)
VEKTU_ENGINE_REGISTRAR(Animation, set_playAutomatically, Animation_Set_Custom_PropPlayAutomatically)
VEKTU_ENGINE_REGISTRAR(Animation, get_wrapMode, Animation_Get_Custom_PropWrapMode)
VEKTU_ENGINE_REGISTRAR(Animation, set_wrapMode, Animation_Set_Custom_PropWrapMode)
VEKTU_ENGINE_REGISTRAR(Animation, get_isPlaying, Animation_Get_Custom_PropIsPlaying)
VEKTU_ENGINE_REGISTRAR(Animation, get_animatePhysics, Animation_Get_Custom_PropAnimatePhysics)
VEKTU_ENGINE_REGISTRAR(Animation, set_animatePhysics, Animation_Set_Custom_PropAnimatePhysics)
VEKTU_ENGINE_REGISTRAR(Animation, get_animateOnlyIfVisible,
                       Animation_Get_Custom_PropAnimateOnlyIfVisible)
VEKTU_ENGINE_REGISTRAR(Animation, set_animateOnlyIfVisible,
                       Animation_Set_Custom_PropAnimateOnlyIfVisible)
VEKTU_ENGINE_REGISTRAR(Animation, get_cullingType, Animation_Get_Custom_PropCullingType)
VEKTU_ENGINE_REGISTRAR(Animation, set_cullingType, Animation_Set_Custom_PropCullingType)
VEKTU_ENGINE_REGISTRAR(Animation, INTERNAL_get_localBounds,
                       Animation_CUSTOM_INTERNAL_get_localBounds)
VEKTU_ENGINE_REGISTRAR(Animation, INTERNAL_set_localBounds,
                       Animation_CUSTOM_INTERNAL_set_localBounds)
VEKTU_ENGINE_REGISTRAR(Animation, INTERNAL_CALL_Stop, Animation_CUSTOM_INTERNAL_CALL_Stop)
VEKTU_ENGINE_REGISTRAR(Animation, Internal_StopByName, Animation_CUSTOM_Internal_StopByName)
VEKTU_ENGINE_REGISTRAR(Animation, Internal_RewindByName, Animation_CUSTOM_Internal_RewindByName)
VEKTU_ENGINE_REGISTRAR(Animation, INTERNAL_CALL_Rewind, Animation_CUSTOM_INTERNAL_CALL_Rewind)
VEKTU_ENGINE_REGISTRAR(Animation, INTERNAL_CALL_Sample, Animation_CUSTOM_INTERNAL_CALL_Sample)
VEKTU_ENGINE_REGISTRAR(Animation, IsPlaying, Animation_CUSTOM_IsPlaying)
VEKTU_ENGINE_REGISTRAR(Animation, PlayDefaultAnimation, Animation_CUSTOM_PlayDefaultAnimation)
VEKTU_ENGINE_REGISTRAR(Animation, Play, Animation_CUSTOM_Play)
VEKTU_ENGINE_REGISTRAR(Animation, CrossFade, Animation_CUSTOM_CrossFade)
VEKTU_ENGINE_REGISTRAR(Animation, Blend, Animation_CUSTOM_Blend)
VEKTU_ENGINE_REGISTRAR(Animation, CrossFadeQueued, Animation_CUSTOM_CrossFadeQueued)
VEKTU_ENGINE_REGISTRAR(Animation, PlayQueued, Animation_CUSTOM_PlayQueued)
VEKTU_ENGINE_REGISTRAR(Animation, AddClip, Animation_CUSTOM_AddClip)
VEKTU_ENGINE_REGISTRAR(Animation, RemoveClip, Animation_CUSTOM_RemoveClip)
VEKTU_ENGINE_REGISTRAR(Animation, RemoveClip2, Animation_CUSTOM_RemoveClip2)
VEKTU_ENGINE_REGISTRAR(Animation, GetClipCount, Animation_CUSTOM_GetClipCount)
VEKTU_ENGINE_REGISTRAR(Animation, INTERNAL_CALL_SyncLayer, Animation_CUSTOM_INTERNAL_CALL_SyncLayer)
VEKTU_ENGINE_REGISTRAR(Animation, GetState, Animation_CUSTOM_GetState)
VEKTU_ENGINE_REGISTRAR(Animation, GetStateAtIndex, Animation_CUSTOM_GetStateAtIndex)
VEKTU_ENGINE_REGISTRAR(Animation, GetStateCount, Animation_CUSTOM_GetStateCount)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_Animation_get_clip,
    Register_VektuEngine_Animation_set_clip,
    Register_VektuEngine_Animation_get_playAutomatically,
    Register_VektuEngine_Animation_set_playAutomatically,
    Register_VektuEngine_Animation_get_wrapMode,
    Register_VektuEngine_Animation_set_wrapMode,
    Register_VektuEngine_Animation_get_isPlaying,
    Register_VektuEngine_Animation_get_animatePhysics,
    Register_VektuEngine_Animation_set_animatePhysics,
    Register_VektuEngine_Animation_get_animateOnlyIfVisible,
    Register_VektuEngine_Animation_set_animateOnlyIfVisible,
    Register_VektuEngine_Animation_get_cullingType,
    Register_VektuEngine_Animation_set_cullingType,
    Register_VektuEngine_Animation_INTERNAL_get_localBounds,
    Register_VektuEngine_Animation_INTERNAL_set_localBounds,
    Register_VektuEngine_Animation_INTERNAL_CALL_Stop,
    Register_VektuEngine_Animation_Internal_StopByName,
    Register_VektuEngine_Animation_Internal_RewindByName,
    Register_VektuEngine_Animation_INTERNAL_CALL_Rewind,
    Register_VektuEngine_Animation_INTERNAL_CALL_Sample,
    Register_VektuEngine_Animation_IsPlaying,
    Register_VektuEngine_Animation_PlayDefaultAnimation,
    Register_VektuEngine_Animation_Play,
    Register_VektuEngine_Animation_CrossFade,
    Register_VektuEngine_Animation_Blend,
    Register_VektuEngine_Animation_CrossFadeQueued,
    Register_VektuEngine_Animation_PlayQueued,
    Register_VektuEngine_Animation_AddClip,
    Register_VektuEngine_Animation_RemoveClip,
    Register_VektuEngine_Animation_RemoveClip2,
    Register_VektuEngine_Animation_GetClipCount,
    Register_VektuEngine_Animation_INTERNAL_CALL_SyncLayer,
    Register_VektuEngine_Animation_GetState,
    Register_VektuEngine_Animation_GetStateAtIndex,
    Register_VektuEngine_Animation_GetStateCount,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Only the registrars listed in the table are handed over, so a member that has a registrar line
// but no entry there would compile and still stay unbound.
VEKTU_BINDING_UNIT(kRegistrars);
