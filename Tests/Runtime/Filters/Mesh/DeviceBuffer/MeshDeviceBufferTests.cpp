// The device buffer of a mesh on the headless device: filled at awake, refilled lazily with the
// channels draws ask for, and drawn.
#include "External/shadeform/Library/intchannels.h"
#include "Runtime/GfxDevice/opengles/GLESVBO.h"
#include "Tests/Support/Runtime/GLCallCounter.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"
#include "Tests/Support/Runtime/MeshForTests.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace
{
const ColorRGBA32 kBlack(0, 0, 0, 255);
const ColorRGBA32 kWhite(255, 255, 255, 255);
const ColorRGBA32 kRed(255, 0, 0, 255);
const uint32_t kVertexAndNormal = kShaderChannelsVertex | kShaderChannelsNormal;
const uint32_t kVertexAndColor = kShaderChannelsVertex | kShaderChannelsColor;

// Owns the meshes listed in meshes and destroys them after each test, also when an ASSERT ended it
// early. A mesh that a test destroys itself must stay out of the list, or it would be destroyed
// twice.
class MeshTest : public HeadlessPixelSpaceTest
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }
    void TearDown() override
    {
        for (Mesh* mesh : meshes)
            DestroyMesh(mesh);
    }

    Mesh& Quad(float x0, float y0, float x1, float y1)
    {
        meshes.push_back(NewMesh());
        MakeQuad(*meshes.back(), x0, y0, x1, y1);
        return *meshes.back();
    }

    // Draws sub-mesh 0 from the shared buffer with positions and colours.
    void DrawColored(Mesh& mesh)
    {
        // GetSharedVBO reports here which requested channels the buffer cannot supply, and Draw is
        // handed the same mask.
        uint32_t missing = 0;
        VBO* vbo = mesh.GetSharedVBO(kVertexAndColor, missing);
        // A failed ASSERT leaves only this helper; the calling test goes on to its pixel checks.
        ASSERT_NE(vbo, nullptr);
        ShadeForm::ChannelAssigns channels;
        channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        channels.Bind(kShaderChannelColor, kVertexCompColor);
        const SubMesh& subMesh = mesh.GetSubMesh(0);
        vbo->Draw(channels, subMesh.firstByte, subMesh.indexCount, kPrimitiveTriangles,
                  subMesh.triangleCount, subMesh.firstVertex, subMesh.vertexCount, missing, 0);
    }

    std::vector<Mesh*> meshes;
};

// Compares addresses and never dereferences vbo, so it can also be asked about a buffer that has
// already been destroyed.
bool InDeviceList(GfxDevice& device, VBO* vbo)
{
    for (ListNode<VBO>& node : device.GetVBOList())
        if (node.GetData() == vbo)
            return true;
    return false;
}

TEST_F(MeshTest, AwakeMakesTheBufferAndFillsItWithTheMeshChannels)
{
    Mesh& source = Quad(0, 0, 1, 1);
    const std::vector<uint8_t> bytes = StoredBytes(source);
    // Counting starts after the source quad is built and stored, so only uploads made while
    // reading the mesh back are counted.
    GLCallCounter calls;
    // Listed at once, so the fixture destroys the mesh even if the next ASSERT fails.
    meshes.push_back(ReadStoredMesh(bytes));
    Mesh& read = *meshes.back();
    ASSERT_NE(read.GetSharedVBOPointer(), nullptr);
    EXPECT_TRUE(InDeviceList(device(), read.GetSharedVBOPointer()));
    EXPECT_EQ(calls.Count("glBufferData"), 1) << calls.Summary();
    EXPECT_EQ(read.GetChannelsInVBO(), uint32_t(kShaderChannelsVertex));
    EXPECT_FALSE(read.AreVerticesDirty());
    EXPECT_FALSE(read.AreIndicesDirty());
    // Positions alone: three floats of 4 bytes.
    EXPECT_EQ(read.GetSharedVBOPointer()->GetVertexStride(), 12);
}

TEST_F(MeshTest, TheSharedBufferGrowsWithTheChannelsDrawsAskFor)
{
    Mesh& mesh = Quad(0, 0, 1, 1);
    uint32_t missing = 0;
    VBO* vbo = mesh.GetSharedVBO(kVertexAndNormal, missing);
    ASSERT_NE(vbo, nullptr);
    EXPECT_EQ(missing, uint32_t(kShaderChannelsNormal));
    {
        GLCallCounter calls;
        // The quad has no normals, but asking for them again must not cause another upload.
        EXPECT_EQ(mesh.GetSharedVBO(kVertexAndNormal, missing), vbo);
        EXPECT_EQ(calls.Count("glBufferData"), 0) << "nothing changed";
    }
    EXPECT_EQ(mesh.GetSharedVBO(kVertexAndColor, missing), vbo);
    // Colours the mesh lacked are made opaque white; normals stay missing.
    EXPECT_EQ(missing, 0u);
    // Normals are counted here because they were asked for, although the mesh has none;
    // GetAvailableChannels below shows what the mesh really holds. The set grows with requests,
    // which is what keeps a repeated request from refilling the buffer.
    EXPECT_EQ(mesh.GetChannelsInVBO(), uint32_t(kVertexAndNormal | kShaderChannelsColor));
    EXPECT_EQ(mesh.GetAvailableChannels(), uint32_t(kVertexAndColor));
    std::vector<ColorRGBA32> colors(4);
    mesh.ExtractColorArray(colors.data());
    EXPECT_TRUE(std::all_of(colors.begin(), colors.end(),
                            [](const ColorRGBA32& c)
                            { return c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255; }));
    mesh.GetSharedVBO(kVertexAndNormal, missing);
    // The mask covers just the channels of the current request: normals were not reported by the
    // colour request above, and are again now.
    EXPECT_EQ(missing, uint32_t(kShaderChannelsNormal));
}

TEST_F(MeshTest, CuttingSubMeshesRefillsTheDeviceIndices)
{
    Mesh& mesh = Quad(0, 0, 1, 1);
    mesh.SetSubMeshCount(2);
    const uint16_t second[3] = {1, 2, 3};
    ASSERT_TRUE(mesh.SetTriangles(second, 3, 1, false));
    uint32_t missing = 0;
    // This fill clears the dirty flag, so the flag seen after the cut can only come from
    // SetSubMeshCount.
    ASSERT_NE(mesh.GetSharedVBO(kShaderChannelsVertex, missing), nullptr);
    ASSERT_FALSE(mesh.AreIndicesDirty());
    // The buffer still counts nine indices; the next draw must not read the three cut off.
    mesh.SetSubMeshCount(1);
    EXPECT_TRUE(mesh.AreIndicesDirty());
    mesh.GetSharedVBO(kShaderChannelsVertex, missing);
    EXPECT_FALSE(mesh.AreIndicesDirty());
    // The quad's own two triangles remain.
    EXPECT_EQ(mesh.GetTotalndexCount(), 6u);
}

TEST_F(MeshTest, TangentsAreDroppedAtTheFirstFillAndAlwaysMissing)
{
    Mesh& mesh = Quad(0, 0, 1, 1);
    const Vector4f tangents[4] = {};
    mesh.SetTangents(tangents, 4);
    // Shows the tangents were there, so their absence at the end is the work of the fill.
    ASSERT_TRUE(mesh.HasChannel(kShaderChannelTangent));
    uint32_t missing = 0;
    // The request takes the tangents out of the mesh itself, not just out of the buffer.
    mesh.GetSharedVBO(kShaderChannelsVertex | kShaderChannelsTangent, missing);
    EXPECT_EQ(missing, uint32_t(kShaderChannelsTangent));
    EXPECT_FALSE(mesh.HasChannel(kShaderChannelTangent));
}

TEST_F(MeshTest, AFilledBufferDrawsTheMeshColours)
{
    Mesh& mesh = Quad(8, 8, 40, 40);
    DrawColored(mesh);
    EXPECT_TRUE(PixelNear(headless.ReadPixel(20, 20), kWhite, 2)) << "missing colours are white";
    EXPECT_TRUE(PixelNear(headless.ReadPixel(50, 50), kBlack, 2));

    const ColorRGBA32 red[4] = {kRed, kRed, kRed, kRed};
    // Changing colours and positions after a draw must reach the buffer through the next
    // GetSharedVBO, with no explicit upload by the test.
    mesh.SetColors(red, 4);
    const Vector3f moved[4] = {Vector3f(30, 30, 0), Vector3f(30, 60, 0), Vector3f(60, 30, 0),
                               Vector3f(60, 60, 0)};
    mesh.SetVertices(moved, 4);
    headless.SetUpPixelSpace();
    DrawColored(mesh);
    // The first quad covers 8 to 40 and the moved one 30 to 60. Pixel 45 lies only in the new one;
    // pixel 20 lies only in the old one and must be black again.
    EXPECT_TRUE(PixelNear(headless.ReadPixel(45, 45), kRed, 2));
    EXPECT_TRUE(PixelNear(headless.ReadPixel(20, 20), kBlack, 2));
}

TEST_F(MeshTest, UsersHearOfTheDestructionBeforeTheBufferGoes)
{
    // Made without Quad, so the fixture does not own it; the test destroys it itself below.
    Mesh* mesh = NewMesh();
    MakeQuad(*mesh, 0, 0, 1, 1);
    MeshUserForTests* user = static_cast<MeshUserForTests*>(
        Object::Produce(ClassID(MeshUserForTests), 0, kMemBaseObject, kCreateOnMainThread));
    user->Use(*mesh);
    // The hook captures nothing, so it reaches these values through statics. They are set anew
    // below because statics keep their values if the test is repeated in one process.
    static VBO* sBuffer;
    static bool sBufferLiveWhenTold;
    // Taken while the mesh is alive, since the mesh cannot be asked once it is destroyed.
    sBuffer = mesh->GetSharedVBOPointer();
    sBufferLiveWhenTold = false;
    user->hook = [](MeshUserForTests&, const char* message)
    {
        // Turned into a std::string to compare the text; comparing the two pointers would not do
        // that.
        if (std::string(message) == "OnDidModifyMeshDelete")
            sBufferLiveWhenTold = InDeviceList(GetGfxDevice(), sBuffer);
    };
    DestroyMesh(mesh);
    EXPECT_TRUE(sBufferLiveWhenTold);
    EXPECT_FALSE(InDeviceList(device(), sBuffer));
    // The user outlives the mesh it was using and is not in the fixture's list, so it is destroyed
    // here.
    DestroySingleObject(user);
}
} // namespace
