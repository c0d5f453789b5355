#pragma once

// The calls of a script benchmark into the static methods of its own assembly: each way of a pair
// is one static method without arguments, run once per iteration.

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <initializer_list>

inline MonoClass* BenchAssemblyClass(const char* assemblyPath, const char* nameSpace,
                                     const char* name)
{
    return GetMonoManager().GetMonoClassWithAssemblyName(name, nameSpace,
                                                         GetLastPathNameComponent(assemblyPath));
}

// The method's answer for the target and arguments; a thrown exception stops the benchmark.
inline MonoObject* InvokeOrAbort(MonoMethod* method, MonoObject* target, void** arguments)
{
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(method, target, arguments, &exception);
    if (exception != nullptr)
        std::abort();
    return result;
}

inline bool CallStaticWithoutArguments(MonoMethod* method)
{
    MonoObject* exception = nullptr;
    mono_runtime_invoke(method, nullptr, nullptr, &exception);
    return exception == nullptr;
}

// The integer a static property of the class returns, or -1 when it throws.
inline int StaticIntegerProperty(MonoClass* klass, const char* getter)
{
    MonoObject* exception = nullptr;
    MonoObject* value = mono_runtime_invoke(mono_class_get_method_from_name(klass, getter, 0),
                                            nullptr, nullptr, &exception);
    return exception == nullptr && value != nullptr ? *static_cast<int*>(mono_object_unbox(value))
                                                    : -1;
}

// The answer of a static method of the class without arguments returning a bool; false when it
// is missing or throws.
inline bool StaticBooleanCall(MonoClass* klass, const char* name)
{
    MonoMethod* method = mono_class_get_method_from_name(klass, name, 0);
    if (method == nullptr)
        return false;
    MonoObject* exception = nullptr;
    MonoObject* value = mono_runtime_invoke(method, nullptr, nullptr, &exception);
    return exception == nullptr && value != nullptr &&
           *static_cast<MonoBoolean*>(mono_object_unbox(value)) != 0;
}

inline void RunStaticCalls(benchmark::State& state, MonoClass* klass, const char* way)
{
    MonoMethod* call = mono_class_get_method_from_name(klass, way, 0);
    if (call == nullptr)
        std::abort();
    for (auto _ : state)
    {
        if (!CallStaticWithoutArguments(call))
            std::abort();
    }
    state.SetItemsProcessed(state.iterations());
}

// Whether each way, called once, moves the class's static counter by exactly the expected count.
inline bool EachWayCounts(MonoClass* klass, std::initializer_list<const char*> ways,
                          const char* counter, int expected)
{
    for (const char* way : ways)
    {
        const int before = StaticIntegerProperty(klass, counter);
        MonoMethod* call = mono_class_get_method_from_name(klass, way, 0);
        if (call == nullptr || !CallStaticWithoutArguments(call) ||
            StaticIntegerProperty(klass, counter) - before != expected)
            return false;
    }
    return true;
}
