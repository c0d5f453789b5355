// Native side of VektuEngine.Object as far as the twin pairing needs it: the null rule.
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Scripting.h"

namespace
{
MonoBoolean Object_CUSTOM_CompareBaseObjects(MonoObject* lhs, MonoObject* rhs)
{
    return CompareBaseObjects(lhs, rhs);
}

VEKTU_ENGINE_REGISTRAR(Object, CompareBaseObjects, Object_CUSTOM_CompareBaseObjects)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_Object_CompareBaseObjects,
};
} // namespace

VEKTU_BINDING_UNIT(kRegistrars);
