#pragma once

#include "Runtime/Mono/MonoIncludes.h"

#include <cstring>

// Managed arrays across the script boundary, created in the current domain with lower bounds 0.

// The length of a managed array; 0 for null, where mono_array_length must not be called.
size_t mono_array_length_safe(MonoArray* array);

MonoArray* mono_array_new_2d(size_t length0, size_t length1, MonoClass* elementClass);
MonoArray* mono_array_new_3d(size_t length0, size_t length1, size_t length2,
                             MonoClass* elementClass);

// True when the class's array elements are exactly elementSize bytes; logs an assertion
// otherwise, since copying elements of another size would run past the array.
bool CheckScriptingArrayElementSize(MonoClass* elementClass, size_t elementSize);

// The elements of a managed array as T, which must have the layout of the managed element type;
// null for a null or empty array.
template <class T>
T* ScriptingArrayElements(MonoArray* array)
{
    return mono_array_length_safe(array) != 0
               ? reinterpret_cast<T*>(mono_array_addr_with_size(array, sizeof(T), 0))
               : nullptr;
}

// A managed array of count elements of the class, filled with a byte copy of data (no elements
// when data is null). T must have the layout of the managed element type; when the sizes differ
// the array is left zeroed.
template <class T>
MonoArray* CreateScriptingArray(const T* data, size_t count, MonoClass* elementClass)
{
    if (data == nullptr)
        count = 0;
    MonoArray* array = mono_array_new(mono_domain_get(), elementClass, count);
    if (count != 0 && CheckScriptingArrayElementSize(elementClass, sizeof(T)))
        memcpy(mono_array_addr_with_size(array, sizeof(T), 0), data, count * sizeof(T));
    return array;
}
