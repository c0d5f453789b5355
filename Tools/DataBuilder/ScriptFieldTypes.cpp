/*
 * Finds the managed class behind a stored node of a script component by walking the script's
 * classes. ClassOfNode follows the node's path down from the tree's root, looking up names with
 * FindDeclaredField and passing through array nodes with the help of ElementClass. The enum and
 * class tests work on classes such as those it returns.
 */
#include "Tools/DataBuilder/ScriptFieldTypes.h"

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptArrayTransfer.h"
#include "Runtime/Serialize/TypeTree.h"

#include <vector>

namespace
{
bool IsEngineScriptBase(MonoClass* klass)
{
    const CommonScriptingClasses& classes = GetMonoManager().GetCommonClasses();
    return klass == classes.monoBehaviour || klass == classes.scriptableObject;
}

// The stored field of that name declared by the class or a base: for a script class, a base
// below the engine's script classes, whose own fields are never stored.
MonoClassField* FindDeclaredField(MonoClass* klass, const std::string& name, bool scriptLevel)
{
    for (MonoClass* level = klass; level != nullptr; level = mono_class_get_parent(level))
    {
        if (scriptLevel && IsEngineScriptBase(level))
            return nullptr;
        // Mono lists just a class's own fields here, so each level starts a new iteration. The
        // most derived class comes first, and its field wins over one of the same name in a base.
        void* iterator = nullptr;
        while (MonoClassField* field = mono_class_get_fields(level, &iterator))
            if (name == mono_field_get_name(field) &&
                (mono_field_get_flags(field) & MONO_FIELD_ATTR_STATIC) == 0)
                return field;
    }
    return nullptr;
}

// The element class of an array or list type; null for any other type.
MonoClass* ElementClass(MonoType* type)
{
    const int typeCode = mono_type_get_type(type);
    if (typeCode != MONO_TYPE_SZARRAY && typeCode != MONO_TYPE_GENERICINST)
        return nullptr;
    ScriptArrayField array;
    if (!PrepareArrayTransfer(typeCode, type, nullptr, nullptr, array))
        return nullptr;
    return array.elementClass;
}
} // namespace

MonoClass* ScriptFieldTypes::ClassOfNode(Object& component, const TypeTree& node)
{
    MonoClass* current = GetScriptComponentClass(component);
    if (current == nullptr)
        return nullptr;
    std::vector<const TypeTree*> steps;
    // The root has no parent and is left out, so steps runs from the script's own field down to
    // the node.
    for (const TypeTree* step = &node; step->m_Parent != nullptr; step = step->m_Parent)
        steps.insert(steps.begin(), step);

    // An array or list field's node holds its "Array" node, which holds "size" and the element
    // node "data".
    MonoClass* element = nullptr;
    bool scriptLevel = true;
    for (const TypeTree* step : steps)
    {
        // For a path items, Array, data, kind: "items" sets element, "Array" clears current,
        // "data" makes the element class current, and "kind" is then looked up in that class.
        if (element != nullptr && step->m_IsArray != 0)
        {
            current = nullptr;
            continue;
        }
        if (element != nullptr)
        {
            if (step->m_FieldName != "data")
                return nullptr;
            current = element;
            element = nullptr;
            continue;
        }
        MonoClassField* field = current != nullptr
                                    ? FindDeclaredField(current, step->m_FieldName, scriptLevel)
                                    : nullptr;
        if (field == nullptr)
            return nullptr;
        // Fields further down belong to nested values, so the stop at the engine's script classes
        // applies to the first lookup alone.
        scriptLevel = false;
        MonoType* type = mono_field_get_type(field);
        current = mono_class_from_mono_type(type);
        element = ElementClass(type);
    }
    return current;
}

bool ScriptFieldTypes::EnumMemberValue(MonoClass* enumClass, const std::string& name,
                                       int64_t* value)
{
    if (enumClass == nullptr || !mono_class_is_enum(enumClass))
        return false;
    void* iterator = nullptr;
    while (MonoClassField* field = mono_class_get_fields(enumClass, &iterator))
    {
        // Enum members are static fields; the instance field that holds an enum's number is
        // skipped.
        if ((mono_field_get_flags(field) & MONO_FIELD_ATTR_STATIC) == 0 ||
            name != mono_field_get_name(field))
            continue;
        // Mono writes as many bytes as the base type has, so raw must start at 0. An int member of
        // -1 fills the low four bytes and would read as 4294967295 without the cast through
        // int32_t; a byte member of 200 stays 200.
        int64_t raw = 0;
        mono_field_static_get_value(mono_class_vtable(mono_domain_get(), enumClass), field, &raw);
        *value = GetEnumBaseTypeCode(enumClass) == MONO_TYPE_U1
                     ? static_cast<int64_t>(static_cast<uint8_t>(raw))
                     : static_cast<int64_t>(static_cast<int32_t>(raw));
        return true;
    }
    return false;
}

bool ScriptFieldTypes::IsScriptComponentOf(Object& object, MonoClass* klass)
{
    MonoClass* scriptClass = GetScriptComponentClass(object);
    // The false leaves interfaces out of the test; a class counts as a subclass of itself.
    return scriptClass != nullptr && mono_class_is_subclass_of(scriptClass, klass, false);
}

bool ScriptFieldTypes::IsScriptClass(MonoClass* klass)
{
    return klass != nullptr && GetClassIDFromScriptingClass(klass) == ClassID(MonoBehaviour) &&
           !IsEngineScriptBase(klass);
}
