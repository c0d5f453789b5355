#include "Tests/Runtime/Serialize/ReferenceTestClasses.h"

#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"

IMPLEMENT_CLASS(ReferenceHolder)
IMPLEMENT_OBJECT_SERIALIZE(ReferenceHolder)
IMPLEMENT_CLASS(ReferencingComponent)
IMPLEMENT_OBJECT_SERIALIZE(ReferencingComponent)

namespace
{
// Entered before main, so that the object model's start-up registers them with the player's.
const int kRegisteredTestClasses[] = {RegisterClass_ReferenceHolder(),
                                      RegisterClass_ReferencingComponent()};
// Stored objects of a class whose code has not landed are known but cannot be read.
const bool kComponentWithoutCodeEntered = EnterComponentWithoutCodeForTests();
} // namespace

ReferenceHolder::ReferenceHolder(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
{
}

ReferenceHolder::~ReferenceHolder() = default;

ReferencingComponent::ReferencingComponent(MemLabelId label, ObjectCreationMode mode)
    : Vektu::Component(label, mode)
{
}

ReferencingComponent::~ReferencingComponent() = default;
