/*
 * Keeps an off-mesh link component and its mesh polygon in step. The component's fields are the
 * lasting copy: binding writes them all to the polygon, while a setter forwards only a changed
 * value and then stores it. Occupation is not stored but read from the crowd's mesh, whereas
 * writes go through the level's settings.
 */
#include "Runtime/NavMesh/OffMeshLink.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

#include "Runtime/BaseClasses/GameObject.h"

#include "External/Walkmesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/NavMesh/NavMeshSettings.h"

#include <cmath>

IMPLEMENT_CLASS(OffMeshLink)
IMPLEMENT_OBJECT_SERIALIZE(OffMeshLink)

namespace
{
// An override that is not finite would price the link at NaN or infinity: it clears instead.
float UsableCost(float cost)
{
    return std::isfinite(cost) ? cost : -1.0F;
}
} // namespace

OffMeshLink::OffMeshLink(MemLabelId label, ObjectCreationMode mode)
    : Vektu::Component(label, mode)
    , m_DtPolyRef(kUnboundRef)
    , m_CostOverride(-1.0F)
    , m_BiDirectional(true)
    , m_Activated(true)
{
}

OffMeshLink::~OffMeshLink() = default;

void OffMeshLink::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // A loaded cost has not passed through SetCostOverride, so it is checked here.
    m_CostOverride = UsableCost(m_CostOverride);
    BindToMesh();
}

void OffMeshLink::BindToMesh()
{
    NavMeshSettings* settings = GetNavMeshSettingsPtr();
    if (m_DtPolyRef == kUnboundRef || settings == nullptr)
        return;
    settings->SetOffMeshPolyInstanceID(m_DtPolyRef, GetInstanceID());
    // Binding again forgets a crossing still marked on the polygon.
    settings->OccupyOffMeshLink(m_DtPolyRef, false);
    settings->ActivateOffMeshLink(m_DtPolyRef, m_Activated);
    settings->SetOffMeshPolyCostOverride(m_DtPolyRef, m_CostOverride);
}

void OffMeshLink::SetActivated(bool activated)
{
    if (activated == m_Activated)
        return;
    if (NavMeshSettings* settings = GetNavMeshSettingsPtr())
        settings->ActivateOffMeshLink(m_DtPolyRef, activated);
    m_Activated = activated;
}

// False also stands for no manager, no mesh or a failed lookup.
bool OffMeshLink::GetOccupied() const
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    const wmNavMesh* mesh = manager != nullptr ? manager->GetInternalNavMesh() : nullptr;
    unsigned short state = 0;
    if (mesh == nullptr || wmStatusFailed(mesh->getOffMeshPoly4thVertFlags(m_DtPolyRef, &state)))
        return false;
    return (state & kLinkOccupied) != 0;
}

void OffMeshLink::SetCostOverride(float cost)
{
    cost = UsableCost(cost);
    // Compared after the clean-up: NaN on a link without an override becomes -1, equals the stored
    // value and writes nothing.
    if (cost == m_CostOverride)
        return;
    if (NavMeshSettings* settings = GetNavMeshSettingsPtr())
        settings->SetOffMeshPolyCostOverride(m_DtPolyRef, cost);
    m_CostOverride = cost;
}
