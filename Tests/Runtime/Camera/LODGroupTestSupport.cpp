/*
 * Turns a group description into the bytes of a stored record and feeds them through the ordinary
 * read and awake path. MakeGroup creates the game object and hands over to Load, which can also be
 * called again on a living group.
 */
#include "Tests/Runtime/Camera/LODGroupTestSupport.h"

#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Runtime/Misc/SettingsTestSupport.h"

void LODGroupTestBase::SetUp()
{
    SceneTestBase::SetUp();
    GetLODGroupManager().SetLODBias(1.0F);
    GetLODGroupManager().SetMaximumLODLevel(0);
}

void LODGroupTestBase::TearDown()
{
    SceneTestBase::TearDown();
    // Index 0 is reserved and counts as one, so a count above 1 means that a group stayed
    // registered after the scene was torn down.
    EXPECT_EQ(GetLODGroupManager().GetLODGroupCount(), 1);
}

LODGroup& LODGroupTestBase::MakeGroup(const std::string& name, const StoredLODGroup& stored)
{
    LODGroup& group = MakeGameObject(name, "LODGroup").GetComponentT<LODGroup>();
    Load(group, stored);
    return group;
}

void LODGroupTestBase::Load(LODGroup& group, const StoredLODGroup& stored)
{
    ByteBuilder bytes;
    bytes.Int32(group.GetGameObject()->GetInstanceID()).Int32(0);
    const Vector3f& point = stored.localReferencePoint;
    bytes.Float(point.x).Float(point.y).Float(point.z);
    bytes.Float(stored.size).Float(stored.transitionHeight);
    bytes.Int32(static_cast<int32_t>(stored.levels.size()));
    for (const StoredLOD& level : stored.levels)
    {
        bytes.Float(level.height).Int32(static_cast<int32_t>(level.renderers.size()));
        for (int instanceID : level.renderers)
            bytes.Int32(instanceID).Int32(0);
    }
    bytes.UInt8(stored.enabled ? 1 : 0);
    const dynamic_array<unsigned char> record = bytes.Array();
    // Reading must use up exactly the bytes built above; a field added on one side alone shows
    // here.
    EXPECT_EQ(ReadObject(group, record), record.size());
    group.CheckConsistency();
    group.AwakeFromLoad(kDidLoadFromDisk);
}

StoredLODGroup LODGroupTestBase::Levels(const std::vector<std::vector<int>>& renderers)
{
    StoredLODGroup stored;
    // Three heights exist, so callers may pass three levels at most.
    const float heights[] = {0.6F, 0.3F, 0.1F};
    for (size_t level = 0; level < renderers.size(); ++level)
        stored.levels.push_back({heights[level], renderers[level]});
    return stored;
}
