#pragma once

#include "Runtime/BaseClasses/ImmediatePtr.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Graphics/Transform.h"
#include "Tests/Support/Runtime/TestClassIDs.h"

#include <string>
#include <vector>

// A behaviour of this test program (under a class ID no class of the player uses) with stored
// references of the kinds scripts and joints hold, and a stored label. Every awake is logged in
// CloneProbeAwakes() with what the behaviour saw at that moment.

class CloneProbe : public Behaviour
{
    REGISTER_DERIVED_CLASS(CloneProbe, Behaviour)
    DECLARE_OBJECT_SERIALIZE()

public:
    struct Awake
    {
        std::string label;
        int mode;
        int instanceID;
        int targetID;
        bool active;
    };

    CloneProbe(MemLabelId label, ObjectCreationMode mode);
    ~CloneProbe() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(label, "label");
        transfer.Transfer(target, "target");
        transfer.Transfer(targets, "targets");
        transfer.Transfer(anchor, "anchor");
    }

    std::string label;
    PPtr<Object> target;
    std::vector<PPtr<Object>> targets;
    ImmediatePtr<Transform> anchor;

protected:
    void AddToManager() override {}
    void RemoveFromManager() override {}
};

std::vector<CloneProbe::Awake>& CloneProbeAwakes();
