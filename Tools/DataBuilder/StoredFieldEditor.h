#pragma once

#include "Runtime/Mono/MonoIncludes.h"
#include "Tools/DataBuilder/FieldValue.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class Object;

// Sets stored fields of an engine object by their stored names, through the object's own
// transfer: the object writes its record, the field is found in the object's type tree, the
// record is rewritten with the new value in the field's place (counts, lengths and padding as
// the type tree says) and the object reads the record back. So a description can set any field
// a class stores without the builder knowing the class's layout. A field path names nested
// fields with dots ("m_LocalPosition.x"); array elements cannot be named, whole arrays can be
// given as lists, and a record of one field takes that field's value without a list of its own
// (a colour of four bytes kept as one 32-bit word also takes its four byte values r g b a).
// Numbers must fit the field's type. A script component's fields are its script's (with the
// script manager awake): an enum field also takes the name of one of its members, a bool field
// also true or false. A reference field named by the path is set only by SetReference;
// references inside a list (the elements of an array of references or of records holding them)
// are reference values that the resolver turns into objects. On failure the object is left as it
// was and *error says why.
class StoredFieldEditor
{
public:
    // The objects a reference field may refer to: those of an engine class, and for a script
    // field declared with a script class only the script components of that class or of one
    // derived from it.
    struct ReferredType
    {
        int classID = -1;
        // The class as the field names it, for messages.
        std::string className;
        MonoClass* scriptClass = nullptr;

        // The objects of an engine class.
        static ReferredType OfClass(const std::string& className);
    };

    // The object a reference value names, for a field that refers to objects of the type; null,
    // with *error saying why, when there is none.
    typedef std::function<const Object*(const std::string& name, const ReferredType& referred,
                                        std::string* error)>
        ReferenceResolver;

    // The type the reference field at path refers to; false when there is no such field.
    static bool GetReferredType(Object& object, const std::string& path, ReferredType* referred);
    // What stands for target in a field of the type: target itself, or a game object's first
    // component of the type; null when neither is of it.
    static const Object* Referable(const Object& target, const ReferredType& referred);
    // The class of an object as messages name it: a script component by its script class.
    static std::string ClassNameOf(const Object& object);

    static bool SetField(Object& object, const std::string& path, const FieldValue& value,
                         std::string* error,
                         const ReferenceResolver& resolver = ReferenceResolver());
    // Sets several fields of the object in one edit of its record, all or none; a reference value
    // here names its target through the resolver, as inside a list.
    static bool SetFields(Object& object,
                          const std::vector<std::pair<std::string, FieldValue>>& fields,
                          std::string* error, const ReferenceResolver& resolver);
    // Makes the reference field at path refer to target (null clears it), which must be of the
    // class the field refers to or derived from it; a game object given for a field that refers
    // to a component stands for its component of that class.
    static bool SetReference(Object& object, const std::string& path, const Object* target,
                             std::string* error);
};
