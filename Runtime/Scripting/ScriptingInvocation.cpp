/*
 * Calls managed methods from native code and finds methods by name. Each invocation ends in
 * InvokeLoggingException, which logs a managed exception and returns null, so none unwinds through
 * the native callers. The static calls resolve a method and pass their arguments on as given.
 * CallMethodChecked first checks the instance, the class and the parameter count, then lets
 * FitArgument decide how the argument is handed over, and falls back to managed reflection helpers
 * when it does not fit directly. FitMessageArgument offers the same fitting with looser rules to
 * callers that invoke by themselves.
 */
#include "Runtime/Scripting/ScriptingInvocation.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/ScriptingLog.h"
#include "Runtime/Scripting/ScriptingObjectLink.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace
{
bool IsStatic(MonoMethod* method)
{
    uint32_t implementationFlags = 0;
    return (mono_method_get_flags(method, &implementationFlags) & MONO_METHOD_ATTR_STATIC) != 0;
}

int ParameterCount(MonoMethod* method)
{
    return static_cast<int>(mono_signature_get_param_count(mono_method_signature(method)));
}

int ContextInstanceID(Object* contextObject)
{
    return contextObject != nullptr ? contextObject->GetInstanceID() : 0;
}

void LogCallError(const std::string& message, Object* contextObject)
{
    DebugStringToFile(message, 0, __FILE__, __LINE__, kError, ContextInstanceID(contextObject));
}

std::string Format(const char* format, const char* a, const char* b = "")
{
    // Longer text is clipped to 1023 characters by snprintf, so long method or class names shorten
    // the message and cannot overrun the buffer.
    char text[1024];
    snprintf(text, sizeof(text), format, a, b);
    return text;
}

MonoObject* InvokeLoggingException(MonoMethod* method, MonoObject* instance, void** arguments,
                                   MonoObject** exception, int instanceID)
{
    *exception = nullptr;
    // Passing the exception slot makes the runtime store a thrown exception there instead of
    // unwinding through this frame. A null result is ambiguous, since a void method and a method
    // returning null give it too; only the slot tells a failure apart.
    MonoObject* result = mono_runtime_invoke(method, instance, arguments, exception);
    if (*exception == nullptr)
        return result;
    LogException(reinterpret_cast<MonoException*>(*exception), instanceID, "");
    return nullptr;
}

bool IsPrimitive(MonoType* type)
{
    const int code = mono_type_get_type(type);
    // Relies on the element type codes running without a gap from boolean over char and the sized
    // integers to double. String comes right after double and falls outside, as do the
    // native-sized integers.
    return code >= MONO_TYPE_BOOLEAN && code <= MONO_TYPE_R8;
}

MonoClass* TypeClass(MonoObject* object)
{
    return mono_object_get_class(object);
}

int ValueTypeCode(MonoObject* value)
{
    // A boxed enum reports the value type code here, not that of its underlying integer, so it
    // does not pass for an int.
    return mono_type_get_type(mono_class_get_type(TypeClass(value)));
}

// Saturating: NaN gives 0, values beyond the range its nearest end.
int32_t SaturateToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    // The ends are tested before the cast because converting an out-of-range double to an integer
    // is undefined in C++. Both limits are exact as doubles. Inside the range the cast drops the
    // fraction: 2.9 gives 2 and -2.9 gives -2.
    if (value >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

double NumberOf(MonoObject* value, int code)
{
    void* contents = mono_object_unbox(value);
    switch (code)
    {
    case MONO_TYPE_I4:
        return *static_cast<int32_t*>(contents);
    case MONO_TYPE_R4:
        return *static_cast<float*>(contents);
    default:
        return *static_cast<double*>(contents);
    }
}

// The conversions between int, float and double a message argument may take.
bool ConvertNumber(int parameterCode, MonoObject* value, ScriptingArgumentStorage& storage,
                   void** passed)
{
    const int code = ValueTypeCode(value);
    const bool number = code == MONO_TYPE_I4 || code == MONO_TYPE_R4 || code == MONO_TYPE_R8;
    if (!number || code == parameterCode)
        return false;
    // Double serves as the common intermediate because it holds every int32 and float exactly;
    // precision can be lost only in the final step to float.
    const double contents = NumberOf(value, code);
    switch (parameterCode)
    {
    case MONO_TYPE_I4:
        if (code == MONO_TYPE_I4)
            return false;
        // The converted number lives in the caller's storage, since the runtime is given a pointer
        // to it. The storage must therefore outlive the invocation.
        storage.int32Value = SaturateToInt32(contents);
        *passed = &storage.int32Value;
        return true;
    case MONO_TYPE_R4:
        storage.floatValue = static_cast<float>(contents);
        *passed = &storage.floatValue;
        return true;
    case MONO_TYPE_R8:
        storage.doubleValue = contents;
        *passed = &storage.doubleValue;
        return true;
    default:
        return false;
    }
}

// Whether the argument can be handed to the parameter, and how: by its contents for primitives
// and value types, as it is otherwise. Under the message rules numbers convert and a class
// parameter does not accept an interface.
bool FitArgument(MonoType* parameter, MonoObject* argument, bool messageRules,
                 ScriptingArgumentStorage& storage, void** passed)
{
    MonoClass* argumentClass = TypeClass(argument);
    MonoClass* parameterClass = mono_class_from_mono_type(parameter);
    const int code = mono_type_get_type(parameter);
    *passed = argument;
    if (IsPrimitive(parameter))
    {
        // Equal codes need no conversion, so the pointer goes straight into the boxed object. An
        // int argument for a float parameter differs in code: under the message rules 3 becomes
        // 3.0f in the storage, otherwise the fit fails.
        if (ValueTypeCode(argument) == code)
        {
            *passed = mono_object_unbox(argument);
            return true;
        }
        return messageRules && ConvertNumber(code, argument, storage, passed);
    }
    switch (code)
    {
    case MONO_TYPE_VALUETYPE:
        *passed = mono_object_unbox(argument);
        return argumentClass == parameterClass;
    case MONO_TYPE_CLASS:
        // The last argument tells the runtime whether implemented interfaces count. An object
        // passed to an interface parameter therefore fits in a checked call but not under the
        // message rules.
        return mono_class_is_subclass_of(argumentClass, parameterClass, !messageRules);
    case MONO_TYPE_STRING:
        return argumentClass == mono_get_string_class();
    case MONO_TYPE_OBJECT:
        return true;
    // Other parameter kinds, such as arrays and generic instances, are not matched here;
    // CallMethodChecked leaves them to reflection.
    default:
        return false;
    }
}

MonoObject* CallThroughReflection(MonoClass* klass, MonoObject* instance, MonoMethod* method,
                                  MonoObject* argument)
{
    // Hands the call to a static managed helper, which gets the target, the method's name and the
    // argument. The target is the instance, or the reflection type of the class for a static
    // method. Only the name is passed, not the method itself, so the helper has to find the method
    // again.
    const CommonScriptingClasses& common = GetMonoManager().GetCommonClasses();
    MonoString* name = mono_string_new(mono_domain_get(), mono_method_get_name(method));
    MonoObject* exception = nullptr;
    const int instanceID =
        instance != nullptr ? GetScriptingObjectInstanceIDIfEngineObject(instance) : 0;
    if (instance != nullptr)
    {
        void* arguments[] = {instance, name, argument};
        return InvokeLoggingException(common.invokeMember, nullptr, arguments, &exception,
                                      instanceID);
    }
    void* arguments[] = {mono_type_get_object(mono_domain_get(), mono_class_get_type(klass)), name,
                         argument};
    return InvokeLoggingException(common.invokeStatic, nullptr, arguments, &exception, 0);
}
} // namespace

MonoObject* CallStaticMonoMethod(MonoMethod* method, void** arguments, MonoObject** exception)
{
    return InvokeLoggingException(method, nullptr, arguments, exception, 0);
}

MonoObject* CallStaticMonoMethod(MonoMethod* method, void** arguments)
{
    // The exception has already been logged when it lands in this local. Callers of this overload
    // just see null and cannot tell a failure from a null result.
    MonoObject* exception = nullptr;
    return CallStaticMonoMethod(method, arguments, &exception);
}

MonoObject* CallStaticMonoMethod(const char* className, const char* methodName, void** arguments,
                                 MonoObject** exception)
{
    *exception = nullptr;
    MonoManager* manager = GetMonoManagerPtr();
    // A missing manager is treated like a missing method: an error is logged and null returned,
    // with the exception slot still null.
    MonoMethod* method =
        manager != nullptr ? manager->FindStaticMonoMethod(className, methodName) : nullptr;
    if (method == nullptr)
    {
        ErrorString(Format("Couldn't call method %s because the method %s couldn't be found.",
                           methodName, methodName));
        return nullptr;
    }
    return CallStaticMonoMethod(method, arguments, exception);
}

MonoObject* CallStaticMonoMethod(const char* className, const char* methodName, void** arguments)
{
    MonoObject* exception = nullptr;
    return CallStaticMonoMethod(className, methodName, arguments, &exception);
}

MonoObject* CallStaticMonoMethod(MonoClass* klass, const char* methodName, void** arguments,
                                 MonoObject** exception)
{
    *exception = nullptr;
    // The count -1 accepts a method with any number of parameters, so the caller's argument array
    // must suit the method that is found.
    MonoMethod* method =
        klass != nullptr ? mono_class_get_method_from_name(klass, methodName, -1) : nullptr;
    if (method == nullptr)
    {
        ErrorString(Format("Couldn't call method %s in class %s because it wasn't found.",
                           methodName, klass != nullptr ? mono_class_get_name(klass) : ""));
        return nullptr;
    }
    return CallStaticMonoMethod(method, arguments, exception);
}

MonoObject* CallStaticMonoMethod(MonoClass* klass, const char* methodName, void** arguments)
{
    MonoObject* exception = nullptr;
    return CallStaticMonoMethod(klass, methodName, arguments, &exception);
}

MonoObject* CallMethodChecked(MonoClass* klass, MonoObject* instance, MonoMethod* method,
                              MonoObject* argument, Object* contextObject)
{
    if (method == nullptr)
    {
        ErrorString("Failed to call function because it was null");
        return nullptr;
    }
    const char* name = mono_method_get_name(method);
    if (!IsStatic(method))
    {
        if (instance == nullptr)
        {
            LogCallError(Format("Failed to call function %s because the instance was null", name),
                         contextObject);
            return nullptr;
        }
        // The class given by the caller matters only for static methods. For an instance method
        // the object's own class replaces it, so that the error below names the real one.
        klass = mono_object_get_class(instance);
    }
    else if (klass == nullptr)
    {
        LogCallError(Format("Failed to call function %s because the class was null", name),
                     contextObject);
        return nullptr;
    }

    const int instanceID =
        instance != nullptr ? GetScriptingObjectInstanceIDIfEngineObject(instance) : 0;
    MonoObject* exception = nullptr;
    const int parameterCount = ParameterCount(method);
    // An argument given to a method without parameters is dropped silently, so a caller may offer
    // one without knowing whether the method wants it.
    if (parameterCount == 0)
        return InvokeLoggingException(method, IsStatic(method) ? nullptr : instance, nullptr,
                                      &exception, instanceID);
    // What remains must be exactly one parameter with a non-null argument. A null argument counts
    // as none given, so even a one-parameter method is refused then, with the message that it
    // requires 1.
    if (parameterCount != 1 || argument == nullptr)
    {
        char requirement[512];
        snprintf(requirement, sizeof(requirement),
                 argument != nullptr
                     ? "Calling function %s with 1 parameter but the function requires %d."
                     : "Calling function %s with no parameters but the function requires %d.",
                 name, parameterCount);
        LogCallError(
            Format("Failed to call function %s of class %s\n", name, mono_class_get_name(klass)) +
                requirement,
            contextObject);
        return nullptr;
    }

    // The iterator must start as null; the first call then yields the first parameter, which is
    // the only one here.
    void* iterator = nullptr;
    MonoType* parameter = mono_signature_get_params(mono_method_signature(method), &iterator);
    ScriptingArgumentStorage storage;
    void* arguments[] = {nullptr};
    // The strict rules apply, so a boxed int for a float parameter does not fit and goes through
    // reflection instead of being converted here.
    if (!FitArgument(parameter, argument, false, storage, &arguments[0]))
        return CallThroughReflection(klass, IsStatic(method) ? nullptr : instance, method,
                                     argument);
    return InvokeLoggingException(method, IsStatic(method) ? nullptr : instance, arguments,
                                  &exception, instanceID);
}

// The value must not be null, because its class is read first. On success the passed pointer may
// lead into the storage or into the boxed value, so both must stay alive until the call is done.
// On failure it must not be used.
bool FitMessageArgument(MonoType* parameter, MonoObject* value, ScriptingArgumentStorage& storage,
                        void** passed)
{
    return FitArgument(parameter, value, true, storage, passed);
}

MonoObject* CallMethodChecked(MonoObject* instance, const char* methodName, MonoObject* argument,
                              Object* contextObject)
{
    if (instance == nullptr)
    {
        LogCallError(Format("Failed to call function %s because the instance was null", methodName),
                     contextObject);
        return nullptr;
    }
    MonoClass* klass = mono_object_get_class(instance);
    return CallMethodChecked(klass, instance, FindMethod(klass, methodName, false), argument,
                             contextObject);
}

namespace
{
template <class Matches>
MonoMethod* FindFirstMethod(MonoClass* klass, Matches matches)
{
    // Starts at the class itself and climbs to its bases, so an override or a hiding method is
    // found before the one it replaces. Among overloads in one class the first that the runtime
    // lists is taken.
    for (MonoClass* current = klass; current != nullptr; current = mono_class_get_parent(current))
    {
        void* iterator = nullptr;
        while (MonoMethod* method = mono_class_get_methods(current, &iterator))
            if (matches(method))
                return method;
    }
    return nullptr;
}
} // namespace

MonoMethod* FindMethod(MonoClass* klass, const char* name, bool isStatic)
{
    return FindFirstMethod(klass,
                           [&](MonoMethod* method) {
                               return IsStatic(method) == isStatic &&
                                      strcmp(mono_method_get_name(method), name) == 0;
                           });
}

MonoMethod* FindMethodWithoutArgumentsByName(MonoClass* klass, const char* name)
{
    return FindFirstMethod(klass,
                           [&](MonoMethod* method)
                           {
                               return !IsStatic(method) && ParameterCount(method) == 0 &&
                                      strcmp(mono_method_get_name(method), name) == 0;
                           });
}

MonoMethod* FindGetMethodSubstringEndsWith(MonoClass* klass, const char* suffix)
{
    const size_t suffixLength = strlen(suffix);
    return FindFirstMethod(klass,
                           [&](MonoMethod* method)
                           {
                               const char* name = mono_method_get_name(method);
                               const size_t length = strlen(name);
                               // The length test must come first: for a name shorter than the
                               // suffix the unsigned subtraction would wrap. Matching the end also
                               // finds explicit interface implementations, whose names carry the
                               // interface as a prefix: the suffix "get_Current" matches
                               // "System.Collections.IEnumerator.get_Current".
                               return !IsStatic(method) && length >= suffixLength &&
                                      strcmp(name + length - suffixLength, suffix) == 0;
                           });
}

bool ScriptingMethodHasAttribute(MonoMethod* method, MonoClass* attributeClass)
{
    MonoCustomAttrInfo* attributes = mono_custom_attrs_from_method(method);
    // The runtime gives null for a method without custom attributes. Otherwise the caller owns the
    // returned info, so it is freed once the answer has been read.
    if (attributes == nullptr)
        return false;
    const bool has = mono_custom_attrs_has_attr(attributes, attributeClass) != 0;
    mono_custom_attrs_free(attributes);
    return has;
}

bool IsScriptingClassAWrapperClassForANativeClass(MonoClass* klass)
{
    MonoManager* manager = GetMonoManagerPtr();
    if (manager == nullptr || klass == nullptr ||
        mono_class_get_image(klass) != manager->GetEngineImage())
        return false;
    MonoClass* behaviour = manager->GetCommonClasses().monoBehaviour;
    // The subclass test counts the class itself, so the behaviour class is excluded along with
    // those derived from it. No native class is looked up: any other class of the engine image
    // passes, and the whole image does when the behaviour class is not known.
    return behaviour == nullptr || !mono_class_is_subclass_of(klass, behaviour, false);
}
