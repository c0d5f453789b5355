#pragma once

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"

#include <vector>

class TerrainData;

constexpr int kTerrainColliderClassID = 154;

// The terrain collider (class 154): one height-field shape over its terrain data's heightmap,
// placed at the transform's position and never turned or scaled, and, while the world plays, an
// upright capsule actor for every tree whose prefab has a capsule collider. Its shape follows
// every change of the heightmap, which keeps the colliders that use it.
class TerrainCollider : public Collider
{
    REGISTER_DERIVED_CLASS(TerrainCollider, Collider)
    DECLARE_OBJECT_SERIALIZE()

public:
    TerrainCollider(MemLabelId label, ObjectCreationMode mode);
    ~TerrainCollider() override;
    // Registers the terrain-changed message, which cleans up when the terrain data goes.
    static void InitializeClass();
    static void CleanupClass() {}

    TerrainData* GetTerrainData() const;
    // Another terrain data builds the shape anew; the same one changes nothing.
    void SetTerrainData(PPtr<TerrainData> terrainData);
    bool GetCreateTreeColliders() const { return m_CreateTreeColliders; }

    void Create(const Rigidbody* ignoreRigidbody) override;
    // The terrain never takes the transform's scale.
    void ScaleChanged() override {}
    void Cleanup() override;
    void TransformChanged(int mask) override;
    void FetchPoseFromTransform() override;

    // The shape of every tree's capsule actor, in the order made.
    const std::vector<physicskit::Shape*>& GetTreeShapes() const { return m_TreeShapes; }
    // 1 / size of the terrain when the shape was made.
    const Vector3f& GetInverseSize() const { return m_InverseSize; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    static void OnTerrainChanged(void* receiver, int messageID, MessageData& data);
    void CreateTrees();
    void ReleaseTrees();
    void Unlink();

    PPtr<TerrainData> m_TerrainData;
    bool m_CreateTreeColliders;
    std::vector<physicskit::Shape*> m_TreeShapes;
    Vector3f m_InverseSize;
    // The terrain data whose heightmap lists this collider.
    PPtr<TerrainData> m_LinkedTerrainData;
};

template <class TransferFunction>
void TerrainCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    transfer.Transfer(m_TerrainData, "m_TerrainData");
    transfer.Transfer(m_CreateTreeColliders, "m_CreateTreeColliders");
}

// A hit on a terrain collider names a place on the terrain: ((x - terrain x) / terrain width,
// (z - terrain z) / terrain length); (0, 0) without terrain data.
Vector2f CalculateTerrainColliderTexcoord(const Collider& collider, const Vector3f& point);
