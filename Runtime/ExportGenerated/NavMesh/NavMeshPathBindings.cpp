// Native side of VektuEngine.NavMeshPath: each managed path owns one native record from its
// constructor to its finaliser. The finaliser runs on the collector's thread, so the record lives
// under a lasting label, whose allocator may be called from any thread.
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/ExportGenerated/NavMesh/ScriptingNavMeshPath.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingArrays.h"

#include <iterator>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Corners of a path of up to 163 polygons fit a buffer on the stack.
const int kStackCornerCapacity = 165;

void NavMeshPath_CUSTOM_NavMeshPath(MonoObject* self)
{
    ScriptingNavMeshPathFields& fields = ScriptingNavMeshPathFieldsOf(self);
    // Allocated under the same label that NavMeshPath_CUSTOM_DestroyNavMeshPath deletes with; the
    // two must change together.
    fields.nativePath = VEKTU_NEW(NavMeshPath, kMemNavigation)();
    fields.cachedCorners = nullptr;
}

void NavMeshPath_CUSTOM_DestroyNavMeshPath(MonoObject* self)
{
    // A reference to the field itself, so that clearing it below changes the managed object and
    // not a local copy.
    NavMeshPath*& record = ScriptingNavMeshPathFieldsOf(self).nativePath;
    VEKTU_DELETE(record, kMemNavigation);
    // From here on GetScriptingNavMeshPath raises a null reference for this path instead of
    // handing out a freed record.
    record = nullptr;
}

int NavMeshPath_Get_Custom_PropStatus(MonoObject* self)
{
    return GetScriptingNavMeshPath(self).pathStatus;
}

// The caller's buffer is gone soon after this returns, so the array has to hold its own elements.
MonoArray* Vector3Array(const Vector3f* corners, int count)
{
    return CreateScriptingArray(corners, size_t(count),
                                GetMonoManager().GetCommonClasses().vector3);
}

MonoArray* NavMeshPath_CUSTOM_CalculateCornersInternal(MonoObject* self)
{
    const NavMeshPath& path = GetScriptingNavMeshPath(self);
    const NavMesh* mesh = GetLevelNavMesh();
    // Without a mesh or polygons the script gets an empty array, not null.
    if (mesh == nullptr || path.pathPolygonCount <= 0)
        return Vector3Array(nullptr, 0);
    // Two more corners than polygons: 163 polygons need 165 and still use the stack, 164 need 166
    // and go to the heap.
    const int capacity = path.pathPolygonCount + 2;
    if (capacity <= kStackCornerCapacity)
    {
        alignas(16) Vector3f corners[kStackCornerCapacity];
        return Vector3Array(corners, mesh->CalculatePathCorners(path, corners, capacity));
    }
    Vector3f* corners = static_cast<Vector3f*>(
        VEKTU_MALLOC_ALIGNED(kMemNavigationTemp, sizeof(Vector3f) * size_t(capacity), 16));
    if (corners == nullptr)
        return Vector3Array(nullptr, 0);
    // The array is filled from the buffer, so it is built before the buffer is freed.
    MonoArray* array = Vector3Array(corners, mesh->CalculatePathCorners(path, corners, capacity));
    VEKTU_FREE(kMemNavigationTemp, corners);
    return array;
}

// Written out by hand because .ctor cannot form part of a C++ function name.
void Register_VektuEngine_NavMeshPath__ctor()
{
    RegisterInternalCall("VektuEngine.NavMeshPath::.ctor", NavMeshPath_CUSTOM_NavMeshPath);
}
VEKTU_ENGINE_REGISTRAR(NavMeshPath, DestroyNavMeshPath, NavMeshPath_CUSTOM_DestroyNavMeshPath)
VEKTU_ENGINE_REGISTRAR(NavMeshPath, get_status, NavMeshPath_Get_Custom_PropStatus)
VEKTU_ENGINE_REGISTRAR(NavMeshPath, CalculateCornersInternal,
                       NavMeshPath_CUSTOM_CalculateCornersInternal)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_NavMeshPath__ctor,
    Register_VektuEngine_NavMeshPath_DestroyNavMeshPath,
    Register_VektuEngine_NavMeshPath_get_status,
    Register_VektuEngine_NavMeshPath_CalculateCornersInternal,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Only the registrars listed in kRegistrars are handed over, so a new call needs its entry there
// too.
VEKTU_BINDING_UNIT(kRegistrars);
