#pragma once

// The terrain's prototype records as their script classes hold them, and their conversions both
// ways (defined with the prototype bindings). The managed classes lay their fields out in this
// order after the object header.
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Terrain/SplatDatabase.h"
#include "Runtime/Terrain/TreeDatabase.h"

#include <cstdint>
#include <vector>

struct MonoTreePrototype
{
    MonoObject* prefab;
    float bendFactor;
};

struct MonoDetailPrototype
{
    MonoObject* prototype;
    MonoObject* prototypeTexture;
    ColorRGBAf healthyColor;
    ColorRGBAf dryColor;
    float minWidth;
    float maxWidth;
    float minHeight;
    float maxHeight;
    float noiseSpread;
    float bendFactor;
    int32_t renderMode;
    int32_t usePrototypeMesh;
};

struct MonoSplatPrototype
{
    MonoObject* texture;
    Vector2f tileSize;
    Vector2f tileOffset;
};

// One record each way; a script object becomes the reference of its instance ID (the null
// reference for none), a reference the wrapper of its object (loaded on demand; null for none).
void TreePrototypeToMono(const TreePrototype& source, MonoObject* target);
void TreePrototypeToCpp(MonoObject* source, TreePrototype& target);
void DetailPrototypeToMono(const DetailPrototype& source, MonoObject* target);
// A render mode outside the detail renderer's modes raises.
void DetailPrototypeToCpp(MonoObject* source, DetailPrototype& target);
void SplatPrototypeToMono(const SplatPrototype& source, MonoObject* target);
void SplatPrototypeToCpp(MonoObject* source, SplatPrototype& target);

// A new array of new objects of the class (made without their constructors), one a record.
template <class Record>
MonoArray* VectorToMonoClassArray(const std::vector<Record>& records, MonoClass* klass,
                                  void (*convert)(const Record&, MonoObject*))
{
    MonoArray* array = mono_array_new(mono_domain_get(), klass, records.size());
    for (size_t i = 0; i < records.size(); ++i)
    {
        MonoObject* element = mono_object_new(mono_domain_get(), klass);
        convert(records[i], element);
        mono_array_setref(array, i, element);
    }
    return array;
}

// The records of every element, in order; a null array or element raises "(null)" before the
// caller has changed anything.
template <class Record>
std::vector<Record> MonoClassArrayToVector(MonoArray* array, void (*convert)(MonoObject*, Record&))
{
    if (array == nullptr)
        RaiseNullException("(null)");
    std::vector<Record> records(mono_array_length(array));
    for (size_t i = 0; i < records.size(); ++i)
    {
        MonoObject* element = mono_array_get(array, MonoObject*, i);
        if (element == nullptr)
            RaiseNullException("(null)");
        convert(element, records[i]);
    }
    return records;
}
