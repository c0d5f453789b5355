/*
 * Checks how an interactive cloth lays out its vertex, index and attribute buffers when it is
 * built from a mesh, and how they change when the cloth tears. Two layouts are covered: a direct
 * one, where the renderer reads the simulation arrays themselves, and a split one, where render
 * vertices map to simulation vertices through a translation table. The tests build small meshes
 * with the fixture, set cloth properties before the mesh where they affect the build, then step
 * the scene. New physics results reach the render side through ProcessMeshForRenderer, so the
 * tests call it after stepping and before reading render data.
 */
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Runtime/Dynamics/ClothTestSupport.h"

#include <algorithm>

using Vektu::InteractiveCloth;

namespace
{
class ClothMeshBufferTest : public ClothTest
{
protected:
    // The strip of two quads from x = 0 to 2 whose middle column is given twice, the copies (6
    // and 7) after every unique vertex: with other texture coordinates they make a seam.
    Mesh& MakeSeam(bool sameAttributes)
    {
        Mesh& mesh =
            MakeMesh({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, -1, 0), Vector3f(1, -1, 0),
                      Vector3f(2, 0, 0), Vector3f(2, -1, 0), Vector3f(1, 0, 0), Vector3f(1, -1, 0)},
                     {0, 2, 1, 1, 2, 3, 6, 7, 4, 4, 7, 5});
        // Vertices 6 and 7 repeat the positions of 1 and 3, whose x coordinate is 0.5. A value of
        // 0.5 makes the twins identical, while 0.0 makes them differ in texture coordinates alone,
        // since the normals are the same for all eight vertices.
        const float seam = sameAttributes ? 0.5F : 0.0F;
        const Vector2f uv[] = {{0, 0}, {0.5F, 0}, {0, 1},    {0.5F, 1},
                               {1, 0}, {1, 1},    {seam, 0}, {seam, 1}};
        mesh.SetUv(0, uv, 8);
        std::vector<Vector3f> normals(8, Vector3f(0, 0, -1));
        mesh.SetNormals(normals.data(), 8);
        return mesh;
    }

    // Holds for the split layout only, because the direct one has an empty translation table. The
    // comparison allows no tolerance: render positions must be exact copies of the simulation
    // positions, so ProcessMeshForRenderer has to run after the last step.
    static void ExpectRenderFollowsSimulation(const InteractiveCloth& cloth)
    {
        const dynamic_array<uint16_t>& translation = cloth.GetVertexTranslation();
        // A failed ASSERT leaves just this helper and the calling test goes on; here it keeps the
        // loop from reading past the render vertices.
        ASSERT_EQ(translation.size(), cloth.GetNumRenderVertices());
        for (uint32_t i = 0; i < translation.size(); ++i)
            EXPECT_TRUE(VectorNear(cloth.GetVerticesForRendering()[i],
                                   cloth.GetVertices()[translation[i]], 0.0F))
                << i;
    }
};

TEST_F(ClothMeshBufferTest, AGridWithoutDuplicatesIsDrawnStraightFromTheSimulationArrays)
{
    Mesh& sheet = MakeSheet(3, 1.0F);
    InteractiveCloth& cloth = MakeCloth(&sheet, Vector3f(1, 2, 3));
    ASSERT_NE(cloth.GetKitCloth(), nullptr);
    // Three cells a side give 4 x 4 = 16 vertices and 9 quads of 6 indices, 54 in all.
    EXPECT_EQ(cloth.GetNumVertices(), 16u);
    EXPECT_EQ(cloth.GetNumIndices(), 54u);
    EXPECT_TRUE(cloth.GetVertexTranslation().empty());
    EXPECT_FALSE(cloth.IsSplitLayout());
    // Addresses are compared, not contents: in the direct layout the renderer must get the same
    // arrays, and an equal copy would fail here.
    EXPECT_EQ(&cloth.GetVerticesForRendering(), &cloth.GetVertices());
    EXPECT_EQ(&cloth.GetNormalsForRendering(), &cloth.GetNormals());
    EXPECT_EQ(&cloth.GetIndicesForRendering(), &cloth.GetIndices());
    EXPECT_EQ(cloth.GetNumRenderVertices(), 16u);
    EXPECT_EQ(cloth.GetNumRenderIndices(), 54u);
    EXPECT_EQ(cloth.GetNumVerticesFromPhysics(), 16u) << "fresh positions before the first step";
    // Vertex 5 is row 1, column 1 of the four-wide grid, so it lies at (1/3, -1/3, 0) in the sheet
    // and is moved by the cloth's position (1, 2, 3).
    EXPECT_TRUE(VectorNear(cloth.GetVertices()[5], Vector3f(1 + 1.0F / 3, 2 - 1.0F / 3, 3)))
        << "in world space";
    EXPECT_EQ(cloth.GetUV().size(), 16u);
    EXPECT_EQ(cloth.GetUV()[5].x, 1.0F / 3);
    EXPECT_TRUE(cloth.GetUV1().empty()) << "a channel the mesh lacks stays empty";
    EXPECT_EQ(cloth.GetColors().size(), 16u);
}

TEST_F(ClothMeshBufferTest, DuplicatesAreDrawnDirectlyOnlyWhenEveryWeldedTwinLooksTheSame)
{
    struct Case
    {
        const char* name;
        bool sameAttributes;
        bool split;
    };
    for (const Case& c : {Case{"a seam", false, true}, Case{"matching twins", true, false}})
    {
        InteractiveCloth& cloth = MakeCloth(&MakeSeam(c.sameAttributes));
        ASSERT_NE(cloth.GetKitCloth(), nullptr) << c.name;
        // The eight mesh vertices weld to six simulation vertices in both cases, since welding
        // goes by position. The attributes decide only whether the renderer needs all eight.
        EXPECT_EQ(cloth.GetNumVertices(), 6u) << c.name;
        EXPECT_EQ(cloth.IsSplitLayout(), c.split) << c.name;
        EXPECT_EQ(cloth.GetNumRenderVertices(), c.split ? 8u : 6u) << c.name;
        // The remaining checks read the translation table and render vertex 6, which the direct
        // layout with its six render vertices does not have.
        if (!c.split)
            continue;
        Step(10);
        cloth.ProcessMeshForRenderer();
        ExpectRenderFollowsSimulation(cloth);
        // Simulation vertex 1, which shares this position, has 0.5 here, so a 0.0 shows that the
        // twin's coordinates were not merged into it.
        EXPECT_EQ(cloth.GetUV()[6].x, 0.0F) << "the seam keeps its own coordinates";
        EXPECT_LT(cloth.GetVerticesForRendering()[0].y, -0.05F) << "it fell";
    }
}

// Welded twins interleaved with first occurrences: a vertex is drawn with the attributes of the
// mesh vertex of its welded number, so every twin must be compared, not only those past the
// welded count.
TEST_F(ClothMeshBufferTest, InterleavedTwinsWithOtherCoordinatesMakeTheLayoutSplit)
{
    // Vertices 0 and 1 coincide, so five mesh vertices weld to four. The one index past the welded
    // count is 4, a unique vertex, so a comparison that started there would miss the twin at index
    // 1.
    Mesh& mesh = MakeMesh({Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(1, 0, 0),
                           Vector3f(0, -1, 0), Vector3f(1, -1, 0)},
                          {0, 3, 2, 1, 3, 4, 2, 3, 4});
    const Vector2f uv[] = {{0, 0}, {0.5F, 0}, {1, 0}, {0, 1}, {1, 1}};
    mesh.SetUv(0, uv, 5);
    std::vector<Vector3f> normals(5, Vector3f(0, 0, -1));
    mesh.SetNormals(normals.data(), 5);
    InteractiveCloth& cloth = MakeCloth(&mesh);
    ASSERT_NE(cloth.GetKitCloth(), nullptr);
    EXPECT_EQ(cloth.GetNumVertices(), 4u);
    EXPECT_TRUE(cloth.IsSplitLayout());
    EXPECT_EQ(cloth.GetUV()[1].x, 0.5F);
}

TEST_F(ClothMeshBufferTest, ATearableClothReservesRoomForTwiceItsVerticesAndIndices)
{
    struct Case
    {
        float tearFactor;
        size_t vertices;
        size_t indices;
        size_t parents;
    };
    // Nine cells a side give 10 x 10 = 100 vertices and 81 x 6 = 486 indices. A tear factor above
    // 0 doubles the storage to 200 and 972 and adds a parent entry for each possible vertex; a
    // factor of 0 reserves nothing extra.
    for (const Case& c : {Case{0.5F, 200, 972, 200}, Case{0.0F, 100, 486, 0}})
    {
        InteractiveCloth& cloth = MakeCloth(nullptr);
        // Set before the mesh, because SetMesh builds the cloth and the buffer sizes depend on
        // whether it can tear.
        cloth.SetTearFactor(c.tearFactor);
        cloth.SetMesh(PPtr<Mesh>(&MakeSheet(9, 1.0F)));
        ASSERT_NE(cloth.GetKitCloth(), nullptr) << c.tearFactor;
        EXPECT_EQ(cloth.GetNumVertices(), 100u);
        EXPECT_EQ(cloth.GetNumIndices(), 486u);
        EXPECT_EQ(cloth.GetVertices().size(), c.vertices) << c.tearFactor;
        EXPECT_EQ(cloth.GetIndices().size(), c.indices) << c.tearFactor;
        EXPECT_EQ(cloth.GetParentIndices().size(), c.parents) << c.tearFactor;
        // The normals are sized by the vertices in use, so even a tearable cloth starts with 100
        // of them.
        EXPECT_EQ(cloth.GetNormals().size(), 100u);
        // The reserved tail must hold zeros. For the cloth that cannot tear the range is empty,
        // and all_of is then true.
        EXPECT_TRUE(std::all_of(cloth.GetIndices().begin() + 486, cloth.GetIndices().end(),
                                [](uint16_t index) { return index == 0; }));
    }
}

TEST_F(ClothMeshBufferTest, MeshesPastTheSixteenBitLimitsOrWithoutTrianglesGiveNoKitCloth)
{
    // 182 x 182 quads: 33489 vertices, which a tearable cloth cannot double.
    Mesh& large = MakeSheet(182, 10.0F);
    // With an empty index list MakeMesh sets no triangles at all, so there is nothing to cook.
    Mesh& flat = MakeMesh({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)}, {});
    struct Case
    {
        const char* name;
        Mesh* mesh;
        float tearFactor;
        const char* error;
    };
    // Doubling 33489 vertices gives 66978, more than the 65536 that sixteen-bit indices can
    // address. The size alone is within the limit; it is the tear factor that makes the first case
    // fail.
    const Case cases[] = {
        {"tearable and too large", &large, 1.0F,
         "A cloth takes at most 65536 vertices, a tearable one half as many; the mesh has more."},
        {"no triangles", &flat, 0.0F, "Failed cooking cloth"},
    };
    for (const Case& c : cases)
    {
        // Made before SetMesh, which is where the build runs and reports.
        ErrorRecorder errors;
        InteractiveCloth& cloth = MakeCloth(nullptr);
        cloth.SetTearFactor(c.tearFactor);
        cloth.SetMesh(PPtr<Mesh>(c.mesh));
        EXPECT_EQ(cloth.GetKitCloth(), nullptr) << c.name;
        EXPECT_NE(errors.ObjectIDOf(c.error), -1) << c.name;
        // This count covers the whole SDK, not one cloth, so zero also requires that no other
        // cloth is alive. A build that fails must not leave its cooked mesh behind.
        EXPECT_EQ(KitClothMeshes(), 0) << c.name;
        DestroyObjectHighLevel(cloth.GetGameObject());
    }
}

TEST_F(ClothMeshBufferTest, AMeshWithoutNormalsIsReportedOnceAndStillSimulated)
{
    Mesh& mesh = MakeMesh({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, -1, 0)}, {0, 2, 1});
    ErrorRecorder errors;
    InteractiveCloth& cloth = MakeCloth(&mesh);
    ASSERT_NE(cloth.GetKitCloth(), nullptr);
    // Counts the matching messages, because finding the text once would not reveal that it was
    // reported twice.
    EXPECT_EQ(std::count_if(errors.Errors().begin(), errors.Errors().end(),
                            [](const std::pair<std::string, int>& error)
                            { return error.first == "Cloth simulation requires normals!"; }),
              1);
    Step(1);
    // The triangle lies in the x-y plane, so its normal runs along z; the sign is left open by
    // taking the absolute value.
    EXPECT_NEAR(std::fabs(cloth.GetNormals()[0].z), 1.0F, 1e-4F) << "the kit's own normals";
    EXPECT_EQ(cloth.GetNumVerticesFromPhysics(), 3u);
}

// Tears a sheet hanging from a bar by pulling its lower half down hard.
class ClothTearTest : public ClothMeshBufferTest
{
protected:
    InteractiveCloth& TearSheet(Mesh& mesh)
    {
        // The bar reaches from x = -0.1 to 1.1 and so covers the whole top edge of a sheet of size
        // 1.
        MakeBar(Vector3f(0.5F, 0, 0), Vector3f(1.2F, 0.04F, 0.04F));
        InteractiveCloth& cloth = MakeCloth(nullptr);
        cloth.SetTearFactor(0.2F);
        cloth.SetPressure(1.0F);
        Vektu::ClothAttachment bar;
        // The front entry is the bar only while it is the first object the test makes, so nothing
        // else may be made before this helper runs.
        bar.m_Collider = made.front()->QueryComponentT<Collider>();
        cloth.SetAttachedColliders({bar});
        cloth.SetMesh(PPtr<Mesh>(&mesh));
        // An ASSERT cannot be used in a function that returns a value, so a failure here does not
        // stop the helper.
        EXPECT_NE(cloth.GetKitCloth(), nullptr);
        // GetNumVertices keeps the count from the build while physics reports the torn one, so the
        // loop ends at the first tear. After ten steps it gives up, and the callers assert that
        // the sheet tore.
        for (int step = 0; step < 10 && cloth.GetNumVerticesFromPhysics() <= cloth.GetNumVertices();
             ++step)
        {
            cloth.AddForceAtPosition(Vector3f(0, -3000, 0), Vector3f(0.5F, -1, 0), 0.6F,
                                     physicskit::kForceModeForce);
            Step(1);
        }
        return cloth;
    }
};

TEST_F(ClothTearTest, InTheDirectLayoutTornVerticesTakeTheirParentsAttributes)
{
    InteractiveCloth& cloth = TearSheet(MakeSheet(6, 1.0F));
    // Both counts must be taken before ProcessMeshForRenderer, which raises them by the number of
    // torn vertices.
    const uint32_t before = cloth.GetNumVertices();
    const uint32_t renderBefore = cloth.GetNumRenderVertices();
    ASSERT_GT(cloth.GetNumVerticesFromPhysics(), before) << "the sheet tore";
    const uint32_t added = cloth.GetNumVerticesFromPhysics() - before;
    cloth.ProcessMeshForRenderer();
    EXPECT_TRUE(cloth.GetIsTeared());
    EXPECT_EQ(cloth.GetKitCloth()->GetFlags() & physicskit::kClothPressure, 0u)
        << "a torn cloth loses its pressure";
    EXPECT_EQ(cloth.GetNumVertices(), before + added);
    EXPECT_EQ(cloth.GetNumRenderVertices(), renderBefore + added);
    for (uint32_t v = before; v < cloth.GetNumVertices(); ++v)
    {
        const uint16_t parent = cloth.GetParentIndices()[v];
        // A torn vertex may come from one that was itself torn off earlier. Parents with lower
        // numbers mean that attributes copied in ascending order are already filled in when a
        // child needs them.
        ASSERT_LT(parent, v);
        EXPECT_EQ(cloth.GetUV()[v].x, cloth.GetUV()[parent].x) << v;
        EXPECT_EQ(cloth.GetUV()[v].y, cloth.GetUV()[parent].y) << v;
        EXPECT_EQ(cloth.GetColors()[v].r, cloth.GetColors()[parent].r) << v;
    }
    // The setter still stores the value, but the kit's pressure flag must stay off once the cloth
    // has torn.
    cloth.SetPressure(1.0F);
    EXPECT_EQ(cloth.GetPressure(), 1.0F);
    EXPECT_EQ(cloth.GetKitCloth()->GetFlags() & physicskit::kClothPressure, 0u) << "for good";
}

TEST_F(ClothTearTest, InTheSplitLayoutRenderTrianglesFollowTheTornSimulationTriangles)
{
    Mesh& sheet = MakeSheet(6, 1.0F);
    // A seam down the middle column: its vertices come again, after all others, with other
    // texture coordinates, and the right half's triangles use the copies.
    std::vector<Vector3f> vertices(sheet.GetVertexCount());
    sheet.ExtractVertexArray(vertices.data());
    std::vector<Vector2f> uv(vertices.size());
    sheet.ExtractUvArray(0, uv.data());
    dynamic_array<uint32_t> triangles;
    sheet.GetTriangles(triangles);
    // Entries outside the middle column stay 0 and are never used, since the lookup below first
    // checks the column.
    std::vector<uint16_t> seamCopy(vertices.size(), 0);
    // The bound is the original 7 x 7 = 49, because the vector grows inside the loop. The seven
    // copies get the numbers 49 to 55, vertex 3 becoming 49 and vertex 10 becoming 50.
    for (uint16_t v = 0; v < 49; ++v)
        if (v % 7 == 3)
        {
            // The size before the push is the index the copy will get, so this has to come first.
            seamCopy[v] = static_cast<uint16_t>(vertices.size());
            vertices.push_back(vertices[v]);
            uv.push_back(Vector2f(0.9F, uv[v].y));
        }
    std::vector<uint16_t> indices;
    for (size_t t = 0; t < triangles.size(); t += 3)
    {
        // One corner beyond column 3 puts the triangle on the right. All three corners are looked
        // at before any index is written, because an earlier corner may be the one to replace: a
        // triangle with corners 3 and 4 gets 49 and 4, one with corners 2 and 3 keeps both.
        bool rightHalf = false;
        for (size_t c = 0; c < 3; ++c)
            rightHalf = rightHalf || triangles[t + c] % 7 > 3;
        for (size_t c = 0; c < 3; ++c)
        {
            const uint16_t index = static_cast<uint16_t>(triangles[t + c]);
            indices.push_back(rightHalf && index % 7 == 3 ? seamCopy[index] : index);
        }
    }
    Mesh& seamed = MakeMesh(vertices, indices);
    seamed.SetUv(0, uv.data(), static_cast<uint32_t>(uv.size()));
    std::vector<Vector3f> normals(vertices.size(), Vector3f(0, 0, -1));
    seamed.SetNormals(normals.data(), static_cast<uint32_t>(normals.size()));

    InteractiveCloth& cloth = TearSheet(seamed);
    ASSERT_TRUE(cloth.IsSplitLayout());
    EXPECT_EQ(cloth.GetNumRenderVertices(), 56u);
    ASSERT_GT(cloth.GetNumVerticesFromPhysics(), cloth.GetNumVertices()) << "the sheet tore";
    cloth.ProcessMeshForRenderer();
    EXPECT_GT(cloth.GetNumRenderVertices(), 56u) << "render vertices for the torn ones";
    const dynamic_array<uint16_t>& translation = cloth.GetVertexTranslation();
    // Render and simulation triangles run in parallel, corner by corner, so each render index must
    // translate to the simulation index at the same place. The count in use is the bound, as the
    // arrays of a tearable cloth also hold unused reserve.
    for (uint32_t i = 0; i < cloth.GetNumRenderIndices(); ++i)
        EXPECT_EQ(translation[cloth.GetIndicesForRendering()[i]], cloth.GetIndices()[i]) << i;
    ExpectRenderFollowsSimulation(cloth);
}
} // namespace
