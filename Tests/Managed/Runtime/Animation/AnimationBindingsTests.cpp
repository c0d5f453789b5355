// Every internal call of the animation script classes is registered once under its name.
#include "Tests/Support/Runtime/RegisteredMembersForTests.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace
{
// Checks the internal calls registered for the animation script classes against a fixed table. The
// test walks the table one class at a time, asks RegisteredMembers for the names bound to that
// class, and compares them with the list. The two count checks catch what the list lacks, and the
// loop over the list then names the member that isn't registered. A change to the internal calls
// of these classes therefore needs the same change in the table.
struct ClassMembers
{
    const char* className;
    std::vector<const char*> members;
};

// A name may stand only once in a class's list, because the list's length is compared with the
// size of a map, which holds a name once. Properties are listed by their accessors, such as
// get_length, and constructors as .ctor.
const ClassMembers kClasses[] = {
    {"AnimationCurve",
     {"Init", "Cleanup", "Evaluate", "get_length", "AddKey", "INTERNAL_CALL_AddKey_Internal",
      "INTERNAL_CALL_MoveKey", "RemoveKey", "SetKeys", "GetKey_Internal", "GetKeys",
      "SmoothTangents", "get_preWrapMode", "set_preWrapMode", "get_postWrapMode",
      "set_postWrapMode"}},
    {"AnimationClip",
     {".ctor", "get_length", "get_frameRate", "SetCurve",
      "INTERNAL_CALL_EnsureQuaternionContinuity", "INTERNAL_CALL_ClearCurves", "get_wrapMode",
      "set_wrapMode", "AddEvent", "INTERNAL_get_localBounds", "INTERNAL_set_localBounds"}},
    {"AnimationEvent",
     {".ctor", "Destroy", "get_data", "set_data", "get_stringParameter", "set_stringParameter",
      "get_floatParameter", "set_floatParameter", "get_intParameter", "set_intParameter",
      "get_objectReferenceParameter", "set_objectReferenceParameter", "get_functionName",
      "set_functionName", "get_time", "set_time", "get_messageOptions", "set_messageOptions",
      "get_animationState"}},
    {"AnimationState",
     {"get_enabled",
      "set_enabled",
      "get_weight",
      "set_weight",
      "get_wrapMode",
      "set_wrapMode",
      "get_time",
      "set_time",
      "get_normalizedTime",
      "set_normalizedTime",
      "get_speed",
      "set_speed",
      "get_normalizedSpeed",
      "set_normalizedSpeed",
      "get_length",
      "get_layer",
      "set_layer",
      "get_clip",
      "AddMixingTransform",
      "RemoveMixingTransform",
      "get_name",
      "set_name",
      "get_blendMode",
      "set_blendMode"}},
    {"Animation",
     {"get_clip",
      "set_clip",
      "get_playAutomatically",
      "set_playAutomatically",
      "get_wrapMode",
      "set_wrapMode",
      "get_isPlaying",
      "get_animatePhysics",
      "set_animatePhysics",
      "get_animateOnlyIfVisible",
      "set_animateOnlyIfVisible",
      "get_cullingType",
      "set_cullingType",
      "INTERNAL_get_localBounds",
      "INTERNAL_set_localBounds",
      "INTERNAL_CALL_Stop",
      "Internal_StopByName",
      "Internal_RewindByName",
      "INTERNAL_CALL_Rewind",
      "INTERNAL_CALL_Sample",
      "IsPlaying",
      "PlayDefaultAnimation",
      "Play",
      "CrossFade",
      "Blend",
      "CrossFadeQueued",
      "PlayQueued",
      "AddClip",
      "RemoveClip",
      "RemoveClip2",
      "GetClipCount",
      "INTERNAL_CALL_SyncLayer",
      "GetState",
      "GetStateAtIndex",
      "GetStateCount"}},
};

TEST(AnimationBindingsTest, EveryInternalCallIsRegisteredOnceUnderItsName)
{
    for (const ClassMembers& expected : kClasses)
    {
        const std::map<std::string, int> members = RegisteredMembers(expected.className);
        // AnimationCurve lists 16 names, so 16 different names must be registered. A seventeenth
        // fails here, although the loop below would still find all it looks for.
        EXPECT_EQ(members.size(), expected.members.size()) << expected.className;
        // The map's size can't show a name registered twice, since both registrations share one
        // key. This count covers that case.
        EXPECT_EQ(RegistrationCount(members), expected.members.size()) << expected.className;
        for (const char* member : expected.members)
            EXPECT_EQ(members.count(member), 1u)
                << "VektuEngine." << expected.className << "::" << member;
    }
}
} // namespace
