#pragma once

// The fields of a managed VektuEngine.NavMeshPath, right after the object header: the address of
// the native path record it owns, then its cached corners.
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/NavMesh/NavMeshTypes.h"
#include "Runtime/Scripting/ScriptingExceptions.h"

#include <cstddef>

struct ScriptingNavMeshPathFields
{
    NavMeshPath* nativePath;
    MonoArray* cachedCorners;
};
static_assert(offsetof(ScriptingNavMeshPathFields, nativePath) == 0 &&
                  offsetof(ScriptingNavMeshPathFields, cachedCorners) == sizeof(void*),
              "a managed path holds its record's address, then its corner array");

inline ScriptingNavMeshPathFields& ScriptingNavMeshPathFieldsOf(MonoObject* path)
{
    return *reinterpret_cast<ScriptingNavMeshPathFields*>(reinterpret_cast<char*>(path) +
                                                          sizeof(MonoObject));
}

// The record of a managed path; raises the null-reference exception with the text for a null
// path and for one whose record is gone.
inline NavMeshPath& GetScriptingNavMeshPath(MonoObject* path, const char* text = "")
{
    NavMeshPath* record = path != nullptr ? ScriptingNavMeshPathFieldsOf(path).nativePath : nullptr;
    if (record == nullptr)
        RaiseNullException("%s", text);
    return *record;
}
