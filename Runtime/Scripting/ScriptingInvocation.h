#pragma once

#include "Runtime/Mono/MonoIncludes.h"

#include <cstdint>

class Object;

// Native calls into managed code outside the script components' method tables. A call that
// throws never lets the exception reach native code: it is logged (against the calling object
// where there is one) and the call answers null. Main thread only.

// Invokes a static method; a thrown exception is logged, stored in *exception and the result
// is null.
MonoObject* CallStaticMonoMethod(MonoMethod* method, void** arguments, MonoObject** exception);
MonoObject* CallStaticMonoMethod(MonoMethod* method, void** arguments);
// The method found by class and method name in the engine namespaces first; a missing one is
// reported.
MonoObject* CallStaticMonoMethod(const char* className, const char* methodName, void** arguments,
                                 MonoObject** exception);
MonoObject* CallStaticMonoMethod(const char* className, const char* methodName, void** arguments);
// The static method of that name on the class; a missing one is reported.
MonoObject* CallStaticMonoMethod(MonoClass* klass, const char* methodName, void** arguments,
                                 MonoObject** exception);
MonoObject* CallStaticMonoMethod(MonoClass* klass, const char* methodName, void** arguments);

// Calls a method with no argument or one. An argument that does not fit the parameter as it is
// goes through the engine's reflection helper, which converts it as the class library's binder
// does; a method without parameters ignores the argument. Failures are logged against the
// context object (may be null); the managed result or null.
MonoObject* CallMethodChecked(MonoClass* klass, MonoObject* instance, MonoMethod* method,
                              MonoObject* argument, Object* contextObject);
// Where a converted argument is kept for the duration of one call.
union ScriptingArgumentStorage
{
    int32_t int32Value;
    float floatValue;
    double doubleValue;
};
// How a message argument is handed to a method's one parameter: the value's contents for a
// primitive or value type of the same kind, the value itself for a string, a class it derives
// from (interfaces not counted) or object. An int, float or double also converts to the other two
// (into storage; a float or double saturates into an int and NaN gives 0). *passed is what the
// runtime's invoke takes; false when the value fits none of these.
bool FitMessageArgument(MonoType* parameter, MonoObject* value, ScriptingArgumentStorage& storage,
                        void** passed);
// The instance method of that name on the instance's class or a base.
MonoObject* CallMethodChecked(MonoObject* instance, const char* methodName, MonoObject* argument,
                              Object* contextObject);

// Method searches from the class up through its bases; the first match or null.
MonoMethod* FindMethod(MonoClass* klass, const char* name, bool isStatic);
MonoMethod* FindMethodWithoutArgumentsByName(MonoClass* klass, const char* name);
MonoMethod* FindGetMethodSubstringEndsWith(MonoClass* klass, const char* suffix);

bool ScriptingMethodHasAttribute(MonoMethod* method, MonoClass* attributeClass);
// True for a class of the engine assembly that is no script behaviour: a native class's twin.
bool IsScriptingClassAWrapperClassForANativeClass(MonoClass* klass);
