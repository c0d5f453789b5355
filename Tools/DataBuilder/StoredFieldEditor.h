#pragma once

#include "Tools/DataBuilder/FieldValue.h"

#include <functional>
#include <string>

class Object;

// Sets stored fields of an engine object by their stored names, through the object's own
// transfer: the object writes its record, the field is found in the object's type tree, the
// record is rewritten with the new value in the field's place (counts, lengths and padding as
// the type tree says) and the object reads the record back. So a description can set any field
// a class stores without the builder knowing the class's layout. A field path names nested
// fields with dots ("m_LocalPosition.x"); array elements cannot be named, whole arrays can be
// given as lists, and a record of one field takes that field's value without a list of its own
// (a colour of four bytes kept as one 32-bit word also takes its four byte values r g b a).
// Numbers must fit the field's type. A reference field named by the path is set
// only by SetReference; references inside a list (the elements of an array of references or of
// records holding them) are reference values that the resolver turns into objects. On failure
// the object is left as it was and *error says why.
class StoredFieldEditor
{
public:
    // The object a reference value names, for a field that refers to objects of the class named
    // ("Renderer"); null, with *error saying why, when there is none.
    typedef std::function<const Object*(const std::string& name, const std::string& referredClass,
                                        std::string* error)>
        ReferenceResolver;

    static bool SetField(Object& object, const std::string& path, const FieldValue& value,
                         std::string* error,
                         const ReferenceResolver& resolver = ReferenceResolver());
    // Makes the reference field at path refer to target (null clears it), which must be of the
    // class the field refers to or derived from it; a game object given for a field that refers
    // to a component stands for its component of that class.
    static bool SetReference(Object& object, const std::string& path, const Object* target,
                             std::string* error);
};
