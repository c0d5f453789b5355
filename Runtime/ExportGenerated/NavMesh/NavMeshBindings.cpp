// Native side of VektuEngine.OffMeshLink, the static queries of VektuEngine.NavMesh and the link
// look-up of VektuEngine.OffMeshLinkData. The static queries run on the mesh the level's settings
// name at the time of the call; without one, and for points or distances that are not numbers,
// they answer false with the miss records scripts rely on.
#include "External/Walkmesh/NavMeshQueryFilter.h"
#include "Runtime/ExportGenerated/NavMesh/ScriptingNavMeshPath.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshLayers.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/NavMesh/OffMeshLink.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingStrings.h"

#include <cmath>
#include <iterator>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// The link natives resolve self first, so a link that is gone raises the null-object error instead
// of reading as inactive.
MonoBoolean OffMeshLink_Get_Custom_PropActivated(Reference<OffMeshLink> self)
{
    return self.GetReference().GetActivated();
}

void OffMeshLink_Set_Custom_PropActivated(Reference<OffMeshLink> self, MonoBoolean value)
{
    // Any non-zero byte from the script counts as true.
    self.GetReference().SetActivated(value != 0);
}

// Has no matching setter: scripts can see whether a link is occupied but cannot change it through
// these natives.
MonoBoolean OffMeshLink_Get_Custom_PropOccupied(Reference<OffMeshLink> self)
{
    return self.GetReference().GetOccupied();
}

float OffMeshLink_Get_Custom_PropCostOverride(Reference<OffMeshLink> self)
{
    return self.GetReference().GetCostOverride();
}

void OffMeshLink_Set_Custom_PropCostOverride(Reference<OffMeshLink> self, float value)
{
    // The value is passed on without a range or number check on this side.
    self.GetReference().SetCostOverride(value);
}

// The asset for a query whose inputs are numbers; null otherwise.
NavMesh* MeshForQuery(std::initializer_list<Vector3f> points, float distance = 0)
{
    // One coordinate that is NaN or infinite is enough to refuse the whole query.
    for (const Vector3f& point : points)
        if (!IsFinite(point))
            return nullptr;
    // Only NaN is refused as a distance, so an infinite one passes and can ask for an unlimited
    // search. The default of 0 always passes, for queries that have no distance. The mesh is
    // looked up afresh on each call, so callers must not keep it.
    return std::isnan(distance) ? nullptr : GetLevelNavMesh();
}

// Fills every field set for a miss, so a script that ignores the false result does not read
// leftovers from an earlier query.
void WriteMiss(NavMeshHit* hit, const Vector3f& position, float distance)
{
    hit->hit = 0;
    hit->position = position;
    hit->normal = Vector3f::zero;
    hit->distance = distance;
}

MonoBoolean NavMesh_CUSTOM_INTERNAL_CALL_Raycast(const Vector3f* start, const Vector3f* end,
                                                 NavMeshHit* hit, int mask)
{
    NavMesh* mesh = MeshForQuery({*start, *end});
    if (mesh == nullptr)
    {
        // Reads like a ray that ran its full length: from (0, 0, 0) to (3, 0, 4) the position is
        // the end point and the distance 5.
        WriteMiss(hit, *end, Magnitude(*end - *start));
        return false;
    }
    // The script's mask becomes the include flags of a filter built for this one call.
    return mesh->Raycast(*start, *end, hit, wmQueryFilter::createFilterForIncludeFlags(mask));
}

MonoBoolean NavMesh_CUSTOM_INTERNAL_CALL_CalculatePathInternal(const Vector3f* start,
                                                               const Vector3f* end, int mask,
                                                               MonoObject* path)
{
    // Resolved before the mesh is looked up, so a bad path object is noticed even when the level
    // has no mesh.
    NavMeshPath& record = GetScriptingNavMeshPath(path);
    NavMesh* mesh = MeshForQuery({*start, *end});
    // Without a mesh the second half is not evaluated, so nothing is calculated into the record.
    // With one, only a result above zero counts as success.
    return mesh != nullptr &&
           mesh->CalculatePolygonPath(
               *start, *end, wmQueryFilter::createFilterForIncludeFlags(mask), &record) > 0;
}

MonoBoolean NavMesh_CUSTOM_INTERNAL_CALL_FindClosestEdge(const Vector3f* position, NavMeshHit* hit,
                                                         int mask)
{
    NavMesh* mesh = MeshForQuery({*position});
    if (mesh == nullptr)
    {
        // Infinity in both fields, unlike the Raycast miss: a script testing the distance against
        // a finite limit sees the edge as out of reach.
        WriteMiss(hit, Vector3f::infinityVec, Vector3f::infinity);
        return false;
    }
    return mesh->DistanceToEdge(*position, hit, wmQueryFilter::createFilterForIncludeFlags(mask));
}

MonoBoolean NavMesh_CUSTOM_INTERNAL_CALL_SamplePosition(const Vector3f* position, NavMeshHit* hit,
                                                        float maxDistance, int mask)
{
    // The distance is checked together with the point, so a NaN limit ends in the same miss as a
    // missing mesh.
    NavMesh* mesh = MeshForQuery({*position}, maxDistance);
    if (mesh == nullptr)
    {
        WriteMiss(hit, Vector3f::infinityVec, Vector3f::infinity);
        return false;
    }
    return mesh->SamplePosition(*position, hit, wmQueryFilter::createFilterForIncludeFlags(mask),
                                maxDistance);
}

void NavMesh_CUSTOM_SetLayerCost(int layer, float cost)
{
    // Without the layers manager the cost is dropped silently. The cast turns a negative layer
    // into a large index.
    if (NavMeshLayers* layers = GetNavMeshLayersPtr())
        layers->SetLayerCost(unsigned(layer), cost);
}

float NavMesh_CUSTOM_GetLayerCost(int layer)
{
    if (NavMeshLayers* layers = GetNavMeshLayersPtr())
        return layers->GetLayerCost(unsigned(layer));
    // Without the manager the global cost table answers instead. The range test must come first,
    // as it guards the index: -1 becomes 4294967295, fails the test and gives 0, as does
    // kLayerCount itself.
    return unsigned(layer) < unsigned(NavMeshLayers::kLayerCount) ? GetGlobalLayerCost(layer) : 0;
}

int NavMesh_CUSTOM_GetNavMeshLayerFromName(MonoString* name)
{
    NavMeshLayers* layers = GetNavMeshLayersPtr();
    // Without the manager the answer is -1 and the name is not converted at all.
    return layers != nullptr ? layers->GetNavMeshLayerFromName(ScriptingStringToCpp(name)) : -1;
}

MonoObject* OffMeshLinkData_CUSTOM_GetOffMeshLinkInternal(int instanceID)
{
    // An ID of 0 stands for no link and is not looked up.
    Object* object = instanceID != 0 ? Object::IDToPointer(instanceID) : nullptr;
    // Any instance ID can be passed in, so the type is tested before the object is returned: the
    // ID of some other kind of object gives null, not a wrongly typed reference.
    if (object == nullptr || !object->IsDerivedFrom(ClassID(OffMeshLink)))
        return nullptr;
    return ObjectToScriptingObjectImpl(object);
}

// Three script classes share this one table; the first macro argument decides which class a native
// belongs to.
VEKTU_ENGINE_REGISTRAR(OffMeshLink, get_activated, OffMeshLink_Get_Custom_PropActivated)
VEKTU_ENGINE_REGISTRAR(OffMeshLink, set_activated, OffMeshLink_Set_Custom_PropActivated)
VEKTU_ENGINE_REGISTRAR(OffMeshLink, get_occupied, OffMeshLink_Get_Custom_PropOccupied)
VEKTU_ENGINE_REGISTRAR(OffMeshLink, get_costOverride, OffMeshLink_Get_Custom_PropCostOverride)
VEKTU_ENGINE_REGISTRAR(OffMeshLink, set_costOverride, OffMeshLink_Set_Custom_PropCostOverride)
VEKTU_ENGINE_REGISTRAR(NavMesh, INTERNAL_CALL_Raycast, NavMesh_CUSTOM_INTERNAL_CALL_Raycast)
VEKTU_ENGINE_REGISTRAR(NavMesh, INTERNAL_CALL_CalculatePathInternal,
                       NavMesh_CUSTOM_INTERNAL_CALL_CalculatePathInternal)
VEKTU_ENGINE_REGISTRAR(NavMesh, INTERNAL_CALL_FindClosestEdge,
                       NavMesh_CUSTOM_INTERNAL_CALL_FindClosestEdge)
VEKTU_ENGINE_REGISTRAR(NavMesh, INTERNAL_CALL_SamplePosition,
                       NavMesh_CUSTOM_INTERNAL_CALL_SamplePosition)
VEKTU_ENGINE_REGISTRAR(NavMesh, SetLayerCost, NavMesh_CUSTOM_SetLayerCost)
VEKTU_ENGINE_REGISTRAR(NavMesh, GetLayerCost, NavMesh_CUSTOM_GetLayerCost)
VEKTU_ENGINE_REGISTRAR(NavMesh, GetNavMeshLayerFromName, NavMesh_CUSTOM_GetNavMeshLayerFromName)
VEKTU_ENGINE_REGISTRAR(OffMeshLinkData, GetOffMeshLinkInternal,
                       OffMeshLinkData_CUSTOM_GetOffMeshLinkInternal)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_OffMeshLink_get_activated,
    Register_VektuEngine_OffMeshLink_set_activated,
    Register_VektuEngine_OffMeshLink_get_occupied,
    Register_VektuEngine_OffMeshLink_get_costOverride,
    Register_VektuEngine_OffMeshLink_set_costOverride,
    Register_VektuEngine_NavMesh_INTERNAL_CALL_Raycast,
    Register_VektuEngine_NavMesh_INTERNAL_CALL_CalculatePathInternal,
    Register_VektuEngine_NavMesh_INTERNAL_CALL_FindClosestEdge,
    Register_VektuEngine_NavMesh_INTERNAL_CALL_SamplePosition,
    Register_VektuEngine_NavMesh_SetLayerCost,
    Register_VektuEngine_NavMesh_GetLayerCost,
    Register_VektuEngine_NavMesh_GetNavMeshLayerFromName,
    Register_VektuEngine_OffMeshLinkData_GetOffMeshLinkInternal,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

VEKTU_BINDING_UNIT(kRegistrars);
