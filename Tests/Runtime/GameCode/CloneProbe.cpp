/*
 * Implements a test behaviour that logs its state on every awake, so the clone tests can check
 * order, IDs and activation afterwards.
 */
#include "Tests/Runtime/GameCode/CloneProbe.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"

IMPLEMENT_CLASS(CloneProbe)
IMPLEMENT_OBJECT_SERIALIZE(CloneProbe)

namespace
{
// Initialising this constant registers the class during static initialisation, ahead of any test.
const int kRegisteredTestClass = RegisterClass_CloneProbe();
} // namespace

std::vector<CloneProbe::Awake>& CloneProbeAwakes()
{
    static std::vector<CloneProbe::Awake> awakes;
    return awakes;
}

CloneProbe::CloneProbe(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
{
}

CloneProbe::~CloneProbe() = default;

void CloneProbe::AwakeFromLoad(AwakeFromLoadMode mode)
{
    // The entry is written before the base class handles the awake, so it shows the state the
    // behaviour was awakened in.
    CloneProbeAwakes().push_back(
        Awake{label, mode, GetInstanceID(), target.GetInstanceID(), IsActive()});
    Super::AwakeFromLoad(mode);
}
