/*
 * Registers an object class whose package bytes are filled in by serialization and freed with the
 * object.
 */
#include "Runtime/Graphics/SubstanceArchive.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

IMPLEMENT_CLASS_HAS_INIT(SubstanceArchive)
IMPLEMENT_OBJECT_SERIALIZE(SubstanceArchive)

SubstanceArchive::SubstanceArchive(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
{
}

SubstanceArchive::~SubstanceArchive() = default;
