/*
 * Guards the native fields of managed objects by first checking that the object's class derives
 * from the engine's base class.
 */
#include "Runtime/Scripting/ScriptingObjectLink.h"

#include "Runtime/Mono/MonoManager.h"

bool IsManagedEngineObject(MonoObject* object)
{
    MonoManager* manager = GetMonoManagerPtr();
    MonoClass* engineObject =
        manager != nullptr ? manager->GetCommonClasses().engineObject : nullptr;
    // The object must not be null once the engine's classes are loaded, because its class is read
    // here.
    return engineObject != nullptr &&
           mono_class_is_subclass_of(mono_object_get_class(object), engineObject, false);
}

int GetScriptingObjectInstanceIDIfEngineObject(MonoObject* object)
{
    return IsManagedEngineObject(object) ? GetScriptingObjectInstanceID(object) : 0;
}

void ClearScriptingObjectNativePointer(MonoObject* twin)
{
    // Only managed engine objects carry the field.
    if (IsManagedEngineObject(twin))
        GetScriptingObjectFields(twin).cachedPtr = nullptr;
}
