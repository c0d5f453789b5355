// Native side of VektuEngine.LODGroup: the reference point and size go through the group's own
// setters, which bring its entry of the level-of-detail manager up to date.
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Five entry points give managed code a LODGroup's reference point, size and level count. Self
// turns the managed object into a native reference, and the call then forwards to a single method
// of the group. The reference point, a Vector3f, travels through a pointer, while the size and
// count travel by value.
LODGroup& Self(MonoObject* self)
{
    return Reference<LODGroup>(self).GetReference();
}

void LODGroup_CUSTOM_INTERNAL_get_localReferencePoint(MonoObject* self, Vector3f* value)
{
    *value = Self(self).GetLocalReferencePoint();
}

void LODGroup_CUSTOM_INTERNAL_set_localReferencePoint(MonoObject* self, const Vector3f* value)
{
    Self(self).SetLocalReferencePoint(*value);
}

float LODGroup_Get_Custom_Prop_size(MonoObject* self)
{
    return Self(self).GetSize();
}

void LODGroup_Set_Custom_Prop_size(MonoObject* self, float value)
{
    // The value is passed on as it came: zero or a negative size is not filtered at this level.
    Self(self).SetSize(value);
}

// Read-only from managed code: no matching set_lodCount is registered below.
int LODGroup_Get_Custom_Prop_lodCount(MonoObject* self)
{
    return Self(self).GetLODCount();
}

VEKTU_ENGINE_REGISTRAR(LODGroup, INTERNAL_get_localReferencePoint,
                       LODGroup_CUSTOM_INTERNAL_get_localReferencePoint)
VEKTU_ENGINE_REGISTRAR(LODGroup, INTERNAL_set_localReferencePoint,
                       LODGroup_CUSTOM_INTERNAL_set_localReferencePoint)
VEKTU_ENGINE_REGISTRAR(LODGroup, get_size, LODGroup_Get_Custom_Prop_size)
VEKTU_ENGINE_REGISTRAR(LODGroup, set_size, LODGroup_Set_Custom_Prop_size)
VEKTU_ENGINE_REGISTRAR(LODGroup, get_lodCount, LODGroup_Get_Custom_Prop_lodCount)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_LODGroup_INTERNAL_get_localReferencePoint,
    Register_VektuEngine_LODGroup_INTERNAL_set_localReferencePoint,
    Register_VektuEngine_LODGroup_get_size,
    Register_VektuEngine_LODGroup_set_size,
    Register_VektuEngine_LODGroup_get_lodCount,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

VEKTU_BINDING_UNIT(kRegistrars);
