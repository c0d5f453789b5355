/*
 * Links the level's settings to the navigation manager: waking up hands the named mesh to the
 * manager and then has every off-mesh link found write its state again. The link operations bypass
 * the crowd and go straight to the mesh asset, so they do not depend on the crowd being set up.
 * The class hooks create and destroy the manager.
 */
#include "Runtime/NavMesh/NavMeshSettings.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

#include "External/Walkmesh/NavMesh.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/NavMesh/OffMeshLink.h"

#include <vector>

IMPLEMENT_CLASS_HAS_INIT(NavMeshSettings)
IMPLEMENT_OBJECT_SERIALIZE(NavMeshSettings)

namespace
{
// Links that woke before the crowd was set up lost their state to it.
void RebindOffMeshLinks()
{
    std::vector<Object*> links;
    Object::FindObjectsOfType(ClassID(OffMeshLink), &links, true);
    for (Object* link : links)
        static_cast<OffMeshLink*>(link)->BindToMesh();
}
} // namespace

NavMeshSettings::NavMeshSettings(MemLabelId label, ObjectCreationMode mode)
    : LevelGameManager(label, mode)
    , m_HasInitialized(false)
{
}

NavMeshSettings::~NavMeshSettings() = default;

void NavMeshSettings::InitializeClass()
{
    InitializeNavMeshManager();
}

void NavMeshSettings::CleanupClass()
{
    CleanupNavMeshManager();
}

void NavMeshSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Outside play, or in another mode, each wake-up sets the crowd up again.
    if (mode == kDefaultAwakeFromLoad && IsWorldPlaying() && m_HasInitialized)
        return;
    // Set before the manager is looked up, so a first wake-up that finds no manager still counts
    // as the first.
    m_HasInitialized = true;
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (manager == nullptr)
        return;
    NavMesh* mesh = m_NavMesh;
    if (mesh != nullptr)
        manager->Initialize(mesh->GetInternalNavMesh(), &mesh->GetHeightmaps());
    else
        manager->Initialize(nullptr, nullptr);
    // Has to follow Initialize, whose reset of the links would wipe what the components wrote.
    RebindOffMeshLinks();
}

// Resolved on each call and not cached, so a mesh that was replaced or has gone is not used.
wmNavMesh* NavMeshSettings::ResolveMesh() const
{
    NavMesh* mesh = m_NavMesh;
    return mesh != nullptr ? mesh->GetInternalNavMesh() : nullptr;
}

NavStatus NavMeshSettings::ActivateOffMeshLink(wmPolyRef ref, bool activated)
{
    wmNavMesh* mesh = ResolveMesh();
    return mesh != nullptr ? mesh->activateOffMeshLink(ref, activated) : 0;
}

NavStatus NavMeshSettings::OccupyOffMeshLink(wmPolyRef ref, bool occupied)
{
    wmNavMesh* mesh = ResolveMesh();
    return mesh != nullptr ? mesh->occupyOffMeshLink(ref, occupied) : 0;
}

NavStatus NavMeshSettings::SetOffMeshPolyInstanceID(wmPolyRef ref, int instanceID)
{
    wmNavMesh* mesh = ResolveMesh();
    return mesh != nullptr ? mesh->setOffMeshPolyInstanceID(ref, instanceID) : 0;
}

NavStatus NavMeshSettings::SetOffMeshPolyCostOverride(wmPolyRef ref, float cost)
{
    wmNavMesh* mesh = ResolveMesh();
    return mesh != nullptr ? mesh->setOffMeshPolyCostOverride(ref, cost) : 0;
}

NavMeshSettings* GetNavMeshSettingsPtr()
{
    Object* settings = GetManagerPtrFromContext(ManagerContext::kNavMeshSettings);
    // The slot hands out a plain Object; the class test is what makes the cast valid.
    return settings != nullptr && settings->IsDerivedFrom(ClassID(NavMeshSettings))
               ? static_cast<NavMeshSettings*>(settings)
               : nullptr;
}

// The cast is unchecked: call it only where the level is known to have settings.
NavMeshSettings& GetNavMeshSettings()
{
    return static_cast<NavMeshSettings&>(GetManagerFromContext(ManagerContext::kNavMeshSettings));
}

NavMesh* GetLevelNavMesh()
{
    NavMeshSettings* settings = GetNavMeshSettingsPtr();
    return settings != nullptr ? static_cast<NavMesh*>(settings->GetNavMesh()) : nullptr;
}
