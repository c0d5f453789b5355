/*
 * Registers the class and its serialization; construction passes straight to the text asset.
 */
#include "Runtime/Shaders/CGProgram.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

IMPLEMENT_CLASS(CGProgram)
IMPLEMENT_OBJECT_SERIALIZE(CGProgram)

CGProgram::CGProgram(MemLabelId label, ObjectCreationMode mode)
    : TextAsset(label, mode)
{
}

CGProgram::~CGProgram() = default;
