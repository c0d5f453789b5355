/*
 * Registers the probe class and fills its two logs: awake modes through the AwakeFromLoad()
 * override, and message masks through RecordMask(), which InitializeClass() hooks to the
 * transform-changed message.
 */
#include "Tests/Runtime/Animation/AnimatedFieldsProbe.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"

IMPLEMENT_CLASS_HAS_INIT(AnimatedFieldsProbe)
IMPLEMENT_OBJECT_SERIALIZE(AnimatedFieldsProbe)

namespace
{
void RecordMask(void* receiver, int, MessageData& data)
{
    static_cast<AnimatedFieldsProbe*>(static_cast<Object*>(receiver))
        ->transformMasks.push_back(data.GetData<int>());
}

// Entered before main, so that the object model's start-up registers it with the player's.
const int kRegisteredTestClass = RegisterClass_AnimatedFieldsProbe();
} // namespace

AnimatedFieldsProbe::AnimatedFieldsProbe(MemLabelId label, ObjectCreationMode mode)
    : Vektu::Component(label, mode)
{
}

AnimatedFieldsProbe::~AnimatedFieldsProbe() = default;

void AnimatedFieldsProbe::InitializeClass()
{
    // ClassID(int) names the payload type and has to agree with the GetData<int>() in
    // RecordMask().
    Vektu::GameObject::RegisterMessageHandler(ClassID(AnimatedFieldsProbe), kTransformChanged,
                                              RecordMask, ClassID(int));
}

void AnimatedFieldsProbe::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    awakeModes.push_back(mode);
}
