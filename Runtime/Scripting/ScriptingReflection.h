#pragma once

#include "Runtime/Mono/MonoIncludes.h"

// Queries on managed types that bindings and the script field transfer need.

// The runtime class of a managed System.Type object; null for null.
MonoClass* mono_reflection_type_get_class(MonoReflectionType* type);
inline MonoClass* GetScriptingClassFromScriptingTypeObject(MonoReflectionType* type)
{
    return mono_reflection_type_get_class(type);
}

const char* GetNameFromScriptingType(MonoClass* klass);
const char* GetNameSpaceFromScriptingType(MonoClass* klass);
// Null for a class without base (System.Object).
MonoClass* GetBaseClassFromScriptingClass(MonoClass* klass);

// The field that holds the backing array of a System.Collections.Generic.List<T> of the class
// library core, given the type's code (MONO_TYPE_GENERICINST for a list) and the type; null for
// every other type.
MonoClassField* GetMonoArrayFieldFromList(int typeCode, MonoType* type);
