// The real player on a level the data builder bakes: two rooms split by a wall whose doorway a
// portal covers, three baked renderers (the wall and two crates in the second room) and one
// dynamic ball beside them. The camera stands in the first room looking through the doorway; a
// script shuts the door in the fifth frame.
#include "Tests/Support/Core/PlayerRun.h"
#include "Tests/Support/Core/ScopedEnvironment.h"
#include "Tests/Support/Core/TemporaryFolder.h"
#include "Tests/Support/Demo/DemoDataFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
const char kDescription[] = R"(assembly VektuDemo.dll
    script VektuDemo.SightLogger
    script VektuDemo.DoorKeeper

level Rooms
    gameobject "Room A"
        Transform
            m_LocalPosition = -5 2 0
        OcclusionArea
            m_Size = 10 4 10
    gameobject "Room B"
        Transform
            m_LocalPosition = 5 2 0
        OcclusionArea
            m_Size = 10 4 10
    gameobject "Doorway"
        Transform
            m_LocalPosition = 0 2 4
        OcclusionPortal
            m_Size = 0.4 4 2
        MonoBehaviour VektuDemo.DoorKeeper
    gameobject "Wall"
        Transform
            m_LocalPosition = 0 2 -1
            m_LocalScale = 0.2 4 8
        MeshFilter
            m_Mesh = @"Cube.fbx"
        MeshRenderer
            occlusionObject = 1
        MonoBehaviour VektuDemo.SightLogger
    gameobject "Crate"
        Transform
            m_LocalPosition = 5 0.5 -3
        MeshFilter
            m_Mesh = @"Cube.fbx"
        MeshRenderer
            occlusionObject = 1
        MonoBehaviour VektuDemo.SightLogger
    gameobject "Barrel"
        Transform
            m_LocalPosition = 6 0.5 2
        MeshFilter
            m_Mesh = @"Cube.fbx"
        MeshRenderer
            occlusionObject = 1
        MonoBehaviour VektuDemo.SightLogger
    gameobject "Ball"
        Transform
            m_LocalPosition = 4 0.5 0
        MeshFilter
            m_Mesh = @"Sphere.fbx"
        MeshRenderer
        MonoBehaviour VektuDemo.SightLogger
    gameobject "Eye"
        Transform
            m_LocalPosition = -8 2 0
            m_LocalRotation = 0 0.7071068 0 0.7071068
        Camera
)";

TEST(OcclusionDemoTest, TheSecondRoomIsSeenThroughTheOpenDoorAndHiddenOnceTheDoorIsShut)
{
    TemporaryFolder bundle;
    BuildDataFolderForTests(bundle, "Rooms.vdata", kDescription);
    if (HasFatalFailure())
        return;
    TemporaryFolder userData;
    ScopedEnvironment dataHome("XDG_DATA_HOME", userData.Path());
    const PlayerRun player = RunPlayerForTests(bundle.Path(), "30");
    EXPECT_EQ(player.exitStatus, 0) << player.output;
    for (const char* name : {"Crate", "Barrel", "Ball"})
        EXPECT_TRUE(
            PrintedInOrder(player.output, {std::string("SightLogger: ") + name + " visible\n",
                                           "DoorKeeper: door shut\n",
                                           std::string("SightLogger: ") + name + " invisible\n"}))
            << name << "\n"
            << player.output;
    // The player's end takes every renderer out of sight.
    const size_t quitting = player.output.find("DoorKeeper: quitting\n");
    ASSERT_NE(quitting, std::string::npos) << player.output;
    const std::string frames = player.output.substr(0, quitting);
    EXPECT_NE(frames.find("SightLogger: Wall visible\n"), std::string::npos) << player.output;
    EXPECT_EQ(frames.find("SightLogger: Wall invisible\n"), std::string::npos)
        << "the wall stands in the first room's sight\n"
        << player.output;
    EXPECT_EQ(player.output.find("occlusion data"), std::string::npos) << player.output;
    EXPECT_EQ(player.output.find("Exception"), std::string::npos) << player.output;
}
} // namespace
