#pragma once

#include "Runtime/Mono/MonoIncludes.h"

#include <cstdint>
#include <string>

class Object;
class TypeTree;

// What a script component's stored record does not say about its script's fields, answered by
// the script's classes: the record keeps an enum as its number and a reference to a script
// component under the script class's short name, while a description names enum members and
// must refer to components of the right script. Needs the script manager awake.
namespace ScriptFieldTypes
{
// The managed class of the value a node of the component's type tree stands for (for an
// element node of an array or list, the element's class); null when the node is not a script
// field's or the object is not a script component with an instance.
MonoClass* ClassOfNode(Object& component, const TypeTree& node);
// The number of the enum's member of that name; false when it has none.
bool EnumMemberValue(MonoClass* enumClass, const std::string& name, int64_t* value);
// Whether the object is a script component whose script class is the class or derives from it.
bool IsScriptComponentOf(Object& object, MonoClass* klass);
// Whether the class is a script class (of a script component or a script data object).
bool IsScriptClass(MonoClass* klass);
} // namespace ScriptFieldTypes
