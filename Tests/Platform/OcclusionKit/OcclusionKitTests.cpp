/*
 * Tests of occlusion data made of cells, gates between them and objects, and of the queries that
 * walk it. A level is described in memory, written to bytes, loaded into a Data and asked through
 * a Query which objects a camera sees. The walk starts in the cell holding the camera's eye and
 * goes on through gates that are open and in view; the answer may then be culled by the frustum.
 * Gate states and the output region belong to the caller and are handed to the query by pointer,
 * so they must outlive its use of them.
 */
#include "Platform/OcclusionKit/OcclusionData.h"
#include "Platform/OcclusionKit/OcclusionDataFormat.h"
#include "Platform/OcclusionKit/OcclusionQuery.h"
#include "Tools/OcclusionDataWriter/OcclusionDataWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
using namespace OcclusionKit;

typedef std::vector<int> Indices;

// Two rooms side by side along x, joined by a door in the wall at x = 10: room 0 from x = 0 to
// 10, room 1 from 10 to 20, both 10 deep along z and 4 high. Object 0 stands in room 0, objects
// 1 and 2 in room 1; the door's user ID is 100 and the objects' 10, 11 and 12.
OcclusionDataDescription TwoRooms()
{
    OcclusionDataDescription rooms;
    rooms.cells = {OcclusionBox(0, 0, 0, 10, 4, 10), OcclusionBox(10, 0, 0, 20, 4, 10)};
    // The door's box straddles the wall, from 9.9 to 10.1, and names the two cells by their index.
    rooms.gates = {Gate{OcclusionBox(9.9F, 0, 4, 10.1F, 3, 6), {0, 1}, 100}};
    rooms.objects = {Object{10, OcclusionBox(4, 0, 4, 6, 2, 6)},
                     Object{11, OcclusionBox(14, 0, 4, 16, 2, 6)},
                     Object{12, OcclusionBox(18, 0, 8, 19, 2, 9)}};
    // One list per cell in the order of the cells, holding object indices and not user IDs. Query
    // answers are in these indices as well.
    rooms.visibility = {{0}, {1, 2}};
    return rooms;
}

// An orthographic view: the box from centre - half to centre + half, the camera at `eye`.
CameraTransform BoxCamera(const float centre[3], const float half[3], const float eye[3])
{
    // The translation sits in elements 12 to 14 and the scales on the diagonal 0, 5 and 10. Each
    // axis maps the box to -1 to 1: with centre 10 and half 11, x = 21 gives 21/11 - 10/11 = 1 and
    // x = -1 gives -1. The eye does not enter the matrix, so a test can choose the starting cell
    // apart from the view.
    float m[16] = {};
    for (int axis = 0; axis < 3; ++axis)
    {
        m[axis * 5] = 1.0F / half[axis];
        m[12 + axis] = -centre[axis] / half[axis];
    }
    m[15] = 1.0F;
    CameraTransform camera;
    camera.Set(m, eye);
    return camera;
}

// A camera in room 0 at (2, 2, 5) seeing the whole level.
CameraTransform CameraInRoom0()
{
    // The view reaches from -1 to 21 in x, -1 to 5 in y and -1 to 11 in z, one unit beyond the
    // rooms on every side.
    const float centre[3] = {10, 2, 5};
    const float half[3] = {11, 3, 6};
    const float eye[3] = {2, 2, 5};
    return BoxCamera(centre, half, eye);
}

// Owns the loaded data for the length of a test. After a refused load data is null, error holds
// the reason, and the destructor still runs FreeData on the null pointer.
struct Loaded
{
    explicit Loaded(const std::vector<uint8_t>& bytes)
        : data(DataLoader::LoadFromBuffer(bytes.data(), bytes.size(), &error))
    {
    }
    ~Loaded() { DataLoader::FreeData(data); }
    // A copy would hold the same pointer and free it a second time.
    Loaded(const Loaded&) = delete;
    Loaded& operator=(const Loaded&) = delete;

    // Must stay declared before data: members are initialised in the order of their declaration,
    // and the loader that fills data writes into error.
    std::string error;
    Data* data;
};

// Runs one query and returns the indices it wrote, in the order written, so the tests compare
// order as well as content. A negative capacity stands for room for every object; a smaller one
// tests the limit of the list.
Indices Answer(Query& query, const Data& data, const CameraTransform& camera,
               uint32_t mode = kQueryFrustumCullObjects, int capacity = -1)
{
    // One element more than there are objects, so the buffer is not empty even for a level without
    // objects.
    std::vector<int> buffer(static_cast<size_t>(data.GetObjectCount()) + 1, -1);
    IndexList list(buffer.data(), capacity < 0 ? data.GetObjectCount() : capacity);
    query.QueryCameraVisibility(mode, list, camera);
    return Indices(buffer.begin(), buffer.begin() + list.GetSize());
}

TEST(OcclusionKitTest, LoadedDataAnswersItsCountsAndIDsAndKeepsItsOwnCopy)
{
    std::vector<uint8_t> bytes = WriteOcclusionData(TwoRooms());
    const std::vector<uint8_t> original = bytes;
    Loaded loaded(bytes);
    ASSERT_NE(loaded.data, nullptr) << loaded.error;
    // Overwrites the source after loading. Data that still pointed into it would give wrong counts
    // and fail the comparison with the saved original.
    std::fill(bytes.begin(), bytes.end(), 0xEE);

    const Data& data = *loaded.data;
    EXPECT_EQ(data.GetObjectCount(), 3);
    EXPECT_EQ(data.GetObjectUserID(2), 12U);
    EXPECT_EQ(data.GetGateCount(), 1);
    EXPECT_EQ(data.GetGateUserID(0), 100U);
    EXPECT_EQ(data.GetGateStateSize(), 1U);
    ASSERT_EQ(data.GetSize(), original.size());
    EXPECT_EQ(std::memcmp(data.GetBytes(), original.data(), original.size()), 0);
    Query query(data);
    EXPECT_EQ(Answer(query, data, CameraInRoom0()), (Indices{0, 1, 2}));
}

TEST(OcclusionKitTest, TheGateStateSizeIsOneBitPerGate)
{
    // The size is the gate count divided by 8 and rounded up: 8 gates fit one byte, 9 need a
    // second, and no gates need none.
    for (const auto& [gates, bytes] :
         {std::pair<int, size_t>{0, 0}, {1, 1}, {8, 1}, {9, 2}, {32, 4}})
    {
        OcclusionDataDescription level = TwoRooms();
        level.gates.assign(static_cast<size_t>(gates), level.gates[0]);
        Loaded loaded(WriteOcclusionData(level));
        ASSERT_NE(loaded.data, nullptr) << loaded.error;
        EXPECT_EQ(loaded.data->GetGateStateSize(), bytes) << gates;
    }
}

// Each fault is refused with its reason; nothing is read beyond the bytes given.
TEST(OcclusionKitTest, DataThatDoesNotHoldIsRefusedWithItsReason)
{
    const OcclusionDataDescription rooms = TwoRooms();
    const std::vector<uint8_t> good = WriteOcclusionData(rooms);
    // Stores the word lowest byte first, whatever the byte order of the machine.
    const auto setWord = [](std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes[offset + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
    };
    // Damages a single header word in a copy of good data, leaving the rest intact. A word's
    // number times four is its byte offset.
    const auto header = [&](Format::HeaderWord word, uint32_t value)
    {
        std::vector<uint8_t> bytes = good;
        setWord(bytes, 4 * static_cast<size_t>(word), value);
        return bytes;
    };
    // Changes the description before it is written, so the header fits the contents and only the
    // meaning of a cell, gate or object is wrong.
    const auto described = [](const std::function<void(OcclusionDataDescription&)>& change)
    {
        OcclusionDataDescription level = TwoRooms();
        change(level);
        return WriteOcclusionData(level);
    };
    // Comparisons with NaN are false, so a test that only asks whether the maximum lies below the
    // minimum would let such a box pass.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each reason is a part of the expected message, enough to tell which check refused the data.
    // Several faults are just past what is valid, such as cell index 2 where there are cells 0 and
    // 1. In the last row the lowest y becomes 5 while the highest stays 2.
    const struct
    {
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {std::vector<uint8_t>(good.begin(), good.begin() + 20), "truncated"},
        {header(Format::kMagicWord, 0x12345678U), "mark"},
        {header(Format::kVersionWord, 2), "version 2"},
        {header(Format::kTotalSizeWord, static_cast<uint32_t>(good.size() + 4)), "header says"},
        {header(Format::kCellCountWord, 0xFFFFFFFFU), "cell count 4294967295 is too large"},
        {header(Format::kObjectCountWord, 1U << 20), "visibility sets hold"},
        {header(Format::kGateCountWord, 1000), "gates at offset"},
        {header(Format::kObjectsOffsetWord, static_cast<uint32_t>(good.size() - 4)),
         "objects at offset"},
        {header(Format::kCellsOffsetWord, 46), "cells at offset"},
        {header(Format::kVisibilityOffsetWord, 0), "visibility sets at offset"},
        {described([](OcclusionDataDescription& l) { l.gates[0].cells[1] = 2; }),
         "gate 0 names cell 2 of 2"},
        {described([](OcclusionDataDescription& l) { l.gates[0].cells[1] = 0; }),
         "gate 0 joins cell 0 to itself"},
        {described([&](OcclusionDataDescription& l) { l.cells[1].max[0] = nan; }),
         "cell 1 is not a box"},
        {described([](OcclusionDataDescription& l) { l.objects[2].bounds.min[1] = 5; }),
         "object 2 has bounds"},
    };
    for (const auto& c : cases)
    {
        Loaded loaded(c.bytes);
        EXPECT_EQ(loaded.data, nullptr) << c.reason;
        EXPECT_NE(loaded.error.find(c.reason), std::string::npos) << loaded.error;
    }
    for (size_t size = 0; size < good.size(); ++size)
    {
        // Each prefix is a vector of its own, so reading past its end leaves the vector instead of
        // finding the remaining good bytes, and memory checkers can notice.
        const std::vector<uint8_t> prefix(good.begin(), good.begin() + size);
        Loaded loaded(prefix);
        EXPECT_EQ(loaded.data, nullptr) << size;
    }
}

TEST(OcclusionKitTest, ClosedOrUnseenGatesStopTheWalk)
{
    // The vector passed here is a temporary that is gone after this line, which works because the
    // data keeps its own copy.
    Loaded loaded(WriteOcclusionData(TwoRooms()));
    ASSERT_NE(loaded.data, nullptr) << loaded.error;
    const Data& data = *loaded.data;
    Query query(data);
    uint8_t states[1] = {0xFF};
    // The vector works on the caller's bytes: SetState changes states directly, and the query sees
    // it without being handed the vector again.
    GateStateVector gates(states, sizeof(states));
    query.SetGateStates(&gates);
    EXPECT_EQ(Answer(query, data, CameraInRoom0()), (Indices{0, 1, 2}));

    // Gate 0 is the lowest bit, so closing it turns 0xFF into 0xFE.
    gates.SetState(0, false);
    EXPECT_EQ(states[0], 0xFE) << "only the gate's own bit";
    EXPECT_EQ(Answer(query, data, CameraInRoom0()), (Indices{0}));
    EXPECT_EQ(states[0], 0xFE) << "the query never writes the states";

    // A view that does not reach the door: room 1 stays unseen though the door is open.
    gates.SetState(0, true);
    // This view ends at x = 2 + 3 = 5, well short of the door at 9.9.
    const float centre[3] = {2, 2, 5};
    const float half[3] = {3, 3, 6};
    const float eye[3] = {2, 2, 5};
    EXPECT_EQ(Answer(query, data, BoxCamera(centre, half, eye)), (Indices{0}))
        << "room 1 is not reached";

    // Null goes back to the default. The gate is closed in the vector right after, to show that
    // the vector is no longer consulted.
    query.SetGateStates(nullptr);
    gates.SetState(0, false);
    EXPECT_EQ(Answer(query, data, CameraInRoom0()), (Indices{0, 1, 2})) << "default: open";
}

TEST(OcclusionKitTest, TheAnswerIsFrustumCulledOnlyWhenTheModeAsksAndNeverOverflows)
{
    Loaded loaded(WriteOcclusionData(TwoRooms()));
    ASSERT_NE(loaded.data, nullptr) << loaded.error;
    const Data& data = *loaded.data;
    Query query(data);
    // A view of room 1's near half: object 2 at z 8-9 lies outside it.
    const float centre[3] = {10, 2, 3};
    const float half[3] = {11, 3, 3};
    const float eye[3] = {2, 2, 5};
    const CameraTransform camera = BoxCamera(centre, half, eye);
    EXPECT_EQ(Answer(query, data, camera), (Indices{0, 1}));
    // SupportVFCulling follows the mode of the latest query, so each check has to come right after
    // the query it is about.
    EXPECT_TRUE(query.SupportVFCulling());
    EXPECT_EQ(Answer(query, data, camera, 0), (Indices{0, 1, 2}));
    EXPECT_FALSE(query.SupportVFCulling());
    // With less room than results the list keeps the first ones and drops the rest; the size it
    // reports never exceeds its capacity.
    EXPECT_EQ(Answer(query, data, camera, 0, 2), (Indices{0, 1}));
    EXPECT_EQ(Answer(query, data, camera, 0, 0), (Indices{}));

    // A user clip plane keeping x below 12 hides object 1.
    CameraTransform clipped = camera;
    // The plane keeps points where -x + 12 is not negative. Object 1 starts at x = 14, which gives
    // -2, and is cut; object 0 ends at 6 and stays. It counts as the seventh plane, after the six
    // of the frustum.
    const float planes[1][4] = {{-1, 0, 0, 12}};
    clipped.SetUserClipPlanes(planes, 1);
    EXPECT_EQ(clipped.GetPlaneCount(), 7);
    EXPECT_EQ(Answer(query, data, clipped), (Indices{0}));
}

TEST(OcclusionKitTest, TheRegionHoldsTheReachedCellsWithinTheFrustum)
{
    Loaded loaded(WriteOcclusionData(TwoRooms()));
    ASSERT_NE(loaded.data, nullptr) << loaded.error;
    const Data& data = *loaded.data;
    Query query(data);
    // The region is built inside this buffer, which therefore needs its alignment and must live as
    // long as the region is used.
    alignas(16) static uint8_t buffer[Region::kRegionBufferSize];
    Region* region = Region::Init(buffer, sizeof(buffer));
    ASSERT_NE(region, nullptr);
    query.SetVisibilityRegionOutput(region);
    uint8_t states[1] = {0xFF};
    GateStateVector gates(states, sizeof(states));
    query.SetGateStates(&gates);

    const float inRoom1[2][3] = {{12, 0, 1}, {13, 1, 2}};
    // A box must pass both tests, frustum and reached cells. This one fails the first, as the view
    // ends at z = 11.
    const float outsideView[2][3] = {{12, 0, 30}, {13, 1, 31}};
    // In the view, above the rooms.
    const float outsideCells[2][3] = {{12, 4.5F, 1}, {13, 4.8F, 2}};
    Answer(query, data, CameraInRoom0());
    EXPECT_FALSE(region->IsConservative());
    EXPECT_EQ(region->GetCellCount(), 2);
    EXPECT_TRUE(region->IsAABBVisible(inRoom1[0], inRoom1[1]));
    EXPECT_FALSE(region->IsAABBVisible(outsideView[0], outsideView[1]));
    EXPECT_FALSE(region->IsAABBVisible(outsideCells[0], outsideCells[1]));

    gates.SetState(0, false);
    Answer(query, data, CameraInRoom0());
    EXPECT_EQ(region->GetCellCount(), 1);
    EXPECT_FALSE(region->IsAABBVisible(inRoom1[0], inRoom1[1]));

    query.SetVisibilityRegionOutput(nullptr);
    gates.SetState(0, true);
    Answer(query, data, CameraInRoom0());
    // With the door open again a filled region would count 2 cells. The 1 is left from the query
    // before the output was taken away.
    EXPECT_EQ(region->GetCellCount(), 1) << "no longer filled";
}

// A camera in no cell, or more reached cells than the region holds: everything the frustum
// accepts.
TEST(OcclusionKitTest, WithoutACellOrRoomForItsCellsTheAnswerIsConservative)
{
    Loaded loaded(WriteOcclusionData(TwoRooms()));
    ASSERT_NE(loaded.data, nullptr) << loaded.error;
    const Data& data = *loaded.data;
    Query query(data);
    // The door is shut, so a normal walk could not reach room 1. That objects 1 and 2 are still
    // answered shows that the walk was skipped.
    uint8_t states[1] = {0};
    GateStateVector gates(states, sizeof(states));
    query.SetGateStates(&gates);
    alignas(16) static uint8_t buffer[Region::kRegionBufferSize];
    Region* region = Region::Init(buffer, sizeof(buffer));
    query.SetVisibilityRegionOutput(region);

    const float centre[3] = {10, 2, 5};
    const float half[3] = {11, 3, 6};
    // At x = -3 the eye is in neither room, while the view still covers both.
    const float outside[3] = {-3, 2, 5};
    const float aboveTheRooms[2][3] = {{12, 4.5F, 1}, {13, 4.8F, 2}};
    EXPECT_EQ(Answer(query, data, BoxCamera(centre, half, outside)), (Indices{0, 1, 2}));
    EXPECT_TRUE(region->IsConservative());
    // A conservative region tests against the frustum alone, so the box above the rooms, rejected
    // in the previous test, now counts as visible.
    EXPECT_TRUE(region->IsAABBVisible(aboveTheRooms[0], aboveTheRooms[1]));

    // Written straight into the caller's byte: bit 0 opens the door, so the walk reaches two
    // cells.
    states[0] = 1;
    // Room for one box while two cells are reached, so the region falls back to being
    // conservative. It is built in the same buffer as the earlier region, which must not be used
    // from here on.
    Region* tiny = Region::Init(buffer, sizeof(Region) + sizeof(Box));
    query.SetVisibilityRegionOutput(tiny);
    Answer(query, data, CameraInRoom0());
    EXPECT_TRUE(tiny->IsConservative());
    EXPECT_EQ(Region::Init(buffer, sizeof(Region) - 1), nullptr);
    // The buffer is aligned to 16 bytes, so one byte further on cannot be. Enough room alone does
    // not make Init succeed.
    EXPECT_EQ(Region::Init(buffer + 1, sizeof(buffer) - 1), nullptr) << "misaligned";
}
} // namespace
