/*
 * Checks how the scene uses baked occlusion data: loading and refusing it, putting the baked
 * objects at the front of the node list, and combining its answer with the view and the state of
 * the portals. A test first makes the renderers and the door, then loads a scene whose ID lists
 * refer to them, because the data names its objects by position in those lists. The first camera
 * after a load does the placing, and a closed door then hides what lies in the other room. Without
 * usable data the view alone decides.
 */
#include "Runtime/Camera/Scene.h"

#include "Platform/OcclusionKit/OcclusionData.h"
#include "Tests/Runtime/Camera/OcclusionTestSupport.h"
#include "Tests/Runtime/Misc/SettingsTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
typedef std::vector<std::string> Names;

// The two rooms with their three baked renderers, the door's portal and a dynamic renderer in
// room 1 near its front wall.
class SceneOcclusionTest : public OcclusionTestBase
{
protected:
    // The order of creation is the order of the scene nodes that the tests expect. Dynamic is left
    // out of the lists in LoadTwoRooms, which makes it the one renderer the baked data knows
    // nothing about.
    void MakeTwoRooms(bool doorOpen = true)
    {
        b0 = &MakeRendererInScene("B0");
        b0->Move(BoxAt(5.0F, 1.0F, 5.0F));
        b1 = &MakeRendererInScene("B1");
        b1->Move(BoxAt(15.0F, 1.0F, 5.0F));
        b2 = &MakeRendererInScene("B2");
        b2->Move(BoxAt(18.0F, 1.0F, 8.0F));
        dynamic = &MakeRendererInScene("Dynamic");
        dynamic->Move(BoxAt(12.0F, 1.0F, 2.0F));
        door = &MakePortal("Door", doorOpen);
    }
    // Needs MakeTwoRooms first, since it reads the instance IDs through the pointers set there.
    // The order of the renderer list matters, as user ID 0 in the data means its first entry.
    void LoadTwoRooms()
    {
        LoadScene(WriteOcclusionData(TwoRoomLevel()),
                  {b0->GetInstanceID(), b1->GetInstanceID(), b2->GetInstanceID()},
                  {door->GetInstanceID()});
    }

    // Not owned here: the objects are destroyed by the base fixture's TearDown, which knows them
    // by instance ID.
    TestRenderer* b0 = nullptr;
    TestRenderer* b1 = nullptr;
    TestRenderer* b2 = nullptr;
    TestRenderer* dynamic = nullptr;
    OcclusionPortal* door = nullptr;
};

TEST_F(SceneOcclusionTest, TheStoredDataRoundTripsByteForByte)
{
    MakeTwoRooms();
    const std::vector<uint8_t> data = WriteOcclusionData(TwoRoomLevel());
    // The two zero references must come back as zeros in their own places, because dropping them
    // would shift the positions that the data refers to.
    const std::vector<uint8_t> stored =
        StoredScene(data, 5, {b0->GetInstanceID(), 0, 0}, {door->GetInstanceID()});
    LoadScene(data, {b0->GetInstanceID(), 0, 0}, {door->GetInstanceID()}, 5);
    ASSERT_NE(GetTestScene().GetOcclusionData(), nullptr);
    EXPECT_EQ(GetTestScene().GetQueryMode(), 5U);
    EXPECT_EQ(ToVector(WriteObject(GetTestScene())), stored);
}

TEST_F(SceneOcclusionTest, RefusedDataIsReportedAndTheLevelIsCulledByTheFrustum)
{
    MakeTwoRooms(false);
    std::vector<uint8_t> data = WriteOcclusionData(TwoRoomLevel());
    // Cuts the last four bytes off, so the data no longer has its full length.
    data.resize(data.size() - 4);
    // Created before the load so that the message is caught.
    LogCapture log;
    LoadScene(data, {b0->GetInstanceID(), b1->GetInstanceID(), b2->GetInstanceID()},
              {door->GetInstanceID()});
    EXPECT_TRUE(log.Contains("The occlusion data of an unsaved level is refused (the data is"))
        << log.Console();
    EXPECT_EQ(GetTestScene().GetOcclusionData(), nullptr);
    // The door is closed, so had the data been used, B0 would be the only name here. All four
    // names show that the view alone decided.
    EXPECT_EQ(CullNames(ViewFromRoom0()), (Names{"B0", "B1", "B2", "Dynamic"}));
    // Written back without data.
    EXPECT_EQ(ToVector(WriteObject(GetTestScene())),
              StoredScene({}, 1, {b0->GetInstanceID(), b1->GetInstanceID(), b2->GetInstanceID()},
                          {door->GetInstanceID()}));
}

TEST_F(SceneOcclusionTest, TheFirstCameraAfterLoadingPlacesTheBakedObjectsFirst)
{
    // Joins before the baked objects and so holds node 0, which one of them will need.
    TestRenderer& early = MakeRendererInScene("Early");
    MakeTwoRooms();
    TestRenderer& late = MakeRendererInScene("Late");
    // B2's stored reference is gone, and the data's object 2 names it.
    const int missing = 999999;
    LoadScene(WriteOcclusionData(TwoRoomLevel()),
              {b1->GetInstanceID(), b0->GetInstanceID(), missing}, {door->GetInstanceID()});
    EXPECT_EQ(NodeNames(), (Names{"Early", "B0", "B1", "B2", "Dynamic", "Late"}))
        << "nothing moves before the first camera";

    // Early gives up its place and ends up last. B2 is not in the stored list, so it counts as an
    // ordinary node and follows the placeholder at index 2.
    GetTestScene().BeginCameraRender();
    // Objects 0 and 1 are B1 and B0 (user IDs 0 and 1 index the stored list); object 2 has no
    // renderer.
    EXPECT_EQ(NodeNames(), (Names{"B1", "B0", "null", "B2", "Dynamic", "Late", "Early"}));
    // Nodes have moved, so each renderer's own handle must have been updated to match; otherwise
    // later calls with that handle would reach another renderer's node.
    for (TestRenderer* renderer : {&early, b0, b1, b2, dynamic, &late})
        EXPECT_EQ(GetTestScene().GetRendererNode(renderer->GetSceneHandle()).renderer, renderer)
            << renderer->GetName();
    // Baked objects sit at the node with their own object number, placeholder included. Node 3, an
    // ordinary one, has -1 instead.
    for (int node = 0; node < 3; ++node)
        EXPECT_EQ(GetTestScene().GetRendererNode(node).occlusionIndex, node);
    EXPECT_EQ(GetTestScene().GetRendererNode(3).occlusionIndex, -1);
    EXPECT_EQ(GetTestScene().GetOcclusionObjectCount(), 3);

    // A second placement (a new load) first drops the placeholder.
    LoadScene(WriteOcclusionData(TwoRoomLevel()),
              {b0->GetInstanceID(), b1->GetInstanceID(), b2->GetInstanceID()},
              {door->GetInstanceID()});
    GetTestScene().BeginCameraRender();
    // Seven nodes become six again, and this time B2 is in the stored list and takes the place at
    // index 2.
    EXPECT_EQ(NodeNames(), (Names{"B0", "B1", "B2", "Early", "Dynamic", "Late"}));
}

TEST_F(SceneOcclusionTest, TheDoorDecidesWhatTheOtherRoomShows)
{
    MakeTwoRooms();
    LoadTwoRooms();
    const CullingParameters view = ViewFromRoom0();
    EXPECT_EQ(CullNames(view), (Names{"B0", "B1", "B2", "Dynamic"}));

    door->SetIsOpen(false);
    // B1 and B2 lie in the view but the kit does not answer them; Dynamic lies in the view but
    // outside the region.
    EXPECT_EQ(CullNames(view), Names{"B0"});

    // With occlusion culling off the closed door has no effect, although the data is still loaded.
    CullingParameters frustumOnly = view;
    frustumOnly.useOcclusionCulling = false;
    EXPECT_EQ(CullNames(frustumOnly), (Names{"B0", "B1", "B2", "Dynamic"}));

    // The kit's answer and the region keep to the view.
    door->SetIsOpen(true);
    CullingParameters nearHalf = BoxViewFrom(
        Vector3f(-1.0F, -1.0F, -1.0F), Vector3f(21.0F, 5.0F, 6.5F), Vector3f(2.0F, 2.0F, 5.0F));
    // B2's box spans z 7 to 9, beyond the view's end at 6.5, so it is dropped although the open
    // door would let it be seen. B1 ends at z = 6 and stays.
    EXPECT_EQ(CullNames(nearHalf), (Names{"B0", "B1", "Dynamic"}));
}

TEST_F(SceneOcclusionTest, ARemovedBakedObjectLeavesAPlaceholderNoCullAccepts)
{
    MakeTwoRooms();
    LoadTwoRooms();
    // The removal has to come after the placement, because only then does B1 stand in a baked
    // position.
    GetTestScene().BeginCameraRender();
    GetTestScene().RemoveRenderer(b1->GetSceneHandle());
    // Tells the renderer that it no longer has a node, the counterpart of what Join does on
    // adding.
    b1->NotifySceneHandleChange(-1);
    // The gap is not closed, since moving B2 down would break the match between node index and
    // object number.
    EXPECT_EQ(NodeNames(), (Names{"B0", "null", "B2", "Dynamic"}));
    EXPECT_EQ(CullNames(ViewFromRoom0()), (Names{"B0", "B2", "Dynamic"}));
    CullingParameters frustumOnly = ViewFromRoom0();
    frustumOnly.useOcclusionCulling = false;
    EXPECT_EQ(CullNames(frustumOnly), (Names{"B0", "B2", "Dynamic"}));
}

TEST_F(SceneOcclusionTest, GateStatesComeFromThePortalList)
{
    OcclusionDataDescription level = TwoRoomLevel();
    // All 32 gates are copies of the same doorway, so a single open one is enough to show room 1.
    level.gates.assign(32, level.gates[0]);
    // User IDs 0 to 2 belong to the three baked objects and the portals follow, so gate 0 has ID 3
    // and gate 31 has ID 34, which is entry 31 of the portal list.
    for (size_t gate = 0; gate < level.gates.size(); ++gate)
        level.gates[gate].userID = static_cast<uint32_t>(3 + gate);
    MakeTwoRooms(false);
    OcclusionPortal& last = MakePortal("Last");
    // A zero entry stands for a gate without a portal.
    std::vector<int> portals(32, 0);
    portals[0] = door->GetInstanceID();
    portals[31] = last.GetInstanceID();
    LoadScene(WriteOcclusionData(level),
              {b0->GetInstanceID(), b1->GetInstanceID(), b2->GetInstanceID()}, portals);
    GetTestScene().BeginCameraRender();
    // Every gate starts closed; gate 0 is the closed door, gate 31 the open portal, and the
    // gates without a portal stay closed.
    EXPECT_EQ(GetTestScene().GetGateStates(), (std::vector<uint8_t>{0, 0, 0, 0x80}));
    EXPECT_EQ(door->GetPortalIndex(), 0);
    EXPECT_EQ(last.GetPortalIndex(), 31);
    EXPECT_EQ(CullNames(ViewFromRoom0()), (Names{"B0", "B1", "B2", "Dynamic"}));

    LogCapture log;
    GetTestScene().SetOcclusionPortalEnabled(31, false);
    // Each gate has one bit: gate 31 is bit 7 of byte 3 (0x80), now cleared, and gate 5 below is
    // bit 5 of byte 0 (0x20).
    EXPECT_EQ(GetTestScene().GetGateStates(), (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(CullNames(ViewFromRoom0()), Names{"B0"});
    // Gate 5 has no portal object but can still be opened by its index.
    GetTestScene().SetOcclusionPortalEnabled(5, true);
    EXPECT_FALSE(log.Contains("Invalid portal index"));
    EXPECT_EQ(GetTestScene().GetGateStates(), (std::vector<uint8_t>{0x20, 0, 0, 0}));
    EXPECT_EQ(CullNames(ViewFromRoom0()), (Names{"B0", "B1", "B2", "Dynamic"}));
    // One past the last index, 31. The call is reported and changes no state.
    GetTestScene().SetOcclusionPortalEnabled(32, true);
    EXPECT_TRUE(log.Contains("Invalid portal index"));
    EXPECT_EQ(GetTestScene().GetGateStates(), (std::vector<uint8_t>{0x20, 0, 0, 0}));
}

TEST_F(SceneOcclusionTest, WithoutPortalsTheKitKeepsItsDefaultStates)
{
    MakeTwoRooms(false);
    LoadScene(WriteOcclusionData(TwoRoomLevel()),
              {b0->GetInstanceID(), b1->GetInstanceID(), b2->GetInstanceID()}, {});
    // The door is closed but is not in the portal list, so it cannot close the gate and room 1
    // stays visible.
    EXPECT_EQ(CullNames(ViewFromRoom0()), (Names{"B0", "B1", "B2", "Dynamic"}));
    EXPECT_TRUE(GetTestScene().GetGateStates().empty());
    EXPECT_EQ(door->GetPortalIndex(), -1);
    LogCapture log;
    // With no gate states held, the call returns quietly, without even the message for an invalid
    // index.
    GetTestScene().SetOcclusionPortalEnabled(0, false);
    EXPECT_EQ(log.Console(), "") << "nothing to set";
}
} // namespace
