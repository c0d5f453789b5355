#pragma once

#include "Runtime/Mono/MonoIncludes.h"

#include <cstddef>

// The two fields of a managed engine object (VektuEngine.Object and every subclass), right after
// the runtime's object header: the native instance ID (32-bit) and the cached address of the
// native object (pointer-sized; zero while the handle is bound to nothing). The managed class is
// laid out sequentially, so the offsets are fixed.
struct ScriptingObjectFields
{
    int instanceID;
    void* cachedPtr;
};

const size_t kScriptingObjectInstanceIDOffset = sizeof(MonoObject);
const size_t kScriptingObjectCachedPtrOffset =
    sizeof(MonoObject) + offsetof(ScriptingObjectFields, cachedPtr);

inline ScriptingObjectFields& GetScriptingObjectFields(MonoObject* twin)
{
    return *reinterpret_cast<ScriptingObjectFields*>(reinterpret_cast<char*>(twin) +
                                                     kScriptingObjectInstanceIDOffset);
}

inline int GetScriptingObjectInstanceID(MonoObject* twin)
{
    return GetScriptingObjectFields(twin).instanceID;
}

inline void* GetCachedPtrFromScriptingWrapper(MonoObject* twin)
{
    return GetScriptingObjectFields(twin).cachedPtr;
}

// Binds a twin to its native object.
inline void SetScriptingObjectFields(MonoObject* twin, int instanceID, void* cachedPtr)
{
    ScriptingObjectFields& fields = GetScriptingObjectFields(twin);
    fields.instanceID = instanceID;
    fields.cachedPtr = cachedPtr;
}

// Whether the object is a managed engine object (carries the two fields): false without the
// engine's classes loaded.
bool IsManagedEngineObject(MonoObject* object);
// The instance ID a managed engine object carries; 0 for any other object.
int GetScriptingObjectInstanceIDIfEngineObject(MonoObject* object);

// The native object lets go of its twin: the script side then sees a destroyed object. The twin
// keeps its instance ID.
void ClearScriptingObjectNativePointer(MonoObject* twin);
