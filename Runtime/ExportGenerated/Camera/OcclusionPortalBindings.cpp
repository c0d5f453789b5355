// Native side of VektuEngine.OcclusionPortal: the open state, which the portal writes into its
// gate of the scene's occlusion data when the data knows it.
#include "Runtime/Camera/OcclusionPortal.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"

namespace VEKTU_BINDING_UNIT_LOCAL
{
MonoBoolean OcclusionPortal_Get_Custom_Prop_open(MonoObject* self)
{
    return Reference<OcclusionPortal>(self).GetReference().GetIsOpen();
}

void OcclusionPortal_Set_Custom_Prop_open(MonoObject* self, MonoBoolean value)
{
    Reference<OcclusionPortal>(self).GetReference().SetIsOpen(value != 0);
}

VEKTU_ENGINE_REGISTRAR(OcclusionPortal, get_open, OcclusionPortal_Get_Custom_Prop_open)
VEKTU_ENGINE_REGISTRAR(OcclusionPortal, set_open, OcclusionPortal_Set_Custom_Prop_open)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_OcclusionPortal_get_open,
    Register_VektuEngine_OcclusionPortal_set_open,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

VEKTU_BINDING_UNIT(kRegistrars);
