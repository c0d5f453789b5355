/*
 * Loads groups from records and checks what they leave behind in two places: the selection entry
 * in the group manager and the group index and level mask stamped on the renderers' scene nodes. A
 * group's index ties the two together, so most tests read it first and then compare the nodes with
 * it. Index 0 is the reserved entry for disabled groups, -1 means not registered, and registered
 * groups start at 1. Indices are not stable: registering again can move another group, whose nodes
 * must then be stamped anew.
 */
#include "Runtime/Camera/LODGroup.h"

#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/Camera/LODGroupTestSupport.h"
#include "Tests/Runtime/Misc/SettingsTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
typedef std::vector<std::string> Names;

class LODGroupTest : public LODGroupTestBase
{
protected:
    // Goes through the scene handle, so the renderer has to be in the scene already; one made
    // without joining has no node to look at.
    const Vektu::SceneNode& NodeOf(const TestRenderer& renderer)
    {
        return GetTestScene().GetRendererNode(renderer.GetSceneHandle());
    }
    static Transform& TransformOf(LODGroup& group)
    {
        return group.GetGameObject()->GetComponentT<Transform>();
    }
    // Keeps the group's own order, so comparisons also check in which order the renderers were
    // collected.
    static std::vector<std::string> Cached(const LODGroup& group)
    {
        std::vector<std::string> names;
        for (const Renderer* renderer : group.GetCachedRenderers())
            names.push_back(renderer->GetName());
        return names;
    }
};

TEST_F(LODGroupTest, TheRecordFollowsTheComponentWithTheEnabledFlagLast)
{
    LODGroup& group = MakeGroup("G", StoredLODGroup());
    const TypeTree tree = DescribeObject(group);
    EXPECT_EQ(FieldLines(tree), (Names{
                                    "m_GameObject PPtr<GameObject>",
                                    "m_LocalReferencePoint Vector3f",
                                    "m_Size float",
                                    "m_ScreenRelativeTransitionHeight float",
                                    "m_LODs vector",
                                    "m_Enabled bool",
                                }));
    EXPECT_EQ(GivenFlags(*FindChild(tree, "m_Enabled")), 1U);

    // A level's renderers are references that the remapping visits.
    TestRenderer& a = MakeRenderer("A");
    // The first level lists one renderer and the second none, so that an empty list between filled
    // fields is read as well.
    StoredLODGroup stored = Levels({{a.GetInstanceID()}, {}});
    stored.localReferencePoint = Vector3f(1.0F, 2.0F, 3.0F);
    stored.size = 4.0F;
    stored.transitionHeight = 0.25F;
    stored.enabled = false;
    Load(group, stored);
    EXPECT_EQ(group.GetLocalReferencePoint(), Vector3f(1.0F, 2.0F, 3.0F));
    EXPECT_EQ(group.GetSize(), 4.0F);
    EXPECT_EQ(group.GetScreenRelativeTransitionHeight(), 0.25F);
    EXPECT_FALSE(group.GetEnabled());
    ASSERT_EQ(group.GetLODCount(), 2);
    EXPECT_EQ(group.GetLOD(0).screenRelativeHeight, 0.6F);
    EXPECT_EQ(group.GetLOD(0).renderers[0].renderer.GetInstanceID(), a.GetInstanceID());
    EXPECT_TRUE(group.GetLOD(1).renderers.empty());
}

TEST_F(LODGroupTest, ANewGroupHasThreeLevelsAndAStoredOneKeepsEightAtMost)
{
    LODGroup& group = MakeGroup("G", StoredLODGroup());
    // Reset gives plain defaults without levels; it is SmartReset below that adds the three
    // default ones.
    group.Reset();
    EXPECT_EQ(group.GetLODCount(), 0);
    EXPECT_EQ(group.GetSize(), 1.0F);
    EXPECT_TRUE(group.GetEnabled());
    group.SmartReset();
    ASSERT_EQ(group.GetLODCount(), 3);
    const float heights[] = {0.6F, 0.3F, 0.1F};
    for (int level = 0; level < 3; ++level)
    {
        EXPECT_EQ(group.GetLOD(level).screenRelativeHeight, heights[level]);
        EXPECT_TRUE(group.GetLOD(level).renderers.empty());
    }

    // The ten heights run from 1/2 down to 1/11. The first eight are kept, so the last one left is
    // level 7 with 1 / (7 + 2) = 1/9.
    StoredLODGroup ten;
    for (int level = 0; level < 10; ++level)
        ten.levels.push_back({1.0F / static_cast<float>(level + 2), {}});
    Load(group, ten);
    EXPECT_EQ(group.GetLODCount(), 8);
    EXPECT_EQ(group.GetLOD(7).screenRelativeHeight, 1.0F / 9.0F);
}

TEST_F(LODGroupTest, RenderersAreStampedWithTheGroupIndexAndTheirLevels)
{
    TestRenderer& twice = MakeRendererInScene("Twice");
    TestRenderer& middle = MakeRendererInScene("Middle");
    TestRenderer& outside = MakeRenderer("Outside");
    TestRenderer& unlisted = MakeRendererInScene("Unlisted");
    Vektu::GameObject& notARenderer = MakeGameObject("NotARenderer", "LODGroup");
    // The lists mix in what a level has to skip: a null reference, a game object that is no
    // renderer, and an ID for which the test makes no object. One renderer appears in levels 0 and
    // 2, and one is listed without being in the scene.
    LODGroup& group =
        MakeGroup("G", Levels({{twice.GetInstanceID(), outside.GetInstanceID(), 0},
                               {middle.GetInstanceID(), notARenderer.GetInstanceID(), 123456},
                               {twice.GetInstanceID()}}));
    const int index = group.GetLODGroupManagerIndex();
    EXPECT_GE(index, 1);
    EXPECT_EQ(NodeOf(twice).lodGroupIndex, index);
    // Bit n of the mask stands for level n: levels 0 and 2 give 1 + 4 = 5, and level 1 alone gives
    // 2 for the middle renderer.
    EXPECT_EQ(NodeOf(twice).lodMask, 5U);
    EXPECT_EQ(NodeOf(middle).lodGroupIndex, index);
    EXPECT_EQ(NodeOf(middle).lodMask, 2U);
    EXPECT_EQ(NodeOf(unlisted).lodMask, 0U);
    // A renderer listed twice is cached once, at its first place, and one outside the scene is
    // cached too.
    EXPECT_EQ(Cached(group), (Names{"Twice", "Outside", "Middle"}));
    for (TestRenderer* renderer : {&twice, &middle, &outside})
        EXPECT_EQ(renderer->GetLODGroup(), &group) << renderer->GetName();
    EXPECT_EQ(unlisted.GetLODGroup(), nullptr);

    // A renderer not in the scene yet takes its stamp when it joins, from the group.
    int joinedIndex = -1;
    uint32_t joinedMask = 0;
    group.GetLODGroupIndexAndMask(outside, &joinedIndex, &joinedMask);
    EXPECT_EQ(joinedIndex, index);
    // Listed in level 0 alone, so the mask is bit 0.
    EXPECT_EQ(joinedMask, 1U);
    group.GetLODGroupIndexAndMask(twice, &joinedIndex, &joinedMask);
    EXPECT_EQ(joinedMask, 5U);

    // Leaving unstamps every renderer.
    group.UpdateEnabledState(false);
    // The index -1 tells a group that has left the manager from a disabled one, which sits at
    // index 0.
    EXPECT_EQ(group.GetLODGroupManagerIndex(), -1);
    EXPECT_EQ(NodeOf(twice).lodMask, 0U);
    EXPECT_EQ(NodeOf(twice).lodGroupIndex, 0);
    EXPECT_EQ(twice.GetLODGroup(), nullptr);
    EXPECT_TRUE(group.GetCachedRenderers().empty());
}

TEST_F(LODGroupTest, ARendererClaimedByTwoGroupsStaysWithTheFirstWithAWarning)
{
    TestRenderer& shared = MakeRendererInScene("Shared");
    LODGroup& first = MakeGroup("First", Levels({{shared.GetInstanceID()}}));
    // The capture has to start before the second group is made, because the warning comes while
    // that group loads.
    LogCapture log;
    LODGroup& second = MakeGroup("Second", Levels({{}, {shared.GetInstanceID()}}));
    EXPECT_TRUE(log.Contains(
        "Renderer 'Shared' is registered with more than one LODGroup ('Second' and 'First')."))
        << log.Console();
    EXPECT_EQ(shared.GetLODGroup(), &first);
    EXPECT_EQ(NodeOf(shared).lodGroupIndex, first.GetLODGroupManagerIndex());
    // Still the first group's level 0. Had the second claim been merged in, its level 1 would have
    // added bit 1 and made this 3.
    EXPECT_EQ(NodeOf(shared).lodMask, 1U);
    EXPECT_TRUE(second.GetCachedRenderers().empty());
}

// Group 0's mask is always 0: a disabled group on an active game object hides its renderers.
TEST_F(LODGroupTest, ADisabledGroupParksAtTheReservedIndex)
{
    TestRenderer& a = MakeRendererInScene("A");
    StoredLODGroup stored = Levels({{a.GetInstanceID()}});
    stored.enabled = false;
    LODGroup& group = MakeGroup("G", stored);
    // Parking takes no entry of its own, so the manager's count stays at the reserved one.
    EXPECT_EQ(group.GetLODGroupManagerIndex(), 0);
    EXPECT_EQ(GetLODGroupManager().GetLODGroupCount(), 1);
    EXPECT_EQ(NodeOf(a).lodGroupIndex, 0);
    // The level mask is stamped as for an enabled group. What hides the renderer is the mask of
    // entry 0, since 1 & 0 leaves no level to draw.
    EXPECT_EQ(NodeOf(a).lodMask, 1U);
    CullingParameters parameters;
    EXPECT_EQ(GetLODGroupManager().CalculateLODMasks(parameters)[0], 0);

    // A parked group keeps no selection data: a move leaves the reserved entry alone.
    TransformOf(group).SetPosition(Vector3f(5.0F, 0.0F, 0.0F));
    EXPECT_EQ(GetLODGroupManager().GetSelectionData(0).lodGroup, nullptr);

    // Loaded enabled, it registers and its renderer follows.
    stored.enabled = true;
    // The same component is read and awoken a second time, so the load has to move it from the
    // reserved index to one of its own and stamp the node again.
    Load(group, stored);
    EXPECT_GE(group.GetLODGroupManagerIndex(), 1);
    EXPECT_EQ(NodeOf(a).lodGroupIndex, group.GetLODGroupManagerIndex());

    // Deactivating goes further than disabling: the group gives up its index altogether and the
    // node loses its mask.
    group.Deactivate(kDeactivateNormal);
    EXPECT_EQ(group.GetLODGroupManagerIndex(), -1);
    EXPECT_EQ(NodeOf(a).lodMask, 0U);
}

// Re-registering takes a group out of the middle: the last group moves into its index and its
// renderers' nodes follow.
TEST_F(LODGroupTest, ANewSizeOrReferencePointRegistersAgainAndTheMovedGroupsNodesFollow)
{
    TestRenderer& a = MakeRendererInScene("A");
    TestRenderer& b = MakeRendererInScene("B");
    LODGroup& first = MakeGroup("First", Levels({{a.GetInstanceID()}}));
    LODGroup& second = MakeGroup("Second", Levels({{b.GetInstanceID()}}));
    ASSERT_EQ(first.GetLODGroupManagerIndex(), 1);
    ASSERT_EQ(second.GetLODGroupManagerIndex(), 2);

    // The first group leaves index 1, the second moves from 2 into the gap, and the first is added
    // again at the end as 2.
    first.SetSize(3.0F);
    EXPECT_EQ(second.GetLODGroupManagerIndex(), 1);
    EXPECT_EQ(NodeOf(b).lodGroupIndex, 1);
    EXPECT_EQ(first.GetLODGroupManagerIndex(), 2);
    EXPECT_EQ(NodeOf(a).lodGroupIndex, 2);
    const LODGroupManager::LODSelectionData& data = GetLODGroupManager().GetSelectionData(2);
    EXPECT_EQ(data.lodGroup, &first);
    // A level's distance is the size divided by its height: 3 / 0.6 = 5.
    EXPECT_FLOAT_EQ(data.distances[0], 3.0F / 0.6F);
    EXPECT_EQ(GetLODGroupManager().GetSelectionData(1).lodGroup, &second);

    // The same swap the other way round: the second group leaves index 1, the first fills it, and
    // the second comes back at 2.
    second.SetLocalReferencePoint(Vector3f(0.0F, 7.0F, 0.0F));
    EXPECT_EQ(second.GetLODGroupManagerIndex(), 2);
    EXPECT_TRUE(VectorNear(GetLODGroupManager().GetSelectionData(2).worldReferencePoint,
                           Vector3f(0.0F, 7.0F, 0.0F)));
    EXPECT_EQ(NodeOf(a).lodGroupIndex, 1);
}

TEST_F(LODGroupTest, AMoveShiftsTheSelectionPointAndAScaleChangeTheDistances)
{
    StoredLODGroup stored = Levels({{}, {}});
    stored.localReferencePoint = Vector3f(1.0F, 0.0F, 0.0F);
    stored.size = 2.0F;
    LODGroup& group = MakeGroup("G", stored);
    const int index = group.GetLODGroupManagerIndex();
    // The reference is held through the changes below, so the checks read the live entry and not a
    // copy from before the move.
    const LODGroupManager::LODSelectionData& data = GetLODGroupManager().GetSelectionData(index);
    Transform& transform = TransformOf(group);

    transform.SetPosition(Vector3f(0.0F, 10.0F, 0.0F));
    // The local point (1, 0, 0) is carried along by the move to (0, 10, 0).
    EXPECT_TRUE(VectorNear(data.worldReferencePoint, Vector3f(1.0F, 10.0F, 0.0F)));
    EXPECT_FLOAT_EQ(data.distances[0], 2.0F / 0.6F);

    // The largest absolute axis of the world scale counts.
    transform.SetLocalScale(Vector3f(1.0F, -4.0F, 2.0F));
    EXPECT_FLOAT_EQ(group.GetWorldSpaceScale(), 4.0F);
    EXPECT_FLOAT_EQ(data.distances[0], 8.0F / 0.6F);
    EXPECT_FLOAT_EQ(data.distances[1], 8.0F / 0.3F);
    // The last level sets the limit, kept squared: 8 / 0.3 is about 26.7, squared about 711.
    EXPECT_FLOAT_EQ(data.maxDistanceSqr, (8.0F / 0.3F) * (8.0F / 0.3F));
    // The point lies on the x axis, whose scale is 1, so it stays where the move put it.
    EXPECT_TRUE(VectorNear(data.worldReferencePoint, Vector3f(1.0F, 10.0F, 0.0F)));
}

TEST_F(LODGroupTest, ADestroyedRendererLeavesItsGroup)
{
    TestRenderer& a = MakeRendererInScene("A");
    TestRenderer& b = MakeRendererInScene("B");
    LODGroup& group = MakeGroup("G", Levels({{a.GetInstanceID(), b.GetInstanceID()}}));
    Destroy(*a.GetGameObject());
    EXPECT_EQ(Cached(group), (Names{"B"}));
    EXPECT_EQ(GetTestScene().GetRendererNodeCount(), 1);
    // Disabling walks the cached renderers, so the destroyed one must be out of the cache by now;
    // the survivor still has to be released.
    group.UpdateEnabledState(false);
    EXPECT_EQ(b.GetLODGroup(), nullptr);
}
} // namespace
