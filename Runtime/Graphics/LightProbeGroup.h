#pragma once

#include "Runtime/BaseClasses/Component.h"

// Marks its game object as a group of light probe positions (class 220). The positions are
// authoring data: the baked result lives in the light probes asset, so the component stores and
// keeps nothing beyond its component record and changes no lighting.
class LightProbeGroup : public Vektu::Component
{
    REGISTER_DERIVED_CLASS(LightProbeGroup, Vektu::Component)
    DECLARE_OBJECT_SERIALIZE()

public:
    LightProbeGroup(MemLabelId label, ObjectCreationMode mode);
    ~LightProbeGroup() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }
};
