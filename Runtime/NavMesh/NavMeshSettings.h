#pragma once

#include "External/Walkmesh/NavMeshFormat.h"
#include "External/Walkmesh/NavStatus.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"

class NavMesh;
class wmNavMesh;

// The level's navigation (class 196, level manager slot 22): names the level's navigation mesh,
// sets the crowd up for it when it wakes, and forwards the off-mesh link operations to that
// mesh. The class owns the navigation manager from start-up to shut-down.
class NavMeshSettings : public LevelGameManager
{
    REGISTER_DERIVED_CLASS(NavMeshSettings, LevelGameManager)
    DECLARE_OBJECT_SERIALIZE()

public:
    NavMeshSettings(MemLabelId label, ObjectCreationMode mode);
    ~NavMeshSettings() override;
    static void InitializeClass();
    static void CleanupClass();

    // A plain wake-up after a change is ignored while the world plays, except the first one of a
    // settings manager: a level given a default one must not keep the last level's crowd.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    // Each answers the library's status, or 0 without a mesh.
    NavStatus ActivateOffMeshLink(wmPolyRef ref, bool activated);
    NavStatus OccupyOffMeshLink(wmPolyRef ref, bool occupied);
    NavStatus SetOffMeshPolyInstanceID(wmPolyRef ref, int instanceID);
    NavStatus SetOffMeshPolyCostOverride(wmPolyRef ref, float cost);

    PPtr<NavMesh> GetNavMesh() const { return m_NavMesh; }
    void SetNavMesh(PPtr<NavMesh> mesh) { m_NavMesh = mesh; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_NavMesh, "m_NavMesh");
    }

private:
    wmNavMesh* ResolveMesh() const;

    PPtr<NavMesh> m_NavMesh;
    bool m_HasInitialized;
};

// The level's settings; null while there are none.
NavMeshSettings* GetNavMeshSettingsPtr();
NavMeshSettings& GetNavMeshSettings();
// The mesh asset the level's settings name; null without settings, without a name, or once the
// asset has gone.
NavMesh* GetLevelNavMesh();
