#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Tests/Support/Runtime/TestClassIDs.h"

#include <vector>

// A component with two stored float fields for clips to animate, that records the awake calls
// it gets (their modes) and the masks of the transform-changed messages its game object gets.
// Registered under a class ID that no class of the player uses.
class AnimatedFieldsProbe : public Vektu::Component
{
    REGISTER_DERIVED_CLASS(AnimatedFieldsProbe, Vektu::Component)
    DECLARE_OBJECT_SERIALIZE()

public:
    AnimatedFieldsProbe(MemLabelId label, ObjectCreationMode mode);
    ~AnimatedFieldsProbe() override;
    static void InitializeClass();
    static void CleanupClass() {}

    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(height, "m_Height");
        transfer.Transfer(width, "m_Width");
    }

    float height = 0.0F;
    float width = 0.0F;
    std::vector<int> awakeModes;
    std::vector<int> transformMasks;
};
