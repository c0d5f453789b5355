#pragma once

#include "Runtime/Mono/MonoIncludes.h"

// Helpers on managed objects that bindings share.

// True for a boxed System.Boolean whose value is not zero; false for null and any other object.
bool MonoObjectToBool(MonoObject* object);

// Runs the parameterless constructor the object's own class declares (base classes are not
// searched); without one nothing runs. *exception receives what the constructor threw, or null.
void mono_runtime_object_init_exception(MonoObject* object, MonoObject** exception);

// The same, logging what the constructor threw against the object it ran on.
void mono_runtime_object_init_log_exception(MonoObject* object);

// The compiled code of a method for calling it without the runtime's invoke. The runtime has no
// fast-call mode any more, so this is always null and callers take the runtime's invoke.
void* ResolveMonoMethodPointer(MonoDomain* domain, MonoMethod* method);

// The class of a live script object, read as the runtime's own inline accessor reads it: an
// object begins with its vtable, and a vtable with its class. The exported accessor enters and
// leaves the collector's unsafe region on every call, which searches over many objects felt.
inline MonoClass* ScriptingObjectClass(MonoObject* object)
{
    return **reinterpret_cast<MonoClass***>(object);
}
