/*
 * Registers the Pipeline class and its serialization, with no further behaviour.
 */
#include "Runtime/Filters/Pipeline.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

#include "Runtime/BaseClasses/GameObject.h"

IMPLEMENT_CLASS(Pipeline)
IMPLEMENT_OBJECT_SERIALIZE(Pipeline)
