/*
 * Registers the component with the class and serialization systems; construction only forwards to
 * the base, adding no state.
 */
#include "Runtime/Graphics/LightProbeGroup.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

#include "Runtime/BaseClasses/GameObject.h"

IMPLEMENT_CLASS(LightProbeGroup)
IMPLEMENT_OBJECT_SERIALIZE(LightProbeGroup)

LightProbeGroup::LightProbeGroup(MemLabelId label, ObjectCreationMode mode)
    : Vektu::Component(label, mode)
{
}

LightProbeGroup::~LightProbeGroup() = default;
