#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Heightmap.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Terrain/SplatDatabase.h"
#include "Runtime/Terrain/TreeDatabase.h"

#include <set>
#include <string>

// The terrain data asset (class 156): the height grid, the texture layers, the detail layers and
// the trees of a terrain, shared by the terrains and terrain colliders that show it. It tells the
// game objects registered as its users of every change with "OnTerrainChanged" and a flag set,
// and of its own destruction before any member goes. A stored record whose grid, tables or
// detail patches do not fit together is refused as it is read and leaves an empty terrain.
class TerrainData : public NamedObject
{
    REGISTER_DERIVED_CLASS(TerrainData, NamedObject)
    DECLARE_OBJECT_SERIALIZE()

public:
    enum ChangedFlags
    {
        kNoChange = 0,
        kHeightsChanged = 1,
        kTreesChanged = 2,
        kHeightsChangedDelayed = 4,
        kFlushImmediately = 8,
        kDetailsChanged = 16,
        kDataDestroyed = 256,
    };
    typedef std::set<PPtr<Vektu::GameObject>> UserSet;

    TerrainData(MemLabelId label, ObjectCreationMode mode);
    ~TerrainData() override;

    void AwakeFromLoadThreaded() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    SplatDatabase& GetSplatDatabase() { return m_SplatDatabase; }
    const SplatDatabase& GetSplatDatabase() const { return m_SplatDatabase; }
    TreeDatabase& GetTreeDatabase() { return m_TreeDatabase; }
    const TreeDatabase& GetTreeDatabase() const { return m_TreeDatabase; }
    DetailDatabase& GetDetailDatabase() { return m_DetailDatabase; }
    const DetailDatabase& GetDetailDatabase() const { return m_DetailDatabase; }
    Heightmap& GetHeightmap() { return m_Heightmap; }
    const Heightmap& GetHeightmap() const { return m_Heightmap; }

    // A null game object is kept as the null reference.
    void AddUser(Vektu::GameObject* user);
    void RemoveUser(Vektu::GameObject* user);
    bool HasUser(Vektu::GameObject* user) const;
    const UserSet& GetUsers() const { return m_Users; }
    // Sends "OnTerrainChanged" with the flags to every user that still exists, in increasing
    // instance ID; the others stay in the set. Receivers may add and remove users meanwhile.
    void UpdateUsers(ChangedFlags flags);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_SplatDatabase, "m_SplatDatabase", kMetaHidden);
        transfer.Transfer(m_DetailDatabase, "m_DetailDatabase", kMetaHidden);
        transfer.Transfer(m_Heightmap, "m_Heightmap", kMetaHidden);
        if (transfer.IsReading())
            CheckStoredForm();
    }

private:
    // Repairs what may be repaired (alpha and base map resolutions, tree instances) and refuses
    // the rest, leaving an empty terrain.
    void CheckStoredForm();

    SplatDatabase m_SplatDatabase;
    TreeDatabase m_TreeDatabase;
    DetailDatabase m_DetailDatabase;
    Heightmap m_Heightmap;
    UserSet m_Users;
};
