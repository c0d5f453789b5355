/*
 * Checks that a portal's open flag reaches the scene's gate byte and that portal and area records
 * keep their byte layout. The gate tests make a portal, load a scene record that lists its
 * instance ID, and begin a camera render, which gives the portal its index. From then on the flag,
 * the game object's active state and loading decide the gate, read back as 1 for open and 0 for
 * closed. The area test needs no scene and works on a bare object.
 */
#include "Runtime/Camera/OcclusionPortal.h"

#include "Runtime/Camera/OcclusionArea.h"
#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"
#include "Tests/Runtime/Camera/OcclusionTestSupport.h"
#include "Tests/Runtime/Misc/SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
typedef std::vector<std::string> Names;

class OcclusionPortalTest : public OcclusionTestBase
{
protected:
    // The two rooms loaded and placed with the door as gate 0's portal.
    OcclusionPortal& PlacedDoor(bool open)
    {
        // The portal has to exist before the scene record is built, because the record refers to
        // it by instance ID. The three zeros stand in the object list, one for each baked object
        // of the level.
        OcclusionPortal& door = MakePortal("Door", open);
        LoadScene(WriteOcclusionData(TwoRoomLevel()), {0, 0, 0}, {door.GetInstanceID()});
        GetTestScene().BeginCameraRender();
        return door;
    }
    uint8_t Gates() { return GetTestScene().GetGateStates().at(0); }
};

TEST_F(OcclusionPortalTest, TheRecordHoldsTheOpenFlagThenTheBox)
{
    OcclusionPortal& portal = MakePortal("P");
    EXPECT_EQ(FieldLines(DescribeObject(portal)),
              (Names{"m_GameObject PPtr<GameObject>", "m_Open bool align", "m_Center Vector3f",
                     "m_Size Vector3f"}));
    EXPECT_TRUE(portal.GetIsOpen());
    EXPECT_EQ(portal.GetSize(), Vector3f(1.0F, 1.0F, 1.0F));
    EXPECT_EQ(portal.GetPortalIndex(), -1);
    // 36 bytes: the game object reference as an ID and a zero word (8), the flag padded to a word
    // (4), then the centre and the size (24). Naming the portal's own game object keeps it
    // attached after the read.
    const dynamic_array<unsigned char> stored = ByteBuilder()
                                                    .Int32(portal.GetGameObject()->GetInstanceID())
                                                    .Int32(0)
                                                    .UInt8(0)
                                                    .Zeros(3)
                                                    .Float(1.0F)
                                                    .Float(2.0F)
                                                    .Float(3.0F)
                                                    .Float(4.0F)
                                                    .Float(5.0F)
                                                    .Float(6.0F)
                                                    .Array();
    // The returned byte count must match the whole record, so a missed padding byte or a leftover
    // field shows up here.
    EXPECT_EQ(ReadObject(portal, stored), stored.size());
    EXPECT_FALSE(portal.GetIsOpen());
    EXPECT_EQ(portal.GetCenter(), Vector3f(1.0F, 2.0F, 3.0F));
    EXPECT_EQ(ToVector(WriteObject(portal)), ToVector(stored));
}

TEST_F(OcclusionPortalTest, PlacementLoadingAndScriptsWriteTheGate)
{
    // Toggled before the first camera: placement reads the current state.
    OcclusionPortal& door = MakePortal("Door", true);
    LoadScene(WriteOcclusionData(TwoRoomLevel()), {0, 0, 0}, {door.GetInstanceID()});
    // Closed after the scene has loaded but before a camera has rendered. The 0 below therefore
    // comes from the flag at placement, not from the flag at load.
    door.SetIsOpen(false);
    GetTestScene().BeginCameraRender();
    EXPECT_EQ(door.GetPortalIndex(), 0);
    EXPECT_EQ(Gates(), 0);

    // Once placed, the portal writes its gate at once, with no further camera render.
    door.SetIsOpen(true);
    EXPECT_EQ(Gates(), 1);
    door.SetIsOpen(false);
    EXPECT_EQ(Gates(), 0);
    // Loading the portal again writes what it holds.
    GetTestScene().SetOcclusionPortalEnabled(0, true);
    // The line above opened the gate without touching the portal's flag, so a 0 afterwards can
    // come only from this call.
    door.AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_EQ(Gates(), 0);
}

TEST_F(OcclusionPortalTest, AnInactivePortalLeavesItsGateOpen)
{
    // Starts closed, so that the opening done by deactivation shows as a change from 0 to 1.
    OcclusionPortal& door = PlacedDoor(false);
    EXPECT_EQ(Gates(), 0);
    door.GetGameObject()->Deactivate(kDeactivateNormal);
    EXPECT_EQ(Gates(), 1) << "deactivation opens";
    EXPECT_FALSE(door.GetIsOpen());
    // The value meant for the gate is separate from the flag: an inactive portal counts as enabled
    // although its flag is still false.
    EXPECT_TRUE(door.CalculatePortalEnabled());
    door.SetIsOpen(false);
    EXPECT_EQ(Gates(), 1) << "closed while inactive";
    door.GetGameObject()->Activate();
    door.AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_EQ(Gates(), 0);
}

TEST_F(OcclusionPortalTest, APortalTheDataDoesNotKnowOnlyKeepsItsFlag)
{
    OcclusionPortal& door = PlacedDoor(true);
    // Made after the scene was loaded, so its ID is not in the portal list and its index stays -1.
    // Closing it must leave the door's gate at 1.
    OcclusionPortal& stranger = MakePortal("Stranger");
    stranger.SetIsOpen(false);
    EXPECT_FALSE(stranger.GetIsOpen());
    EXPECT_EQ(stranger.GetPortalIndex(), -1);
    EXPECT_EQ(Gates(), 1);
    EXPECT_EQ(door.GetPortalIndex(), 0);
}

TEST(OcclusionAreaTest, TheRecordKeepsItsFieldsAndReadsTheOldResolutionName)
{
    OcclusionArea* area = NewObject<OcclusionArea>();
    area->Reset();
    EXPECT_EQ(
        FieldLines(DescribeObject(*area)),
        (Names{"m_GameObject PPtr<GameObject>", "m_Size Vector3f", "m_Center Vector3f",
               "m_IsViewVolume bool", "m_IsTargetVolume bool align", "m_TargetResolution int"}));
    EXPECT_EQ(area->GetSize(), Vector3f(1.0F, 1.0F, 1.0F));
    EXPECT_TRUE(area->GetIsViewVolume() && area->GetIsTargetVolume());
    // 40 bytes, with the size (2, 3, 4) before the centre (0, 1, 0), the reverse of the portal's
    // order. The two flags share one word, with padding after the second alone, and differ so that
    // a swap would be noticed.
    const dynamic_array<unsigned char> stored = ByteBuilder()
                                                    .Int32(0)
                                                    .Int32(0)
                                                    .Float(2.0F)
                                                    .Float(3.0F)
                                                    .Float(4.0F)
                                                    .Float(0.0F)
                                                    .Float(1.0F)
                                                    .Float(0.0F)
                                                    .UInt8(0)
                                                    .UInt8(1)
                                                    .Zeros(2)
                                                    .Int32(20)
                                                    .Array();
    EXPECT_EQ(ReadObject(*area, stored), stored.size());
    EXPECT_EQ(area->GetTargetResolution(), 20);
    EXPECT_FALSE(area->GetIsViewVolume());
    EXPECT_EQ(ToVector(WriteObject(*area)), ToVector(stored));
    // The table is keyed by class and current field name and holds the accepted older names. This
    // checks the entry itself; no record is read under the older name.
    const auto found =
        gAllowNameConversion.find(std::make_pair("OcclusionArea", "m_TargetResolution"));
    ASSERT_NE(found, gAllowNameConversion.end());
    EXPECT_EQ(found->second.count("m_Resolution"), 1U);
    DestroySingleObject(area);
}
} // namespace
