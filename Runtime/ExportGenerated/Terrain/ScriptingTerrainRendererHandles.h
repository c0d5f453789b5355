#pragma once

// The script handles of the terrain's three renderers are no engine objects: each managed handle
// holds the address of the native object it owns right after the object header, null before its
// constructor ran and after its release.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TreeRenderer.h"

#include <cstdint>

// What a tree renderer handle owns: the renderer reads its terrain data's tree database by
// reference, so the data's reference is kept beside it to tell when the data is gone.
struct TreeRendererHandle
{
    TreeRendererHandle(TerrainData& data, const Vector3f& position, int lightmapIndex)
        : terrainData(&data)
        , renderer(data.GetTreeDatabase(), position, lightmapIndex)
    {
    }

    PPtr<TerrainData> terrainData;
    TreeRenderer renderer;
};

// VektuEngine.TreeRenderer.RenderArguments, field for field.
struct MonoRenderArguments
{
    MonoObject* camera;
    MonoArray* lights;
    float billboardDistance;
    float treeDistance;
    float crossFadeLength;
    int32_t maximumMeshTrees;
    int32_t layer;
};

template <class Native>
Native*& ScriptingHandleField(MonoObject* handle)
{
    return *reinterpret_cast<Native**>(reinterpret_cast<char*>(handle) + sizeof(MonoObject));
}

// The native object of a live handle; raises the null-object error for a null handle and for one
// already released.
template <class Native>
Native& ScriptingHandleTarget(MonoObject* handle)
{
    Native* native = handle != nullptr ? ScriptingHandleField<Native>(handle) : nullptr;
    if (native == nullptr)
        RaiseNullExceptionObject(handle);
    return *native;
}

// The native object of a handle for an optional argument: null for a null or released handle.
template <class Native>
Native* ScriptingHandleTargetOrNull(MonoObject* handle)
{
    return handle != nullptr ? ScriptingHandleField<Native>(handle) : nullptr;
}
