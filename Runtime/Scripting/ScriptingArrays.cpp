/*
 * Creates managed arrays of two and three dimensions through one shared helper and tells callers
 * whether a raw element copy into an array of a class is possible.
 */
#include "Runtime/Scripting/ScriptingArrays.h"

#include "Runtime/Utilities/LogAssert.h"

namespace
{
MonoArray* NewArrayOfRank(MonoClass* elementClass, uintptr_t* lengths, uint32_t rank)
{
    MonoClass* arrayClass = mono_array_class_get(elementClass, rank);
    // Three zero bounds serve both ranks used here. The runtime reads one length and one bound per
    // dimension, so a rank above 3 would need a longer table.
    intptr_t lowerBounds[3] = {0, 0, 0};
    return mono_array_new_full(mono_domain_get(), arrayClass, lengths, lowerBounds);
}
} // namespace

size_t mono_array_length_safe(MonoArray* array)
{
    return array != nullptr ? mono_array_length(array) : 0;
}

MonoArray* mono_array_new_2d(size_t length0, size_t length1, MonoClass* elementClass)
{
    uintptr_t lengths[2] = {length0, length1};
    return NewArrayOfRank(elementClass, lengths, 2);
}

MonoArray* mono_array_new_3d(size_t length0, size_t length1, size_t length2,
                             MonoClass* elementClass)
{
    uintptr_t lengths[3] = {length0, length1, length2};
    return NewArrayOfRank(elementClass, lengths, 3);
}

bool CheckScriptingArrayElementSize(MonoClass* elementClass, size_t elementSize)
{
    const size_t managedSize = static_cast<size_t>(mono_class_array_element_size(elementClass));
    if (managedSize == elementSize)
        return true;
    AssertString("Native element size does not match the managed array element size");
    return false;
}
