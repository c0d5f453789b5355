// Native side of VektuEngine.Skybox: its material, as a managed object or null; a material that
// does not resolve is stored as none.
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Shaders/Material.h"

namespace VEKTU_BINDING_UNIT_LOCAL
{
MonoObject* Skybox_Get_Custom_Prop_material(MonoObject* self)
{
    return ObjectToScriptingObjectImpl(Reference<Skybox>(self).GetReference().GetMaterial());
}

void Skybox_Set_Custom_Prop_material(MonoObject* self, MonoObject* value)
{
    Skybox& skybox = Reference<Skybox>(self).GetReference();
    skybox.SetMaterial(Reference<Vektu::Material>(value).GetPtr());
}

VEKTU_ENGINE_REGISTRAR(Skybox, get_material, Skybox_Get_Custom_Prop_material)
VEKTU_ENGINE_REGISTRAR(Skybox, set_material, Skybox_Set_Custom_Prop_material)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_Skybox_get_material,
    Register_VektuEngine_Skybox_set_material,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

VEKTU_BINDING_UNIT(kRegistrars);
