/*
 * Measures a script value type through the runtime's own class data and returns one int array: the
 * size at index 0, then the offset of name i at index i + 1.
 */
#include "Tests/Support/Runtime/ManagedRecordLayout.h"

#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingStrings.h"

#include <string>
#include <vector>

MonoArray* ManagedRecordFigures(MonoReflectionType* type, MonoArray* fields)
{
    MonoClass* klass = mono_class_from_mono_type(mono_reflection_type_get_type(type));
    std::vector<int> figures = {mono_class_value_size(klass, nullptr)};
    for (size_t i = 0; i < mono_array_length_safe(fields); ++i)
    {
        const std::string name = ScriptingStringToCpp(mono_array_get(fields, MonoString*, i));
        // With a 16-byte MonoObject header, a field the runtime places at 16 is reported as 0 and
        // one at 20 as 4.
        MonoClassField* field = mono_class_get_field_from_name(klass, name.c_str());
        // Field offsets of a value type count the boxed object's header.
        figures.push_back(field != nullptr
                              ? static_cast<int>(mono_field_get_offset(field) - sizeof(MonoObject))
                              : -1);
    }
    return CreateScriptingArray(figures.data(), figures.size(), mono_get_int32_class());
}
