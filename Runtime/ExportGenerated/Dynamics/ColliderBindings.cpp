// Native side of VektuEngine.Collider.
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"

namespace
{
MonoObject* Collider_Get_Custom_PropAttachedRigidbody(Reference<Collider> self)
{
    return ObjectToScriptingObjectImpl(self.GetReference().GetRigidbody());
}

VEKTU_ENGINE_REGISTRAR(Collider, get_attachedRigidbody, Collider_Get_Custom_PropAttachedRigidbody)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_Collider_get_attachedRigidbody,
};
} // namespace

VEKTU_BINDING_UNIT(kRegistrars);
