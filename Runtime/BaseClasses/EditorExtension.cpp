/*
 * Registers the class and its serialization and hands construction straight to Object, adding no
 * state.
 */
#include "Runtime/BaseClasses/EditorExtension.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

IMPLEMENT_CLASS(EditorExtension)
IMPLEMENT_OBJECT_SERIALIZE(EditorExtension)

EditorExtension::EditorExtension(MemLabelId label, ObjectCreationMode mode)
    : Object(label, mode)
{
}

EditorExtension::~EditorExtension() = default;
