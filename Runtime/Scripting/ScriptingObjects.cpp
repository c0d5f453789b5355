/*
 * Unboxes managed booleans and runs parameterless constructors, passing what they throw to the
 * caller or to the log.
 */
#include "Runtime/Scripting/ScriptingObjects.h"

#include "Runtime/Scripting/ScriptingLog.h"
#include "Runtime/Scripting/ScriptingObjectLink.h"

#include <cstring>

namespace
{
MonoMethod* FindOwnParameterlessConstructor(MonoClass* klass)
{
    // Has to start as null: the runtime keeps its place in the method list here between calls.
    void* iterator = nullptr;
    while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
    {
        uint32_t implementationFlags = 0;
        const bool isStatic =
            (mono_method_get_flags(method, &implementationFlags) & MONO_METHOD_ATTR_STATIC) != 0;
        // Constructors of a class all share the name .ctor, so only the parameter count tells the
        // wanted one from its overloads.
        if (!isStatic && strcmp(mono_method_get_name(method), ".ctor") == 0 &&
            mono_signature_get_param_count(mono_method_signature(method)) == 0)
            return method;
    }
    return nullptr;
}
} // namespace

bool MonoObjectToBool(MonoObject* object)
{
    if (object == nullptr || mono_object_get_class(object) != mono_get_boolean_class())
        return false;
    // Unboxing gives the address of the value inside the box; reading it as a MonoBoolean relies
    // on the exact class test above.
    return *static_cast<MonoBoolean*>(mono_object_unbox(object)) != 0;
}

void mono_runtime_object_init_exception(MonoObject* object, MonoObject** exception)
{
    *exception = nullptr;
    MonoMethod* constructor = FindOwnParameterlessConstructor(mono_object_get_class(object));
    if (constructor != nullptr)
        mono_runtime_invoke(constructor, object, nullptr, exception);
}

void mono_runtime_object_init_log_exception(MonoObject* object)
{
    MonoObject* exception = nullptr;
    mono_runtime_object_init_exception(object, &exception);
    // An object that is no managed engine object has no ID field to read and is logged with
    // instance ID 0.
    if (exception != nullptr)
        LogException(reinterpret_cast<MonoException*>(exception),
                     GetScriptingObjectInstanceIDIfEngineObject(object), "");
}

void* ResolveMonoMethodPointer(MonoDomain*, MonoMethod*)
{
    return nullptr;
}
