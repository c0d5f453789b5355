/*
 * Keeps one gate of the scene in step with the portal's own flag and its object's active state.
 * Loading, deactivation and SetIsOpen each end in WriteGate.
 */
#include "Runtime/Camera/OcclusionPortal.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Scene.h"

IMPLEMENT_CLASS(OcclusionPortal)
IMPLEMENT_OBJECT_SERIALIZE(OcclusionPortal)

OcclusionPortal::OcclusionPortal(MemLabelId label, ObjectCreationMode mode)
    : Vektu::Component(label, mode)
    , m_Center(0.0F, 0.0F, 0.0F)
    , m_Size(1.0F, 1.0F, 1.0F)
    , m_PortalIndex(-1)
    , m_Open(true)
{
}

OcclusionPortal::~OcclusionPortal() = default;

void OcclusionPortal::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    WriteGate(CalculatePortalEnabled());
}

void OcclusionPortal::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    // Writes true directly and leaves m_Open alone, so a closed portal closes its gate again at
    // the next AwakeFromLoad while active.
    WriteGate(true);
}

void OcclusionPortal::SetIsOpen(bool open)
{
    m_Open = open;
    WriteGate(CalculatePortalEnabled());
}

bool OcclusionPortal::CalculatePortalEnabled() const
{
    return IsActive() ? m_Open : true;
}

void OcclusionPortal::WriteGate(bool open) const
{
    // Without this check, -1 would be cast to a huge unsigned gate number.
    if (m_PortalIndex == -1)
        return;
    if (Vektu::Scene* scene = GetScenePtr())
        scene->SetOcclusionPortalEnabled(static_cast<unsigned>(m_PortalIndex), open);
}
