/*
 * Answers questions about managed types, mostly by passing them straight to the runtime's metadata
 * calls; finding a list's backing array takes a chain of checks, any of which can end in null.
 */
#include "Runtime/Scripting/ScriptingReflection.h"

#include <cstring>

namespace
{
// The list's element storage, found by name: which field is declared first differs between class
// library versions.
const char kListBackingArrayField[] = "_items";

bool IsCorlibList(MonoClass* klass)
{
    // The image test keeps out a class of the same name from another assembly. In metadata names
    // the suffix `1 stands for one type parameter, so this matches the list of any element type.
    return mono_class_get_image(klass) == mono_get_corlib() &&
           strcmp(mono_class_get_namespace(klass), "System.Collections.Generic") == 0 &&
           strcmp(mono_class_get_name(klass), "List`1") == 0;
}
} // namespace

MonoClass* mono_reflection_type_get_class(MonoReflectionType* type)
{
    if (type == nullptr)
        return nullptr;
    return mono_class_from_mono_type(mono_reflection_type_get_type(type));
}

const char* GetNameFromScriptingType(MonoClass* klass)
{
    return mono_class_get_name(klass);
}

const char* GetNameSpaceFromScriptingType(MonoClass* klass)
{
    return mono_class_get_namespace(klass);
}

MonoClass* GetBaseClassFromScriptingClass(MonoClass* klass)
{
    return mono_class_get_parent(klass);
}

MonoClassField* GetMonoArrayFieldFromList(int typeCode, MonoType* type)
{
    if (typeCode != MONO_TYPE_GENERICINST || type == nullptr)
        return nullptr;
    MonoClass* klass = mono_class_from_mono_type(type);
    if (klass == nullptr || !IsCorlibList(klass))
        return nullptr;
    MonoClassField* field = mono_class_get_field_from_name(klass, kListBackingArrayField);
    // A field of the right name is not enough: it must also be a one-dimensional, zero-based
    // array, so that callers can treat its value as one.
    if (field == nullptr || mono_type_get_type(mono_field_get_type(field)) != MONO_TYPE_SZARRAY)
        return nullptr;
    return field;
}
