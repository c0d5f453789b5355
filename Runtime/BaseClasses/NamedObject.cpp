/*
 * Holds the out-of-line members of an abstract named base, whose setter needs a non-null string
 * because strcmp reads it first.
 */
#include "Runtime/BaseClasses/NamedObject.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

#include <cstring>

IMPLEMENT_ABSTRACT_CLASS(NamedObject)
IMPLEMENT_OBJECT_SERIALIZE(NamedObject)

NamedObject::NamedObject(MemLabelId label, ObjectCreationMode mode)
    : EditorExtension(label, mode)
{
}

NamedObject::~NamedObject() = default;

void NamedObject::SetName(const char* name)
{
    if (std::strcmp(m_Name.c_str(), name) != 0)
        m_Name = name;
}
