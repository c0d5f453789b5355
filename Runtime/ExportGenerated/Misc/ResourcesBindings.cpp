// Native side of VektuEngine.Resources: the search through every loaded object.
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Scripting.h"

namespace
{
MonoArray* Resources_CUSTOM_FindObjectsOfTypeAll(MonoReflectionType* type)
{
    return ScriptingFindObjectsOfType(type, kFindAnything);
}

VEKTU_ENGINE_REGISTRAR(Resources, FindObjectsOfTypeAll, Resources_CUSTOM_FindObjectsOfTypeAll)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_Resources_FindObjectsOfTypeAll,
};
} // namespace

VEKTU_BINDING_UNIT(kRegistrars);
