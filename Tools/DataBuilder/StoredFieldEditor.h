#pragma once

#include "Tools/DataBuilder/FieldValue.h"

#include <string>

class Object;

// Sets stored fields of an engine object by their stored names, through the object's own
// transfer: the object writes its record, the field is found in the object's type tree, the
// record is rewritten with the new value in the field's place (counts, lengths and padding as
// the type tree says) and the object reads the record back. So a description can set any field
// a class stores without the builder knowing the class's layout. A field path names nested
// fields with dots ("m_LocalPosition.x"); array elements cannot be named, whole arrays can be
// given as lists. Numbers must fit the field's type. References are set only by SetReference,
// never from a description's values. On failure the object is left as it was and *error says
// why.
class StoredFieldEditor
{
public:
    static bool SetField(Object& object, const std::string& path, const FieldValue& value,
                         std::string* error);
    // Makes the reference field at path refer to target (null clears it), which must be of the
    // class the field refers to or derived from it.
    static bool SetReference(Object& object, const std::string& path, const Object* target,
                             std::string* error);
};
