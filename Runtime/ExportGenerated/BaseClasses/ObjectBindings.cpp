// Native side of VektuEngine.Object: the null rule, names and hide flags, the text form,
// cloning, destruction and the searches by type.
#include "Runtime/GameCode/CloneObject.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Gives scripts the operations that engine objects have in common. How a call treats a missing
// object depends on how it reads the handle: names, hide flags and cloning ask for a reference and
// so need a live object, while the text form, immediate destruction and the keep-on-load mark ask
// for a pointer and accept null. Comparison and delayed destruction work without resolving the
// handle here at all. The searches take a type and differ only in the mode they pass.
MonoBoolean Object_CUSTOM_CompareBaseObjects(MonoObject* lhs, MonoObject* rhs)
{
    return CompareBaseObjects(lhs, rhs);
}

MonoString* Object_Get_Custom_PropName(MonoObject* self)
{
    return CreateScriptingString(Reference<Object>(self).GetReference().GetName());
}

void Object_Set_Custom_PropName(MonoObject* self, MonoString* value)
{
    // Resolved before the name is converted, so that no string is alive if this raises.
    Object& object = Reference<Object>(self).GetReference();
    object.SetName(ScriptingStringToCpp(value).c_str());
}

int Object_Get_Custom_PropHideFlags(MonoObject* self)
{
    // Only the bits inside the mask are shown to scripts; others stored in the same value are cut
    // off.
    return Reference<Object>(self).GetReference().GetHideFlags() & Object::kHideFlagsMask;
}

void Object_Set_Custom_PropHideFlags(MonoObject* self, int value)
{
    // The value is passed on whole, without the getter's mask. Reading the property afterwards
    // shows only those of its bits that lie inside the mask.
    Reference<Object>(self).GetReference().SetHideFlags(value);
}

MonoString* Object_CUSTOM_ToString(MonoObject* self)
{
    // The pointer is null for a destroyed object and is passed on like that, so the text for a
    // missing object is chosen by VektuObjectToString and no exception is raised here.
    return CreateScriptingString(VektuObjectToString(Reference<Object>(self).GetPtr()));
}

MonoObject* Object_CUSTOM_Internal_CloneSingle(MonoObject* data)
{
    // A reference is required because there is nothing to copy without a live source.
    return ObjectToScriptingObjectImpl(CloneObject(Reference<Object>(data).GetReference()));
}

MonoObject* Object_CUSTOM_INTERNAL_CALL_Internal_InstantiateSingle(MonoObject* data,
                                                                   const Vector3f* position,
                                                                   const Quaternionf* rotation)
{
    Object& source = Reference<Object>(data).GetReference();
    // Position and rotation arrive as addresses of the caller's values and are dereferenced
    // without a test, so both pointers must be valid.
    return ObjectToScriptingObjectImpl(InstantiateObject(source, *position, *rotation));
}

// No resolving: a handle whose object is gone names nothing to destroy.
void Object_CUSTOM_Destroy(MonoObject* obj, float delay)
{
    // Only the instance ID is handed over, with 0 standing for a null argument. Even then the call
    // goes ahead, and the delay travels with the ID.
    DestroyObjectFromScripting(obj != nullptr ? GetScriptingObjectInstanceID(obj) : 0, delay);
}

void Object_CUSTOM_DestroyObject(MonoObject* obj, float delay)
{
    // A second script name for Destroy. Forwarding keeps the two the same when one is changed.
    Object_CUSTOM_Destroy(obj, delay);
}

void Object_CUSTOM_DestroyImmediate(MonoObject* obj, MonoBoolean allowDestroyingAssets)
{
    // Unlike Destroy, this needs the native object itself, at once. A null or destroyed handle
    // yields a null pointer and the call does nothing.
    if (Object* object = Reference<Object>(obj).GetPtr())
        DestroyObjectFromScriptingImmediate(object, allowDestroyingAssets != 0);
}

void Object_CUSTOM_DontDestroyOnLoad(MonoObject* target)
{
    // Here too a missing object is passed over quietly, since there is nothing left to keep.
    if (Object* object = Reference<Object>(target).GetPtr())
        DontDestroyOnLoad(*object);
}

MonoArray* Object_CUSTOM_FindObjectsOfType(MonoReflectionType* type)
{
    return ScriptingFindObjectsOfType(type, kFindActiveSceneObjects);
}

MonoArray* Object_CUSTOM_FindSceneObjectsOfType(MonoReflectionType* type)
{
    // The same mode as in FindObjectsOfType, so the two names run the same search. A change to one
    // has to be repeated in the other if they are to stay alike.
    return ScriptingFindObjectsOfType(type, kFindActiveSceneObjects);
}

MonoArray* Object_CUSTOM_FindObjectsOfTypeIncludingAssets(MonoReflectionType* type)
{
    // Differs from the two searches above only in the mode, which selects assets.
    return ScriptingFindObjectsOfType(type, kFindAssets);
}

VEKTU_ENGINE_REGISTRAR(Object, CompareBaseObjects, Object_CUSTOM_CompareBaseObjects)
VEKTU_ENGINE_REGISTRAR(Object, get_name, Object_Get_Custom_PropName)
VEKTU_ENGINE_REGISTRAR(Object, set_name, Object_Set_Custom_PropName)
VEKTU_ENGINE_REGISTRAR(Object, get_hideFlags, Object_Get_Custom_PropHideFlags)
VEKTU_ENGINE_REGISTRAR(Object, set_hideFlags, Object_Set_Custom_PropHideFlags)
VEKTU_ENGINE_REGISTRAR(Object, ToString, Object_CUSTOM_ToString)
VEKTU_ENGINE_REGISTRAR(Object, Internal_CloneSingle, Object_CUSTOM_Internal_CloneSingle)
VEKTU_ENGINE_REGISTRAR(Object, INTERNAL_CALL_Internal_InstantiateSingle,
                       Object_CUSTOM_INTERNAL_CALL_Internal_InstantiateSingle)
VEKTU_ENGINE_REGISTRAR(Object, Destroy, Object_CUSTOM_Destroy)
VEKTU_ENGINE_REGISTRAR(Object, DestroyObject, Object_CUSTOM_DestroyObject)
VEKTU_ENGINE_REGISTRAR(Object, DestroyImmediate, Object_CUSTOM_DestroyImmediate)
VEKTU_ENGINE_REGISTRAR(Object, DontDestroyOnLoad, Object_CUSTOM_DontDestroyOnLoad)
VEKTU_ENGINE_REGISTRAR(Object, FindObjectsOfType, Object_CUSTOM_FindObjectsOfType)
VEKTU_ENGINE_REGISTRAR(Object, FindSceneObjectsOfType, Object_CUSTOM_FindSceneObjectsOfType)
VEKTU_ENGINE_REGISTRAR(Object, FindObjectsOfTypeIncludingAssets,
                       Object_CUSTOM_FindObjectsOfTypeIncludingAssets)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_Object_CompareBaseObjects,
    Register_VektuEngine_Object_get_name,
    Register_VektuEngine_Object_set_name,
    Register_VektuEngine_Object_get_hideFlags,
    Register_VektuEngine_Object_set_hideFlags,
    Register_VektuEngine_Object_ToString,
    Register_VektuEngine_Object_Internal_CloneSingle,
    Register_VektuEngine_Object_INTERNAL_CALL_Internal_InstantiateSingle,
    Register_VektuEngine_Object_Destroy,
    Register_VektuEngine_Object_DestroyObject,
    Register_VektuEngine_Object_DestroyImmediate,
    Register_VektuEngine_Object_DontDestroyOnLoad,
    Register_VektuEngine_Object_FindObjectsOfType,
    Register_VektuEngine_Object_FindSceneObjectsOfType,
    Register_VektuEngine_Object_FindObjectsOfTypeIncludingAssets,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Hands over the table. A new call on Object needs its function, a registrar line and a table
// entry before this point.
VEKTU_BINDING_UNIT(kRegistrars);
