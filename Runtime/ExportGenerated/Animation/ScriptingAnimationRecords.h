#pragma once

// The native records behind VektuEngine.AnimationCurve and VektuEngine.AnimationEvent, which are
// no engine objects: each managed object holds the address of its record right after the object
// header, and an event also whether it owns the record.
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/ScriptingExceptions.h"

#include <cstddef>
#include <cstdint>

struct ScriptingAnimationCurveFields
{
    AnimationCurveTpl<float>* curve;
};
static_assert(sizeof(ScriptingAnimationCurveFields) == sizeof(void*),
              "a managed curve holds one pointer-sized field");

// ownsRecord is 1 for an event a script made, 0 for one the engine lends to a handler.
struct ScriptingAnimationEventFields
{
    AnimationEvent* record;
    int32_t ownsRecord;
};
static_assert(offsetof(ScriptingAnimationEventFields, record) == 0 &&
                  offsetof(ScriptingAnimationEventFields, ownsRecord) == sizeof(void*),
              "a managed event holds its record's address, then its ownership flag");

inline ScriptingAnimationCurveFields& ScriptingAnimationCurveFieldsOf(MonoObject* curve)
{
    return *reinterpret_cast<ScriptingAnimationCurveFields*>(reinterpret_cast<char*>(curve) +
                                                             sizeof(MonoObject));
}

inline ScriptingAnimationEventFields& ScriptingAnimationEventFieldsOf(MonoObject* event)
{
    return *reinterpret_cast<ScriptingAnimationEventFields*>(reinterpret_cast<char*>(event) +
                                                             sizeof(MonoObject));
}

// The curve of a managed curve; null for a null one.
inline AnimationCurveTpl<float>* GetScriptingAnimationCurve(MonoObject* curve)
{
    return curve != nullptr ? ScriptingAnimationCurveFieldsOf(curve).curve : nullptr;
}

// The record of a managed event; raises a null reference for a null event and for one whose
// record went with the end of its handler.
inline AnimationEvent& GetScriptingAnimationEvent(MonoObject* event)
{
    if (event == nullptr)
        RaiseNullExceptionObject(event);
    AnimationEvent* record = ScriptingAnimationEventFieldsOf(event).record;
    if (record == nullptr)
        RaiseNullException("Animation Event is out of scope");
    return *record;
}
