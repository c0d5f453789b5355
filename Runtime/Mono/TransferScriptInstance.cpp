/*
 * Answers the questions about managed classes and objects that arise while script fields are
 * transferred: how a reference's type name reads, which classes are stored in place, and how
 * references become instance IDs and back. The functions keep no state of their own and lean on
 * the Mono embedding API and the script manager.
 */
#include "Runtime/Mono/TransferScriptInstance.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingObjectLink.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstdio>
#include <string>

// Of the 128 bytes, 6 go to "PPtr<$", 1 to ">" and 1 to the terminator, so a class name of up to
// 120 characters fits whole; snprintf cuts a longer one and still terminates it.
void CalculateMonoPPtrTypeString(char* buffer, MonoClass* klass)
{
    const char* name = klass != nullptr ? mono_class_get_name(klass) : "";
    snprintf(buffer, kMonoPPtrTypeNameSize, "PPtr<$%s>", name);
}

bool CalculateTransferPrivateVariables(MonoClass* klass, const CommonScriptingClasses& classes)
{
    if (klass == nullptr || classes.serializePrivateVariables == nullptr)
        return false;
    MonoCustomAttrInfo* attributes = mono_custom_attrs_from_class(klass);
    if (attributes == nullptr)
        return false;
    const bool found =
        mono_custom_attrs_has_attr(attributes, classes.serializePrivateVariables) != 0;
    mono_custom_attrs_free(attributes);
    return found;
}

bool IsEmbeddableScriptClass(MonoClass* klass)
{
    if ((mono_class_get_flags(klass) & MONO_TYPE_ATTR_SERIALIZABLE) == 0)
        return false;
    MonoImage* image = mono_class_get_image(klass);
    if (image == mono_get_corlib())
        return false;
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr && manager->GetAssemblyIndexFromImage(image) != -1;
}

MonoObject* CreateScriptObjectWithConstructor(MonoClass* klass)
{
    MonoObject* object = mono_object_new(mono_domain_get(), klass);
    if (object != nullptr)
        mono_runtime_object_init_log_exception(object);
    return object;
}

MonoObject* GetScriptFieldObject(MonoObject* instance, MonoClassField* field)
{
    // The field must be of a reference type: Mono then writes one object pointer here, while a
    // value type would have its raw bytes copied over the pointer.
    MonoObject* value = nullptr;
    mono_field_get_value(instance, field, &value);
    return value;
}

void SetScriptFieldObject(MonoObject* instance, MonoClassField* field, MonoObject* value)
{
    // For a reference field Mono takes the object pointer itself, not its address as the getter
    // does.
    mono_field_set_value(instance, field, value);
}

MonoObject* ScriptReferenceFromInstanceID(int instanceID, MonoClass* klass, bool onLoadingThread)
{
    if (instanceID == 0)
        return nullptr;
    MonoObject* twin =
        TransferPPtrToMonoObject(instanceID, klass, -1, nullptr, nullptr, onLoadingThread);
    // The ID may lead to an object of an unrelated class, which must not reach a field of this
    // type; false leaves interfaces out of the test.
    if (twin == nullptr || !mono_class_is_subclass_of(mono_object_get_class(twin), klass, false))
        return nullptr;
    return twin;
}

int InstanceIDOfScriptReference(MonoObject* object)
{
    return object != nullptr ? GetScriptingObjectInstanceIDIfEngineObject(object) : 0;
}

void LogUnsupportedEnum(const char* fieldName, const char* file, int line)
{
    DebugStringToFile(std::string("Unsupported enum type: ") + fieldName, 0, file, line, kError);
}

int GetEnumBaseTypeCode(MonoClass* enumClass)
{
    MonoType* base = mono_class_enum_basetype(enumClass);
    return base != nullptr ? mono_type_get_type(base) : MONO_TYPE_END;
}
