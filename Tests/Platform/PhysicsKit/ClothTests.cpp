/*
 * Checks the cloth part of the kit from cooking through simulation. A generated sheet or box is
 * cooked into a stream, turned into a mesh and given to the scene as a cloth, which writes its
 * vertices, indices and parents into the fixture's buffers at creation and as the scene steps. The
 * tests then mostly compare those buffers with limits worked out from the starting shape. Because
 * the buffers are shared by the cloths of a test, one cloth has to be released before the helper
 * makes the next.
 */
#include "Tests/Platform/PhysicsKit/KitTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

using namespace physicskit;

namespace
{

// A square sheet of cells x cells quads, hanging in the x-y plane from its top edge at height
// top, or lying in the x-z plane at that height.
struct Sheet
{
    // Stored row by row, so the point at a row and column is row * (cells + 1) + column. Row 0 is
    // the top edge of a hanging sheet, and tests rely on this numbering when they pick corners or
    // the held row.
    std::vector<Vec3> points;
    std::vector<uint16_t> triangles;
};

// Builds (cells + 1) squared points and 2 * cells squared triangles. The cell count must be at
// least 1, because it divides the size, and at most 255, because the point numbers have to fit in
// 16 bits.
Sheet MakeSheet(int cells, float size, float top, bool hanging)
{
    Sheet sheet;
    const float step = size / static_cast<float>(cells);
    for (int row = 0; row <= cells; ++row)
        for (int column = 0; column <= cells; ++column)
        {
            const float across = static_cast<float>(column) * step;
            const float down = static_cast<float>(row) * step;
            sheet.points.push_back(hanging ? Vec3{across, top - down, 0.0f}
                                           : Vec3{across, top, down});
        }
    const int width = cells + 1;
    for (int row = 0; row < cells; ++row)
        for (int column = 0; column < cells; ++column)
        {
            const uint16_t a = static_cast<uint16_t>(row * width + column);
            const uint16_t b = static_cast<uint16_t>(a + 1);
            const uint16_t c = static_cast<uint16_t>(a + width);
            const uint16_t d = static_cast<uint16_t>(c + 1);
            // The winding gives normals along +z for a hanging sheet and +y for a lying one. With
            // 2 cells the first quad has a = 0, b = 1, c = 3, d = 4 and yields the triangles 0, 3,
            // 1 and 1, 3, 4.
            for (uint16_t index : {a, c, b, b, c, d})
                sheet.triangles.push_back(index);
        }
    return sheet;
}

// A closed box of six faces, each cut into cells x cells quads with outward winding, centred at
// the centre.
Sheet MakeClosedBox(int cells, float half, const Vec3& centre)
{
    Sheet box;
    const auto at = [&](int axis, float sign, float u, float v)
    {
        // Fills the coordinates by axis number. Taking u and v from the next two axes in cyclic
        // order makes u cross v point along +axis for all three axes, which the choice of winding
        // below depends on.
        float p[3];
        p[axis] = sign * half;
        p[(axis + 1) % 3] = u;
        p[(axis + 2) % 3] = v;
        return Vec3{centre.x + p[0], centre.y + p[1], centre.z + p[2]};
    };
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.0f, 1.0f})
        {
            // Each face adds its own grid of points, so its triangles are numbered from the first
            // point of that grid. Points on shared edges are duplicated at this stage.
            const uint16_t first = static_cast<uint16_t>(box.points.size());
            for (int i = 0; i <= cells; ++i)
                for (int j = 0; j <= cells; ++j)
                    box.points.push_back(at(axis, sign, -half + 2.0f * half * i / cells,
                                            -half + 2.0f * half * j / cells));
            for (int i = 0; i < cells; ++i)
                for (int j = 0; j < cells; ++j)
                {
                    const uint16_t a = static_cast<uint16_t>(first + i * (cells + 1) + j);
                    const uint16_t b = static_cast<uint16_t>(a + 1);
                    const uint16_t c = static_cast<uint16_t>(a + cells + 1);
                    const uint16_t d = static_cast<uint16_t>(c + 1);
                    // Here c lies one step along u from a, and b one step along v, so a, c, b
                    // turns towards +axis. That is outward on the positive face. The negative face
                    // needs the swapped order, or its share of the signed volume would have the
                    // wrong sign.
                    const uint16_t outward[] = {a, c, b, b, c, d};
                    const uint16_t inward[] = {a, b, c, b, d, c};
                    for (uint16_t index : sign > 0.0f ? outward : inward)
                        box.triangles.push_back(index);
                }
        }
    // The edges of the faces meet: weld the shared points.
    std::vector<uint16_t> remap(box.points.size());
    // Without welding, the six faces would be separate sheets that drift apart and enclose
    // nothing. With 3 cells, the 96 face points become 56 welded ones.
    std::vector<Vec3> welded;
    for (size_t i = 0; i < box.points.size(); ++i)
    {
        // Linear search for a point kept earlier that agrees within 1e-5 on each axis. The
        // tolerance absorbs rounding between faces and must stay far below the grid spacing, or
        // neighbouring points would merge.
        size_t found = 0;
        while (found < welded.size() && (std::fabs(welded[found].x - box.points[i].x) > 1e-5f ||
                                         std::fabs(welded[found].y - box.points[i].y) > 1e-5f ||
                                         std::fabs(welded[found].z - box.points[i].z) > 1e-5f))
            ++found;
        if (found == welded.size())
            welded.push_back(box.points[i]);
        remap[i] = static_cast<uint16_t>(found);
    }
    // The triangles still use the numbers from before welding, so they must be renumbered before
    // the shorter point list replaces the old one.
    for (uint16_t& index : box.triangles)
        index = remap[index];
    box.points = welded;
    return box;
}

// Adds up the signed tetrahedra between the origin and each triangle, using a · (b × c) / 6. For a
// closed mesh with outward winding the sum is the enclosed volume, wherever the origin lies. The
// count is in indices, not triangles.
float SignedVolume(const std::vector<Vec3>& points, const std::vector<uint16_t>& triangles,
                   size_t count)
{
    double volume = 0.0;
    // Written as i + 2 < count so that a count below 3 gives no pass instead of wrapping around,
    // and a leftover incomplete triple is ignored.
    for (size_t i = 0; i + 2 < count; i += 3)
    {
        const Vec3& a = points[triangles[i]];
        const Vec3& b = points[triangles[i + 1]];
        const Vec3& c = points[triangles[i + 2]];
        volume += a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) +
                  a.z * (b.x * c.y - b.y * c.x);
    }
    return static_cast<float>(volume / 6.0);
}

// Receive buffers with room for the factor times the sheet's vertices and its indices.
struct Buffers
{
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<uint16_t> indices;
    std::vector<uint16_t> parents;
    // The kit writes the three counts through the pointers handed out below. Only that many
    // entries at the front of each array hold cloth data; the rest is spare room.
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    uint32_t parentCount = 0;

    // Hands out raw pointers into this object. It must therefore outlive the cloth that uses the
    // description, and its vectors must not be resized or the object moved while that cloth
    // exists.
    ClothMeshData Describe()
    {
        ClothMeshData data;
        data.positions = positions.data();
        data.normals = normals.data();
        data.maxVertices = static_cast<uint32_t>(positions.size());
        data.vertexCount = &vertexCount;
        data.indices = indices.data();
        data.maxIndices = static_cast<uint32_t>(indices.size());
        data.indexCount = &indexCount;
        data.parentIndices = parents.data();
        data.maxParentIndices = static_cast<uint32_t>(parents.size());
        data.parentIndexCount = &parentCount;
        return data;
    }
};

class ClothKitTest : public KitTest
{
protected:
    void TearDown() override
    {
        // Cloths go before the base class tears the scene down, while the buffers they write into
        // still exist. Releasing number 0 until none is left also clears up after a test that
        // stopped early at a failed assertion.
        while (scene != nullptr && scene->GetClothCount() > 0)
            scene->ReleaseCloth(*scene->GetCloth(0));
        KitTest::TearDown();
    }

    // Cooks into memory and reads the result straight back. Returns null when cooking is refused,
    // and the caller then passes that null on in its description.
    ClothMesh* CookMesh(const Sheet& sheet, bool tearable)
    {
        ClothMeshDescription description;
        description.vertexCount = static_cast<uint32_t>(sheet.points.size());
        description.triangleCount = static_cast<uint32_t>(sheet.triangles.size() / 3);
        description.points = sheet.points.data();
        description.triangles = sheet.triangles.data();
        // The flag is added rather than assigned, because the description's default flags must
        // stay: cooking with flags of 0 is refused as 32-bit indices.
        if (tearable)
            description.flags |= kClothMeshTearable;
        VectorStream stream;
        if (!CookClothMesh(description, stream))
            return nullptr;
        return sdk->CreateClothMesh(stream);
    }

    // A cloth of the sheet with buffers of the factor's room.
    Cloth* MakeCloth(const Sheet& sheet, ClothDescription description, int factor = 1)
    {
        // Refilling may move the storage and overwrites what the previous cloth wrote, so that
        // cloth must have been released. A factor above 1 leaves room for the vertices that
        // tearing adds.
        buffers.positions.assign(sheet.points.size() * static_cast<size_t>(factor), Vec3());
        buffers.normals.assign(buffers.positions.size(), Vec3());
        // The index room is not multiplied by the factor: tearing adds vertices and points
        // existing triangles at them, but adds no triangles.
        buffers.indices.assign(sheet.triangles.size(), 0);
        buffers.parents.assign(buffers.positions.size(), 0);
        // The description came in by value, so the caller's own copy gets neither this mesh nor
        // the buffers. A factor above 1 also decides that the mesh is cooked as tearable.
        description.mesh = CookMesh(sheet, factor > 1);
        description.meshData = buffers.Describe();
        return scene->CreateCloth(description);
    }

    // A static bar along the sheet's top edge that holds its top row.
    Shape& AddBar(float top, float size)
    {
        ShapeDescription shape;
        // A half extent of the full size makes the bar twice as long as the sheet. With size 1 it
        // spans x from -0.5 to 1.5, so the corner particles are well inside, while 0.02 in y and z
        // is too thin to reach the second row.
        shape.halfExtents = Vec3{size, 0.02f, 0.02f};
        ActorDescription actor;
        actor.pose.position = Vec3{size * 0.5f, top, 0.0f};
        actor.shapes = &shape;
        actor.shapeCount = 1;
        return *scene->CreateActor(actor)->GetShape(0);
    }

    float LowestY() const
    {
        float lowest = 1e30f;
        // Stops at the written count, since spare entries are still zero and would pass for a low
        // point. With no vertices the result stays at 1e30.
        for (uint32_t i = 0; i < buffers.vertexCount; ++i)
            lowest = std::min(lowest, buffers.positions[i].y);
        return lowest;
    }

    Buffers buffers;
};

// --- cooking -------------------------------------------------------------------------------

TEST_F(ClothKitTest, CookingRefusesWhatACannotHoldAndTheReaderRefusesDamagedStreams)
{
    const Sheet sheet = MakeSheet(2, 1.0f, 1.0f, true);
    std::vector<Vec3> nanPoints = sheet.points;
    nanPoints[4].y = kNaN;
    std::vector<uint16_t> pastTheEnd = sheet.triangles;
    // The sheet has 9 points, numbered 0 to 8, so 9 is the smallest index that is out of range.
    pastTheEnd[5] = 9;
    struct Case
    {
        const char* name;
        uint32_t vertexCount;
        uint32_t triangleCount;
        const void* points;
        const void* triangles;
        uint32_t flags;
    };
    // Each row breaks one rule and leaves the rest valid. The row with too many points still
    // passes an array of 9, so the count has to be refused before the points are read.
    const Case cases[] = {
        {"32-bit indices", 9, 8, sheet.points.data(), sheet.triangles.data(), 0},
        {"no triangles", 9, 0, sheet.points.data(), sheet.triangles.data(), kClothMesh16BitIndices},
        {"an index past the points", 9, 8, sheet.points.data(), pastTheEnd.data(),
         kClothMesh16BitIndices},
        {"a point that is not finite", 9, 8, nanPoints.data(), sheet.triangles.data(),
         kClothMesh16BitIndices},
        {"more points than 16-bit numbers", kMaxClothVertices + 1, 8, sheet.points.data(),
         sheet.triangles.data(), kClothMesh16BitIndices},
    };
    for (const Case& c : cases)
    {
        ClothMeshDescription description;
        description.vertexCount = c.vertexCount;
        description.triangleCount = c.triangleCount;
        description.points = c.points;
        description.triangles = c.triangles;
        description.flags = c.flags;
        VectorStream stream;
        sink.Clear();
        EXPECT_FALSE(CookClothMesh(description, stream)) << c.name;
        EXPECT_TRUE(sink.HasError(kErrorInvalidParameter, "cloth mesh")) << c.name;
    }

    ClothMeshDescription description;
    description.vertexCount = 9;
    description.triangleCount = 8;
    description.points = sheet.points.data();
    description.triangles = sheet.triangles.data();
    description.flags |= kClothMeshTearable;
    VectorStream cooked;
    ASSERT_TRUE(CookClothMesh(description, cooked));
    // Cuts off the last byte, then leaves only 13 and 3 bytes, so that the reader meets the end of
    // the stream at different depths.
    for (size_t cut : {cooked.bytes.size() - 1, size_t(13), size_t(3)})
    {
        VectorStream truncated(
            std::vector<uint8_t>(cooked.bytes.begin(), cooked.bytes.begin() + cut));
        sink.Clear();
        EXPECT_EQ(sdk->CreateClothMesh(truncated), nullptr) << cut;
        EXPECT_TRUE(sink.HasError(kErrorInvalidParameter, "cloth mesh")) << cut;
    }
    VectorStream damaged(cooked.bytes);
    // The end of the stream holds an index. 0xFF in either of its two bytes makes it at least 255,
    // far past the 9 vertices.
    damaged.bytes[damaged.bytes.size() - 2] = 0xFF;
    EXPECT_EQ(sdk->CreateClothMesh(damaged), nullptr) << "an index past the vertices";
    // A refused stream must not leave a half-made mesh registered with the kit.
    EXPECT_EQ(sdk->GetClothMeshCount(), 0);

    ClothMesh* mesh = sdk->CreateClothMesh(cooked);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetVertexCount(), 9);
    EXPECT_EQ(mesh->GetTriangleCount(), 8);
    EXPECT_TRUE(mesh->IsTearable());
    // Cooking must keep the order of triangles and vertices, because the tests match buffer
    // entries to sheet points by number.
    EXPECT_TRUE(std::equal(sheet.triangles.begin(), sheet.triangles.end(), mesh->GetTriangles()));
    EXPECT_EQ(mesh->GetVertices()[8].x, sheet.points[8].x);
    sdk->ReleaseClothMesh(*mesh);
    EXPECT_EQ(sdk->GetClothMeshCount(), 0);
}

// --- descriptions --------------------------------------------------------------------------

TEST_F(ClothKitTest, TheKitRefusesDescriptionsOutsideItsRulesAndKeepsTheMeshFree)
{
    const Sheet sheet = MakeSheet(2, 1.0f, 1.0f, true);
    struct Case
    {
        const char* name;
        // A lambda without captures converts to this function pointer, so each case can change one
        // field of an otherwise valid description.
        void (*spoil)(ClothDescription&);
        const char* words;
    };
    const Case cases[] = {
        {"no mesh", [](ClothDescription& d) { d.mesh = nullptr; }, "no cloth mesh"},
        {"thickness 0", [](ClothDescription& d) { d.thickness = 0.0f; }, "thickness"},
        {"self-collision thickness 0", [](ClothDescription& d) { d.selfCollisionThickness = 0.0f; },
         "thickness"},
        {"density 0", [](ClothDescription& d) { d.density = 0.0f; }, "density"},
        {"stretching stiffness 0", [](ClothDescription& d) { d.stretchingStiffness = 0.0f; },
         "stretching"},
        {"tear factor 1", [](ClothDescription& d) { d.tearFactor = 1.0f; }, "tear factors"},
        {"attachment tear factor 1", [](ClothDescription& d) { d.attachmentTearFactor = 1.0f; },
         "tear factors"},
        {"friction not a number", [](ClothDescription& d) { d.friction = kNaN; }, "friction"},
        {"tearable on an untearable mesh", [](ClothDescription& d) { d.flags |= kClothTearable; },
         "tearable"},
        {"unknown flags", [](ClothDescription& d) { d.flags |= 0x80000; }, "flags"},
        {"group 32", [](ClothDescription& d) { d.collisionGroup = 32; }, "group"},
        {"buffers too small", [](ClothDescription& d) { d.meshData.maxVertices = 4; },
         "receive buffers"},
    };
    for (const Case& c : cases)
    {
        ClothDescription description;
        buffers.positions.assign(sheet.points.size(), Vec3());
        buffers.normals.assign(sheet.points.size(), Vec3());
        buffers.indices.assign(sheet.triangles.size(), 0);
        buffers.parents.assign(sheet.points.size(), 0);
        // Kept in its own variable because the first case clears the pointer in the description,
        // and the mesh still has to be checked and released afterwards.
        ClothMesh* mesh = CookMesh(sheet, false);
        description.mesh = mesh;
        description.meshData = buffers.Describe();
        // Runs after the mesh and buffers are filled in; earlier, those assignments would undo the
        // cases that spoil them.
        c.spoil(description);
        EXPECT_FALSE(description.IsValid()) << c.name;
        sink.Clear();
        EXPECT_EQ(scene->CreateCloth(description), nullptr) << c.name;
        EXPECT_TRUE(sink.HasError(kErrorInvalidParameter, c.words)) << c.name;
        EXPECT_EQ(scene->GetClothCount(), 0) << c.name;
        // A refused cloth must not keep a reference to its mesh, which is released on the next
        // line.
        EXPECT_EQ(mesh->GetReferenceCount(), 0) << c.name;
        sdk->ReleaseClothMesh(*mesh);
    }
}

TEST_F(ClothKitTest, ASheetHeldAlongItsTopEdgeHangsBelowItAndComesToRest)
{
    const float top = 2.0f;
    // The sheet starts out lying flat, so only its row at z = 0 touches the bar and the rest has
    // to swing down. The damping lets that swing die out in time for the sleep check.
    const Sheet sheet = MakeSheet(8, 1.0f, top, false);
    Shape& bar = AddBar(top, 1.0f);
    ClothDescription description;
    description.thickness = 0.03f;
    description.dampingCoefficient = 0.05f;
    description.flags |= kClothDamping;
    Cloth* cloth = MakeCloth(sheet, description);
    ASSERT_NE(cloth, nullptr);
    EXPECT_EQ(scene->GetClothCount(), 1);
    EXPECT_EQ(scene->GetParticleCount(), 81);
    EXPECT_EQ(buffers.vertexCount, 81u) << "written at creation";
    EXPECT_EQ(buffers.indexCount, 8u * 8u * 6u);
    EXPECT_EQ(buffers.parentCount, 81u);
    cloth->AttachToShape(bar, 0);
    // A row of 8 cells has 9 particles. The next row lies 0.125 away, beyond the bar's 0.02, so a
    // higher count would mean that attaching reaches too far.
    EXPECT_EQ(cloth->GetAttachedParticleCount(), 9) << "the row under the bar";

    RunSeconds(6.0f);
    EXPECT_LT(LowestY(), top - 0.9f) << "the sheet swings down under the bar";
    for (uint32_t i = 0; i < buffers.vertexCount; ++i)
    {
        EXPECT_LE(buffers.positions[i].y, top + 0.01f) << i;
        EXPECT_NEAR(buffers.normals[i].x * buffers.normals[i].x +
                        buffers.normals[i].y * buffers.normals[i].y +
                        buffers.normals[i].z * buffers.normals[i].z,
                    1.0f, 1e-3f)
            << i;
    }
    for (int column = 0; column <= 8; ++column)
        EXPECT_NEAR(buffers.positions[static_cast<size_t>(column)].y, top, 1e-4f)
            << "the held row stays";
    // Together with the check above, the lowest point must lie between 0.9 and 1.1 below the bar,
    // around the sheet's rest length of 1.
    EXPECT_GT(LowestY(), top - 1.1f) << "it stretches little";
    RunSeconds(4.0f);
    EXPECT_TRUE(cloth->IsSleeping()) << "at rest it falls asleep";

    cloth->DetachFromShape(bar);
    EXPECT_EQ(cloth->GetAttachedParticleCount(), 0);
    // The sheet was asleep, so it is woken explicitly before the fall is measured.
    cloth->WakeUp();
    RunSeconds(0.5f);
    EXPECT_LT(buffers.positions[0].y, top - 0.5f) << "let go, it falls";
}

TEST_F(ClothKitTest, GravityExternalAccelerationStaticAndCollisionFlagsMoveTheSheetOrNot)
{
    AddGround();
    struct Case
    {
        const char* name;
        uint32_t flags;
        Vec3 acceleration;
        float lowest;
        float highest;
    };
    // The bounds are heights after one second from a start at 1. Pushed up at 5 without gravity,
    // the sheet rises 0.5 * 5 * 1 = 2.5 to about 3.5, inside 2.5 to 4. The static case keeps the
    // gravity flag to show that static wins over it.
    const Case cases[] = {
        {"gravity onto the ground", kClothGravity, Vec3{}, -0.01f, 0.2f},
        {"no gravity", 0, Vec3{}, 0.99f, 1.01f},
        {"pushed up", 0, Vec3{0.0f, 5.0f, 0.0f}, 2.5f, 4.0f},
        {"static", kClothGravity | kClothStatic, Vec3{}, 0.99f, 1.01f},
        {"without collision", kClothGravity | kClothDisableCollision, Vec3{}, -10.0f, -0.5f},
    };
    for (const Case& c : cases)
    {
        ClothDescription description;
        // Assigned rather than added, so that the default flags do not bring gravity into the
        // cases meant to run without it.
        description.flags = c.flags;
        description.thickness = 0.05f;
        Cloth* cloth = MakeCloth(MakeSheet(4, 1.0f, 1.0f, false), description);
        ASSERT_NE(cloth, nullptr) << c.name;
        cloth->SetExternalAcceleration(c.acceleration);
        RunSeconds(1.0f);
        for (uint32_t i = 0; i < buffers.vertexCount; ++i)
        {
            EXPECT_GE(buffers.positions[i].y, c.lowest) << c.name;
            EXPECT_LE(buffers.positions[i].y, c.highest) << c.name;
        }
        scene->ReleaseCloth(*cloth);
    }
}

TEST_F(ClothKitTest, AGroupThatIgnoresTheGroundFallsThroughIt)
{
    AddGround(3);
    // Turns off contact between the ground's group 3 and the cloth's group 5 only. The cloth keeps
    // its own collision on, so falling through proves that the group pair is respected.
    scene->SetGroupCollisionFlag(3, 5, false);
    ClothDescription description;
    description.collisionGroup = 5;
    Cloth* cloth = MakeCloth(MakeSheet(4, 1.0f, 0.5f, false), description);
    ASSERT_NE(cloth, nullptr);
    RunSeconds(1.0f);
    EXPECT_LT(LowestY(), -1.0f);
}

TEST_F(ClothKitTest, APressureOfOneKeepsAClosedClothsVolumeAndOthersInflateOrShrinkIt)
{
    AddGround();
    // The bottom face starts at 0.55 - 0.5 = 0.05, just above the ground, and the volume is 1, so
    // the limits below read as fractions of the rest volume.
    const Sheet box = MakeClosedBox(3, 0.5f, Vec3{0.0f, 0.55f, 0.0f});
    const float rest = SignedVolume(box.points, box.triangles, box.triangles.size());
    ASSERT_NEAR(rest, 1.0f, 1e-4f);
    struct Case
    {
        float pressure;
        float smallest;
        float largest;
    };
    // The three ranges do not overlap: about 1 for pressure 1, at least 1.15 for pressure 3 and at
    // most 0.8 for pressure 0.3. A pressure that had no effect would fail two of the cases.
    const Case cases[] = {{1.0f, 0.85f, 1.1f}, {3.0f, 1.15f, 10.0f}, {0.3f, 0.0f, 0.8f}};
    for (const Case& c : cases)
    {
        ClothDescription description;
        // A soft cloth, because stiff edges would hold the box near its rest size whatever the
        // pressure.
        description.stretchingStiffness = 0.1f;
        description.pressure = c.pressure;
        description.flags = kClothGravity | kClothPressure;
        Cloth* cloth = MakeCloth(box, description);
        ASSERT_NE(cloth, nullptr);
        RunSeconds(3.0f);
        std::vector<Vec3> now(buffers.positions.begin(),
                              buffers.positions.begin() + buffers.vertexCount);
        // The box's own triangles still fit the simulated positions, since this cloth is not
        // tearable and keeps its vertex numbers.
        const float volume = SignedVolume(now, box.triangles, box.triangles.size());
        EXPECT_GE(volume, c.smallest) << c.pressure;
        EXPECT_LE(volume, c.largest) << c.pressure;
        EXPECT_GT(LowestY(), -0.1f) << "it rests on the ground";
        scene->ReleaseCloth(*cloth);
    }
}

TEST_F(ClothKitTest, ATearableSheetUnderALargeForceTearsAndNamesEachNewVertexsParent)
{
    const float top = 2.0f;
    const Sheet sheet = MakeSheet(6, 1.0f, top, true);
    Shape& bar = AddBar(top, 1.0f);
    ClothDescription description;
    description.flags = kClothGravity | kClothTearable;
    description.tearFactor = 1.2f;
    // The sheet has 49 vertices, and the factor of 2 gives room for 98.
    Cloth* cloth = MakeCloth(sheet, description, 2);
    ASSERT_NE(cloth, nullptr);
    cloth->AttachToShape(bar, 0);
    // Creation has already filled in the count, so this is the number before any tear. Vertices
    // from this number on are copies made by tearing.
    const uint32_t original = buffers.vertexCount;
    for (int step = 0; step < 10; ++step)
    {
        // Pulls down around the middle of the bottom edge while the bar holds the top. A force
        // acts over a single step, so it is applied again before each one.
        cloth->AddDirectedForceAtPos(Vec3{0.5f, top - 1.0f, 0.0f}, Vec3{0.0f, -4000.0f, 0.0f}, 0.6f,
                                     kForceModeForce);
        Run(1);
    }
    ASSERT_GT(buffers.vertexCount, original) << "the sheet tore";
    EXPECT_EQ(buffers.parentCount, buffers.vertexCount);
    EXPECT_LE(buffers.vertexCount, 2 * original);
    for (uint32_t v = 0; v < buffers.vertexCount; ++v)
    {
        // A copy may itself be split again, so its parent can be another copy. As the parent's
        // number is always lower, following parents from any vertex ends at an original one.
        if (v < original)
            EXPECT_EQ(buffers.parents[v], v) << "an original vertex is its own parent";
        else
            EXPECT_LT(buffers.parents[v], v) << "a split copies an older vertex";
    }
    // New vertices alone do not prove a tear: at least one triangle must use a copy, or the sheet
    // would still be joined where it was.
    bool named = false;
    for (uint32_t i = 0; i < buffers.indexCount; ++i)
    {
        EXPECT_LT(buffers.indices[i], buffers.vertexCount);
        named = named || buffers.indices[i] >= original;
    }
    EXPECT_TRUE(named) << "triangles moved to the copies";
}

TEST_F(ClothKitTest, TearingStopsWhenTheRoomIsUsedUp)
{
    const Sheet sheet = MakeSheet(4, 1.0f, 0.0f, true);
    ClothDescription description;
    description.flags = kClothTearable;
    description.tearFactor = 1.05f;
    Cloth* cloth = MakeCloth(sheet, description, 2);
    ASSERT_NE(cloth, nullptr);
    // Tell the kit to keep only two more vertices than the sheet has.
    scene->ReleaseCloth(*cloth);
    // The first cloth served only to size the buffers. The arrays keep room for 50 vertices, but
    // the kit is told of 25 + 2 = 27, so the limit is reached after two splits.
    ClothMeshData data = buffers.Describe();
    data.maxVertices = static_cast<uint32_t>(sheet.points.size()) + 2;
    // Cooked again here because the helper set the mesh only in its own copy of the description.
    description.mesh = CookMesh(sheet, true);
    description.meshData = data;
    cloth = scene->CreateCloth(description);
    ASSERT_NE(cloth, nullptr);
    // Stops as soon as the cloth reports that it has given up tearing; the ten steps are an upper
    // bound so that a failure cannot loop for ever.
    for (int step = 0; step < 10 && !cloth->IsTearingStopped(); ++step)
    {
        // The four corners of the 5 x 5 points, each pushed away from the centre at (0.5, -0.5).
        // Corner 0 at (0, 0) gets (-20, 20) and corner 24 at (1, -1) gets (20, -20), so the pushes
        // stretch the sheet along its diagonals.
        for (int corner : {0, 4, 20, 24})
            cloth->AddDirectedForceAtPos(sheet.points[static_cast<size_t>(corner)],
                                         Vec3{40.0f * (sheet.points[corner].x - 0.5f),
                                              40.0f * (sheet.points[corner].y + 0.5f), 0.0f},
                                         0.3f, kForceModeVelocityChange);
        Run(1);
    }
    EXPECT_TRUE(cloth->IsTearingStopped());
    EXPECT_TRUE(sink.HasError(kErrorDebugWarning, "tears no further"));
    EXPECT_LE(cloth->GetParticleCount(), static_cast<int>(data.maxVertices));
    EXPECT_LE(buffers.vertexCount, data.maxVertices);
}

TEST_F(ClothKitTest, TwoWayAttachmentsPullTheirBodyAndOneWayOnesDoNot)
{
    const float top = 2.0f;
    // The same set-up runs with both kinds of attachment, so the flag alone accounts for the
    // different motion of the holder.
    for (uint32_t flags : {0u, static_cast<uint32_t>(kClothAttachmentTwoWay)})
    {
        ShapeDescription shape;
        shape.halfExtents = Vec3{0.6f, 0.05f, 0.2f};
        BodyDescription body;
        body.mass = 0.1f;
        body.massSpaceInertia = Vec3{0.01f, 0.01f, 0.01f};
        // The holder ignores gravity, so any drop must come from the cloth's pull.
        body.flags |= kBodyDisableGravity;
        ActorDescription actorDescription;
        actorDescription.body = &body;
        actorDescription.pose.position = Vec3{0.5f, top, 0.0f};
        actorDescription.shapes = &shape;
        actorDescription.shapeCount = 1;
        Actor* holder = scene->CreateActor(actorDescription);
        ASSERT_NE(holder, nullptr);
        ClothDescription description;
        // A density of 5 over an area of 1 gives the cloth a mass of 5, fifty times the holder's
        // 0.1, so the pull clearly shows within a second.
        description.density = 5.0f;
        Cloth* cloth = MakeCloth(MakeSheet(4, 1.0f, top, true), description);
        ASSERT_NE(cloth, nullptr);
        cloth->AttachToShape(*holder->GetShape(0), flags);
        RunSeconds(1.0f);
        const float drop = top - holder->GetGlobalPose().position.y;
        if (flags != 0)
            EXPECT_GT(drop, 0.5f) << "the cloth pulls its holder down";
        else
            EXPECT_NEAR(drop, 0.0f, 1e-3f) << "the holder stays";
        EXPECT_NEAR(buffers.positions[0].y, holder->GetGlobalPose().position.y, 0.1f)
            << "the held row follows its holder";
        // The shape goes while the cloth still holds on to it. The count must drop at once, and
        // the step that follows runs the cloth without its holder.
        scene->ReleaseActor(*holder);
        EXPECT_EQ(cloth->GetAttachedParticleCount(), 0) << "the shape went, the hold with it";
        Run(1);
        scene->ReleaseCloth(*cloth);
    }
}

TEST_F(ClothKitTest, ATearableAttachmentLetsGoWhenPulledTooFar)
{
    const float top = 2.0f;
    Shape& bar = AddBar(top, 1.0f);
    ClothDescription description;
    description.attachmentTearFactor = 1.1f;
    Cloth* cloth = MakeCloth(MakeSheet(4, 1.0f, top, true), description);
    ASSERT_NE(cloth, nullptr);
    cloth->AttachToShape(bar, kClothAttachmentTearable);
    ASSERT_EQ(cloth->GetAttachedParticleCount(), 5);
    // The radius of 2 covers the whole sheet: the farthest particles, the top corners, are about
    // 1.12 away. The sudden speed stretches the sheet beyond the attachment's factor of 1.1 within
    // a few steps.
    cloth->AddDirectedForceAtPos(Vec3{0.5f, top - 1.0f, 0.0f}, Vec3{0.0f, -30.0f, 0.0f}, 2.0f,
                                 kForceModeVelocityChange);
    Run(3);
    EXPECT_EQ(cloth->GetAttachedParticleCount(), 0);
    RunSeconds(0.5f);
    EXPECT_LT(buffers.positions[0].y, top - 0.5f);
}

TEST_F(ClothKitTest, EveryForceModeGivesTheSameStepForTheSamePushAndOnlyWithinTheRadius)
{
    // The middle particle of a 1 x 1 sheet of 4 x 4 cells and density 4 weighs 0.25; each value
    // below changes its velocity by 2 over one step.
    struct Case
    {
        ForceMode mode;
        float value;
    };
    // An impulse of 0.5 on a mass of 0.25 gives 2, and a force of 0.5 / kStep over one step gives
    // the same. The plain velocity change must stay first, because it sets the reference for the
    // other rows.
    const Case cases[] = {
        {kForceModeVelocityChange, 2.0f},       {kForceModeImpulse, 0.5f},
        {kForceModeSmoothVelocityChange, 2.0f}, {kForceModeSmoothImpulse, 0.5f},
        {kForceModeForce, 0.5f / kStep},        {kForceModeAcceleration, 2.0f / kStep},
    };
    float reference = 0.0f;
    for (const Case& c : cases)
    {
        ClothDescription description;
        description.flags = 0;
        description.density = 4.0f;
        Cloth* cloth = MakeCloth(MakeSheet(4, 1.0f, 0.0f, false), description);
        ASSERT_NE(cloth, nullptr);
        // Aimed exactly at particle 12, in row 2 and column 2 of the 5 x 5 points. The radius of
        // 0.1 is smaller than the spacing of 0.25, so no neighbour is pushed directly.
        cloth->AddDirectedForceAtPos(Vec3{0.5f, 0.0f, 0.5f}, Vec3{0.0f, c.value, 0.0f}, 0.1f,
                                     c.mode);
        Run(1);
        const float middle = buffers.positions[12].y;
        if (c.mode == kForceModeVelocityChange)
            reference = middle;
        EXPECT_GT(middle, 0.01f) << c.mode;
        EXPECT_NEAR(middle, reference, 1e-4f) << c.mode;
        EXPECT_NEAR(buffers.positions[0].y, 0.0f, 1e-3f) << "a far corner barely moves";
        scene->ReleaseCloth(*cloth);
    }
    sink.Clear();
    ClothDescription description;
    Cloth* cloth = MakeCloth(MakeSheet(2, 1.0f, 0.0f, false), description);
    // A force that is not a number and a radius of 0 are refused, with one report for each.
    cloth->AddDirectedForceAtPos(Vec3{}, Vec3{kNaN, 0.0f, 0.0f}, 1.0f, kForceModeForce);
    cloth->AddDirectedForceAtPos(Vec3{}, Vec3{}, 0.0f, kForceModeForce);
    EXPECT_EQ(sink.errors.size(), 2u);
}

TEST_F(ClothKitTest, SleepIsTheKitsOwnAndWakingOrSettingsChangeIt)
{
    ClothDescription description;
    description.flags = 0;
    Cloth* cloth = MakeCloth(MakeSheet(2, 1.0f, 1.0f, false), description);
    ASSERT_NE(cloth, nullptr);
    EXPECT_FALSE(cloth->IsSleeping());
    RunSeconds(1.0f);
    EXPECT_TRUE(cloth->IsSleeping()) << "a cloth at rest falls asleep";
    // Changing the acceleration does not wake a sleeping cloth; it takes effect only after the
    // explicit wake-up below.
    cloth->SetExternalAcceleration(Vec3{1.0f, 0.0f, 0.0f});
    RunSeconds(0.2f);
    EXPECT_NEAR(buffers.positions[0].x, 0.0f, 1e-6f) << "asleep, it stays";
    cloth->WakeUp();
    RunSeconds(0.2f);
    // From rest, an acceleration of 1 over 0.2 seconds moves the sheet 0.5 * 1 * 0.04 = 0.02,
    // twice the limit.
    EXPECT_GT(buffers.positions[0].x, 0.01f);
    cloth->PutToSleep();
    EXPECT_TRUE(cloth->IsSleeping());

    // Four refused calls: no thickness, a stiffness above 1, tearing on a mesh not cooked for it
    // and a negative wake time. Each must report once, and the checks below see that the old
    // settings remain.
    sink.Clear();
    cloth->SetThickness(0.0f);
    cloth->SetStretchingStiffness(1.5f);
    cloth->SetFlags(kClothTearable);
    cloth->WakeUp(-1.0f);
    EXPECT_EQ(sink.errors.size(), 4u);
    EXPECT_GT(cloth->GetThickness(), 0.0f);
    EXPECT_EQ(cloth->GetStretchingStiffness(), 1.0f);
    EXPECT_EQ(cloth->GetFlags(), 0u);
}
} // namespace

// --- constraints to a skinned pose ---------------------------------------------------------

// A hanging sheet held to its own starting pose, each particle with the same coefficients and
// the normal facing +z.
struct HeldSheet
{
    Sheet sheet;
    // This array and the normals run parallel to the sheet's points, with one entry for each
    // particle.
    std::vector<ClothConstraintCoefficients> coefficients;
    std::vector<Vec3> normals;
};

HeldSheet MakeHeldSheet(const ClothConstraintCoefficients& hold)
{
    HeldSheet held{MakeSheet(4, 1.0f, 1.0f, true), {}, {}};
    held.coefficients.assign(held.sheet.points.size(), hold);
    held.normals.assign(held.sheet.points.size(), Vec3{0.0f, 0.0f, 1.0f});
    return held;
}

float Distance(const Vec3& a, const Vec3& b)
{
    const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return std::sqrt(x * x + y * y + z * z);
}

TEST_F(ClothKitTest, HeldParticlesStayWithinTheirMaximumDistanceOfTheirBiasedCentre)
{
    struct Case
    {
        const char* name;
        ClothConstraintCoefficients hold;
        // The centre of the allowed room along the normal, and how far from it particles get at
        // most and at least somewhere.
        float centreAlongNormal;
        float farthest;
        float swungAtLeast;
    };
    // The first coefficient is the maximum distance and the second the bias, and their product
    // shifts the centre along the normal. With 0.2 and -0.5 the centre moves by -0.1, and
    // particles may still be 0.2 away from it.
    const Case cases[] = {
        {"pinned", {0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, 1e-4f, 0.0f},
        {"free to swing 0.1", {0.1f, 0.0f, 0.0f, 0.0f}, 0.0f, 0.1f + 1e-3f, 0.09f},
        {"biased out along the normal", {0.1f, 1.0f, 0.0f, 0.0f}, 0.1f, 0.1f + 1e-3f, 0.09f},
        {"biased in against the normal", {0.2f, -0.5f, 0.0f, 0.0f}, -0.1f, 0.2f + 1e-3f, 0.19f},
    };
    for (const Case& c : cases)
    {
        const HeldSheet held = MakeHeldSheet(c.hold);
        ClothDescription description;
        description.flags = kClothGravity | kClothDisableCollision;
        Cloth* cloth = MakeCloth(held.sheet, description);
        ASSERT_NE(cloth, nullptr) << c.name;
        // The last argument is the stride in bytes: 16 for the four floats of the coefficients, 12
        // for the three of a position or normal.
        cloth->SetConstrainCoefficients(held.coefficients.data(), 16);
        cloth->SetConstrainPositions(held.sheet.points.data(), 12);
        cloth->SetConstrainNormals(held.normals.data(), 12);
        ASSERT_TRUE(cloth->HasConstraints()) << c.name;
        float farthest = 0.0f;
        // Checked after every step, because a particle that broke its limit in mid-swing could be
        // back inside by the end.
        for (int step = 0; step < 50; ++step)
        {
            Run(1);
            for (size_t i = 0; i < held.sheet.points.size(); ++i)
            {
                Vec3 centre = held.sheet.points[i];
                centre.z += c.centreAlongNormal;
                const float distance = Distance(buffers.positions[i], centre);
                EXPECT_LE(distance, c.farthest) << c.name << " particle " << i;
                farthest = std::max(farthest, distance);
            }
        }
        // The lower bound shows that the particles really use their room; a constraint that simply
        // froze the sheet would pass the upper bound.
        EXPECT_GE(farthest, c.swungAtLeast) << c.name;
        scene->ReleaseCloth(*cloth);
    }
}

TEST_F(ClothKitTest, ASheetFollowsItsConstraintPositionsAndSetPositionsMovesItThereAtRest)
{
    // A maximum distance of 0 pins each particle to its constraint position, so the sheet has to
    // match the target exactly.
    const HeldSheet held = MakeHeldSheet({0.0f, 0.0f, 0.0f, 0.0f});
    ClothDescription description;
    description.flags = kClothGravity | kClothDisableCollision;
    Cloth* cloth = MakeCloth(held.sheet, description);
    ASSERT_NE(cloth, nullptr);
    cloth->SetConstrainCoefficients(held.coefficients.data(), 16);
    std::vector<Vec3> moved = held.sheet.points;
    for (Vec3& point : moved)
        point.x += 3.0f;
    // Through a wider stride, as a renderer's vertex buffer holds them.
    std::vector<float> strided(moved.size() * 6, 0.0f);
    // Six floats make up one vertex of 24 bytes, with the position in the first three. The other
    // three stay zero, so a reader that ignored the stride would pick up wrong points.
    for (size_t i = 0; i < moved.size(); ++i)
        memcpy(&strided[i * 6], &moved[i], sizeof(Vec3));

    // Read back through the cloth before any step, so the new positions must take effect at once.
    cloth->SetPositions(strided.data(), 24);
    for (size_t i = 0; i < moved.size(); ++i)
        EXPECT_LT(Distance(cloth->GetPosition(static_cast<int>(i)), moved[i]), 1e-6f) << i;

    for (Vec3& point : moved)
        point.y -= 0.5f;
    cloth->SetConstrainPositions(moved.data(), 12);
    // Put to sleep after the new targets are set: one step must still bring the sleeping sheet to
    // them, although sleep stops its ordinary motion.
    cloth->PutToSleep();
    Run(1);
    for (size_t i = 0; i < moved.size(); ++i)
        EXPECT_LT(Distance(buffers.positions[i], moved[i]), 1e-4f) << "asleep, particle " << i;
}

TEST_F(ClothKitTest, CollisionSpheresKeepParticlesOutOfTheBodyBehindTheirNormals)
{
    struct Case
    {
        const char* name;
        float radius;
        float distance;
        // The nearest a particle may come to its constraint position against the normal.
        float deepest;
    };
    // The push of -20 would carry a free sheet 10 away in a second, so every particle ends pressed
    // against its limit. That is the sphere's surface at 0 or 0.05 behind the pose or, without a
    // sphere, the maximum distance of 0.3.
    const Case cases[] = {
        {"touching the pose", 0.5f, 0.0f, 0.0f},
        {"0.05 behind it", 0.5f, 0.05f, -0.05f},
        {"no sphere", 0.0f, 0.0f, -0.3f},
    };
    for (const Case& c : cases)
    {
        const HeldSheet held = MakeHeldSheet({0.3f, 0.0f, c.radius, c.distance});
        ClothDescription description;
        description.flags = kClothDisableCollision;
        Cloth* cloth = MakeCloth(held.sheet, description);
        ASSERT_NE(cloth, nullptr) << c.name;
        // Pushed into the body, against the normal.
        cloth->SetExternalAcceleration(Vec3{0.0f, 0.0f, -20.0f});
        cloth->SetConstrainCoefficients(held.coefficients.data(), 16);
        cloth->SetConstrainPositions(held.sheet.points.data(), 12);
        cloth->SetConstrainNormals(held.normals.data(), 12);
        RunSeconds(1.0f);
        for (size_t i = 0; i < held.sheet.points.size(); ++i)
        {
            // A sphere this large is flat against the pose near the particle's own point.
            const float depth = buffers.positions[i].z - held.sheet.points[i].z;
            // Bounded on both sides: the particle must neither sink into the sphere nor stop short
            // of it.
            EXPECT_GE(depth, c.deepest - 0.02f) << c.name << " particle " << i;
            EXPECT_LE(depth, c.deepest + 0.02f) << c.name << " particle " << i;
        }
        scene->ReleaseCloth(*cloth);
    }
}

TEST_F(ClothKitTest, ConstraintArraysThatAreNotFiniteOrHaveNoStorageAreRefused)
{
    const HeldSheet held = MakeHeldSheet({0.1f, 0.0f, 0.5f, 0.0f});
    ClothDescription description;
    Cloth* cloth = MakeCloth(held.sheet, description);
    ASSERT_NE(cloth, nullptr);
    std::vector<ClothConstraintCoefficients> damaged = held.coefficients;
    // The bad value sits in the last entry, so a check of only the first few would miss it.
    damaged.back().collisionSphereDistance = kNaN;
    std::vector<Vec3> far = held.sheet.points;
    far[3].y = std::numeric_limits<float>::infinity();

    cloth->SetConstrainCoefficients(damaged.data(), 16);
    cloth->SetConstrainPositions(far.data(), 12);
    // A stride of 8 bytes is too small for a position of 12, so neighbouring entries would
    // overlap.
    cloth->SetConstrainPositions(held.sheet.points.data(), 8);
    cloth->SetPositions(nullptr, 12);
    // None of the refused arrays may be kept, not even the part before the bad entry.
    EXPECT_FALSE(cloth->HasConstraints());
    EXPECT_EQ(sink.errors.size(), 4u);
    EXPECT_TRUE(sink.HasError(kErrorInvalidParameter, "must be finite"));
    EXPECT_TRUE(sink.HasError(kErrorInvalidParameter, "stride"));
    // The refused null array must leave the particles where they were.
    EXPECT_EQ(cloth->GetPosition(3).y, held.sheet.points[3].y);
}
