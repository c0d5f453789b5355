/*
 * Bakes small levels of box-shaped rooms, walls and crates and checks which objects each room's
 * set holds, both in the bake's description and in what the runtime query answers after a round
 * trip through the written bytes. TwoRooms is the base level; the tests change a volume, portal or
 * object of it and compare the sets again. A portal that becomes a gate counts as shut in the sets
 * of the two cells it joins, and the query adds the far side when the gate's state is open.
 * Objects are named by their index in the input, which is also their user ID.
 */
#include "Tools/DataBuilder/OcclusionBake.h"

#include "Platform/OcclusionKit/OcclusionQuery.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Tools/OcclusionDataWriter/OcclusionDataWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using OcclusionKit::Box;
// Short enough to stand in braces within the expectations; the sets are compared in ascending
// order.
typedef std::vector<int> Indices;

// The twelve triangles of the box's faces.
std::vector<Vector3f> BoxTriangles(const Box& box)
{
    // The three low bits of the index pick the maximum in x, y and z: corner 6, with bits 2 and 4,
    // is at minimum x, maximum y and maximum z.
    const auto corner = [&](int i)
    {
        return Vector3f((i & 1) ? box.max[0] : box.min[0], (i & 2) ? box.max[1] : box.min[1],
                        (i & 4) ? box.max[2] : box.min[2]);
    };
    // Per face its four corners around.
    const int faces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                             {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    std::vector<Vector3f> triangles;
    // Each face is split along the diagonal from its first to its third corner: 0, 2, 6, 4 gives
    // the triangles 0, 2, 6 and 0, 6, 4. Opposite faces run the same way round, so the winding
    // does not tell the outside of the box.
    for (const auto& face : faces)
        for (int corner0 : {0, 2})
        {
            triangles.push_back(corner(face[0]));
            triangles.push_back(corner(face[corner0 == 0 ? 1 : 2]));
            triangles.push_back(corner(face[corner0 == 0 ? 2 : 3]));
        }
    return triangles;
}

OcclusionBakeInput::Object Solid(const Box& box)
{
    return {box, BoxTriangles(box)};
}

// Two rooms along x, 10 by 4 by 10 each, split at x = 0 by a wall with a doorway at its +z end,
// which a portal covers. Objects: 0 the wall, 1 a crate in room A, 2 a crate in room B behind the
// wall, 3 a crate in room B in line with the doorway.
OcclusionBakeInput TwoRooms()
{
    OcclusionBakeInput input;
    input.volumes = {{OcclusionBox(-10, 0, -5, 0, 4, 5)}, {OcclusionBox(0, 0, -5, 10, 4, 5)}};
    // The portal is thicker than the wall, 0.2 to each side of x = 0, so it reaches into both
    // rooms, and in z it fills the gap from 3 to 5 that the wall leaves.
    input.portals = {OcclusionBox(-0.2F, 0, 3, 0.2F, 4, 5)};
    input.objects = {
        Solid(OcclusionBox(-0.1F, 0, -5, 0.1F, 4, 3)), Solid(OcclusionBox(-6, 0, -1, -4, 1, 1)),
        Solid(OcclusionBox(4, 0, -4, 6, 1, -2)), Solid(OcclusionBox(4, 0, 3.5F, 5, 1, 4.5F))};
    return input;
}

// Data made by the loader has to be given back to the loader.
struct DataDeleter
{
    void operator()(OcclusionKit::Data* data) const { OcclusionKit::DataLoader::FreeData(data); }
};

std::unique_ptr<OcclusionKit::Data, DataDeleter> Load(const OcclusionBakeResult& result)
{
    // These bytes end with this function while the loaded data lives on in the caller.
    const std::vector<uint8_t> bytes = WriteOcclusionData(result.data);
    std::string error;
    std::unique_ptr<OcclusionKit::Data, DataDeleter> data(
        OcclusionKit::DataLoader::LoadFromBuffer(bytes.data(), bytes.size(), &error));
    EXPECT_NE(data, nullptr) << error;
    return data;
}

// What the kit answers a camera at the eye whose orthographic view holds the whole level, with
// the gates' states as given.
Indices Answer(const OcclusionKit::Data& data, const Vector3f& eye, std::vector<uint8_t> gates)
{
    Matrix4x4f view;
    // The level keeps within 20 of the origin in x and 5 in y and z, so this view culls nothing
    // and a missing object is missing because of occlusion. The eye is passed separately, as it
    // decides the cell and not the view.
    view.SetOrtho(-30, 30, -30, 30, -30, 30);
    OcclusionKit::CameraTransform camera;
    const float position[3] = {eye.x, eye.y, eye.z};
    camera.Set(view.GetPtr(), position);
    OcclusionKit::Query query(data);
    // The states are handed over as a pointer into gates, which is a copy owned by this call and
    // outlasts the query.
    OcclusionKit::GateStateVector states(gates.data(), gates.size());
    query.SetGateStates(&states);
    // Room for all objects, the most an answer can hold; only the part that was filled is
    // returned.
    std::vector<int> buffer(static_cast<size_t>(data.GetObjectCount()));
    OcclusionKit::IndexList answer(buffer.data(), data.GetObjectCount());
    query.QueryCameraVisibility(OcclusionKit::kQueryFrustumCullObjects, answer, camera);
    return Indices(buffer.begin(), buffer.begin() + answer.GetSize());
}

TEST(OcclusionBakeTest, EachRoomSeesItsOwnObjectsAndTheQueryAddsTheOtherRoomThroughTheOpenDoor)
{
    const OcclusionBakeResult result = OcclusionBake::Bake(TwoRooms());
    const OcclusionDataDescription& data = result.data;
    ASSERT_EQ(data.cells.size(), 2U);
    ASSERT_EQ(data.gates.size(), 1U);
    EXPECT_EQ(data.gates[0].cells[0], 0U);
    EXPECT_EQ(data.gates[0].cells[1], 1U);
    EXPECT_EQ(data.gates[0].userID, 4U) << "the object count plus the gate's index";
    EXPECT_EQ(result.gatePortals, Indices{0});
    ASSERT_EQ(data.objects.size(), 4U);
    for (uint32_t object = 0; object < 4; ++object)
        EXPECT_EQ(data.objects[object].userID, object);
    // Crate 3 is in line with the doorway and still absent, because the portal blocks the view in
    // the bake. The wall, object 0, reaches into both rooms and is in both sets.
    EXPECT_EQ(data.visibility[0], (Indices{0, 1})) << "room A; the shut door hides room B";
    EXPECT_EQ(data.visibility[1], (Indices{0, 2, 3})) << "room B";

    const auto loaded = Load(result);
    ASSERT_NE(loaded, nullptr);
    const Vector3f inRoomA(-8, 2, 0);
    // With the gate open the answer is the union of both rooms' sets, {0, 1} and {0, 2, 3}; with
    // it shut, room A's set alone.
    EXPECT_EQ(Answer(*loaded, inRoomA, {1}), (Indices{0, 1, 2, 3})) << "door open";
    EXPECT_EQ(Answer(*loaded, inRoomA, {0}), (Indices{0, 1})) << "door shut";

    // A second bake from a fresh input, compared byte for byte.
    EXPECT_EQ(WriteOcclusionData(OcclusionBake::Bake(TwoRooms()).data), WriteOcclusionData(data))
        << "the same level bakes the same bytes";
}

TEST(OcclusionBakeTest, OnlyWhatNoSampleCanSeeIsHidden)
{
    struct Case
    {
        const char* name;
        std::function<void(OcclusionBakeInput&)> change;
        Indices roomA;
        Indices roomB;
    } cases[] = {
        {"without the portal the doorway is open",
         [](OcclusionBakeInput& in) { in.portals.clear(); },
         {0, 1, 2, 3},
         {0, 1, 2, 3}},
        {"a wall without a doorway hides the other room",
         [](OcclusionBakeInput& in)
         {
             in.portals.clear();
             in.objects[0] = Solid(OcclusionBox(-0.1F, 0, -5, 0.1F, 4, 5));
         },
         {0, 1},
         {0, 2, 3}},
        {"an object without triangles is never hidden",
         [](OcclusionBakeInput& in) { in.objects[2].triangles.clear(); },
         {0, 1, 2},
         {0, 2, 3}},
        {"an object that meets no target volume is never hidden",
         [](OcclusionBakeInput& in) { in.volumes[1].target = false; },
         {0, 1, 2, 3},
         {0, 2, 3}},
        // The shell lies between the samples of room A, and the crate inside it is hidden from
        // every one of them.
        {"an object that meets the cell is never hidden from it",
         [](OcclusionBakeInput& in)
         {
             in.objects[1] = Solid(OcclusionBox(-5.7F, 1.4F, 0.4F, -5.3F, 1.6F, 0.6F));
             // Appended, so the shell is object 4 and the numbers of the first four objects stay
             // as they are.
             in.objects.push_back(Solid(OcclusionBox(-5.9F, 1.2F, 0.2F, -5.1F, 1.8F, 0.8F)));
         },
         {0, 1, 4},
         {0, 2, 3}},
        {"an object inside a doorway is seen from both sides",
         [](OcclusionBakeInput& in)
         {
             // The portal now reaches to x = 1 and encloses the new object, which therefore has to
             // show on both sides even though the door is shut in the bake.
             in.portals[0] = OcclusionBox(-0.2F, 0, 3, 1, 4, 5);
             in.objects.push_back(Solid(OcclusionBox(0.4F, 0, 3.8F, 0.6F, 1, 4.2F)));
         },
         {0, 1, 4},
         {0, 2, 3, 4}},
        {"a volume that is only a target makes no cell, and a portal into it no gate",
         [](OcclusionBakeInput& in) { in.volumes[0].view = false; },
         {0, 1, 2, 3},
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh level for each case, so that changes do not add up.
        OcclusionBakeInput input = TwoRooms();
        c.change(input);
        const OcclusionDataDescription data = OcclusionBake::Bake(input).data;
        ASSERT_FALSE(data.visibility.empty());
        EXPECT_EQ(data.visibility[0], c.roomA);
        // With room A as a mere target there is one cell, and it is room B's at index 0. The set
        // compared with roomA above is then room B's, and it holds all objects because a portal
        // without a gate leaves the doorway open.
        if (data.visibility.size() > 1)
        {
            EXPECT_EQ(data.visibility[1], c.roomB);
        }
    }
}

// A hall between the two rooms, open to room A and joined to room B by the door: the query walks
// no gate from room A, so room A's own set must hold what it sees through the door.
TEST(OcclusionBakeTest, AGateHidesOnlyFromTheCellsItJoins)
{
    OcclusionBakeInput input = TwoRooms();
    input.volumes = {{OcclusionBox(-20, 0, -5, -10, 4, 5)},
                     {OcclusionBox(-10, 0, -5, 0, 4, 5)},
                     {OcclusionBox(0, 0, -5, 10, 4, 5)}};
    const OcclusionBakeResult result = OcclusionBake::Bake(input);
    ASSERT_EQ(result.data.gates.size(), 1U);
    EXPECT_EQ(result.data.gates[0].cells[0], 1U);
    EXPECT_EQ(result.data.gates[0].cells[1], 2U);
    // Crate 2 stays hidden by the wall itself. The steepest line from (-10, 5) past the wall's end
    // at (0.1, 3) is still near z = 1.8 at x = 6, far from the crate's edge at z = -2.
    EXPECT_EQ(result.data.visibility[0], (Indices{0, 1, 3}))
        << "the far room sees through the door beyond the hall";
    EXPECT_EQ(result.data.visibility[1], (Indices{0, 1}));
}

TEST(OcclusionBakeTest, APortalBecomesAGateOnlyWhenItTouchesTwoViewVolumes)
{
    const struct
    {
        Box portal;
        Indices touched;
    } cases[] = {
        {OcclusionBox(-0.2F, 0, 3, 0.2F, 4, 5), {0, 1}},
        {OcclusionBox(-5, 0, 3, -4, 4, 5), {0}},
        {OcclusionBox(20, 0, 3, 21, 4, 5), {2}},
        {OcclusionBox(21, 0, 3, 22, 4, 5), {}},
        {OcclusionBox(-0.2F, 0, 3, 10.5F, 4, 5), {0, 1, 2}},
        {OcclusionBox(0, 0, 3, 0, 4, 5), {0, 1}},
    };
    for (const auto& c : cases)
    {
        OcclusionBakeInput input = TwoRooms();
        input.volumes.push_back({OcclusionBox(10.2F, 0, -5, 20, 4, 5)});
        // A target-only volume exactly where the first portal stands; it must not be counted among
        // the touched cells.
        input.volumes.push_back({OcclusionBox(-0.2F, 0, 3, 0.2F, 4, 5), false, true});
        input.portals = {c.portal};
        EXPECT_EQ(OcclusionBake::TouchedCells(input, c.portal), c.touched);
        const OcclusionBakeResult result = OcclusionBake::Bake(input);
        // A gate joins exactly two cells, so one, three or no touched cells give none.
        EXPECT_EQ(result.data.gates.size(), c.touched.size() == 2 ? 1U : 0U);
        if (Load(result) == nullptr)
            ADD_FAILURE() << "the bake of " << c.touched.size() << " touched cells loads";
    }
}

TEST(OcclusionBakeTest, ARoomWhoseSamplesAllStandInItsDoorSeesEverything)
{
    OcclusionBakeInput input = TwoRooms();
    input.volumes.push_back({OcclusionBox(10, 0, -5, 11, 4, 5)});
    // The portal encloses the whole third room with a margin to spare, so none of its samples is
    // outside the door. With no sample left to prove an object hidden, the set has to hold them
    // all.
    input.portals.push_back(OcclusionBox(9.5F, -1, -6, 11.5F, 5, 6));
    const OcclusionDataDescription data = OcclusionBake::Bake(input).data;
    ASSERT_EQ(data.visibility.size(), 3U);
    EXPECT_EQ(data.visibility[2], (Indices{0, 1, 2, 3}));
}
} // namespace
