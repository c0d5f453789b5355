// Native side of VektuEngine.Resources: the search through every loaded object and the
// unloading of unused assets.
#include "Runtime/Misc/UnloadUnusedAssetsOperation.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Scripting.h"

namespace
{
MonoArray* Resources_CUSTOM_FindObjectsOfTypeAll(MonoReflectionType* type)
{
    return ScriptingFindObjectsOfType(type, kFindAnything);
}

MonoObject* Resources_CUSTOM_UnloadUnusedAssets()
{
    return CreateScriptingAsyncOperation(UnloadUnusedAssetsOperation::UnloadUnusedAssets());
}

VEKTU_ENGINE_REGISTRAR(Resources, FindObjectsOfTypeAll, Resources_CUSTOM_FindObjectsOfTypeAll)
VEKTU_ENGINE_REGISTRAR(Resources, UnloadUnusedAssets, Resources_CUSTOM_UnloadUnusedAssets)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_Resources_FindObjectsOfTypeAll,
    Register_VektuEngine_Resources_UnloadUnusedAssets,
};
} // namespace

VEKTU_BINDING_UNIT(kRegistrars);
