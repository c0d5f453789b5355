// Native side of VektuEngine.ScriptableObject: script data objects made by scripts.
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Makes script data objects in three ways: from a managed constructor, from a class name and from
// a type. The constructor call receives a managed object that already exists and gives it its
// native side, so it returns nothing; the other two return the new managed object.
void ScriptableObject_CUSTOM_ScriptableObject(MonoObject* self)
{
    CreateEngineScriptableObject(self);
}

void ScriptableObject_CUSTOM_INTERNAL_CALL_SetDirty(MonoObject* self)
{
    // Resolving is all that happens: the reference is dropped, and what remains is the check made
    // on the way.
    Reference<MonoBehaviour>(self).GetReference();
}

MonoObject* ScriptableObject_CUSTOM_CreateInstance(MonoString* className)
{
    return CreateScriptableObject(ScriptingStringToCpp(className));
}

MonoObject* ScriptableObject_CUSTOM_CreateInstanceFromType(MonoReflectionType* type)
{
    return CreateScriptableObjectWithType(type);
}

void Register_VektuEngine_ScriptableObject_ctor()
{
    // Registered by hand, since ".ctor" cannot become part of a function name as the registrar
    // macro requires.
    RegisterInternalCall("VektuEngine.ScriptableObject::.ctor",
                         ScriptableObject_CUSTOM_ScriptableObject);
}
VEKTU_ENGINE_REGISTRAR(ScriptableObject, INTERNAL_CALL_SetDirty,
                       ScriptableObject_CUSTOM_INTERNAL_CALL_SetDirty)
VEKTU_ENGINE_REGISTRAR(ScriptableObject, CreateInstance, ScriptableObject_CUSTOM_CreateInstance)
VEKTU_ENGINE_REGISTRAR(ScriptableObject, CreateInstanceFromType,
                       ScriptableObject_CUSTOM_CreateInstanceFromType)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_ScriptableObject_ctor,
    Register_VektuEngine_ScriptableObject_INTERNAL_CALL_SetDirty,
    Register_VektuEngine_ScriptableObject_CreateInstance,
    Register_VektuEngine_ScriptableObject_CreateInstanceFromType,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

VEKTU_BINDING_UNIT(kRegistrars);
