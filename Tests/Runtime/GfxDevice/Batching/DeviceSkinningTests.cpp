/*
 * Checks that the device deforms vertices on request and reports whether it could. The tests put
 * SkinMesh between BeginSkinning and EndSkinning and give it a job of two vertices and one bone.
 * The result is expected in the vertex buffer, or in the job's own output when no buffer is
 * passed. With a buffer that cannot be mapped the call has to return false.
 */
#include "Runtime/Filters/Mesh/MeshSkinning.h"
#include "Tests/Runtime/GfxDevice/Batching/BatchingTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// A buffer whose vertex memory cannot be had.
class UnmappableVBO : public VBO
{
public:
    void UpdateVertexData(const VertexBufferData&) override {}
    void UpdateIndexData(const IndexBufferData&) override {}
    void Draw(const ShadeForm::ChannelAssigns&, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
              uint32_t, uint32_t, int) override
    {
    }
    void DrawCustomIndexed(const ShadeForm::ChannelAssigns&, const void*, uint32_t, uint32_t,
                           uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, int) override
    {
    }
    // This refusal is what SkinMesh has to notice; the other overrides do nothing.
    bool MapVertexBuffer(VertexBufferData&) override { return false; }
    void UnmapVertexBuffer() override {}
    bool IsVertexBufferLost() const override { return false; }
    int GetRuntimeMemorySize() const override { return 0; }
};

// Positions only (no copied block): the generic path, one bone moving by (10, 0, 0).
struct PositionSkin
{
    PositionSkin()
    {
        info.bonesPerVertex = 1;
        info.compactSkin = bones;
        info.inVertices = reinterpret_cast<const uint8_t*>(source);
        // 12 bytes is one Vector3f, so vertices are tightly packed on both sides.
        info.inStride = info.outStride = 12;
        info.vertexCount = 2;
        // The pose has to be allocated before its matrix is written below.
        info.AllocatePose(1);
        info.boneCount = 1;
        info.cachedPose[0] = Translation(10, 0);
    }

    // info points at the two arrays below, so this object must stay alive and in place until the
    // skinning has ended.
    SkinMeshInfo info;
    const int32_t bones[2] = {0, 0};
    const Vector3f source[2] = {Vector3f(1, 2, 3), Vector3f(4, 5, 6)};
};

class DeviceSkinningTest : public BatchingTest
{
};

TEST_F(DeviceSkinningTest, SkinMeshDeformsIntoTheMappedBuffer)
{
    VertexTestMesh mesh(0, 0, 1, 1, kRed);
    GLESVBO& vbo = NewBuffer(mesh.Data(kShaderChannelsVertex), kRectangleStrip, 4);
    PositionSkin skin;
    device().BeginSkinning(1);
    EXPECT_TRUE(device().IsInsideSkinning());
    EXPECT_TRUE(device().SkinMesh(skin.info, &vbo));
    device().EndSkinning();
    EXPECT_FALSE(device().IsInsideSkinning());
    EXPECT_FALSE(vbo.IsVertexBufferMapped());
    const Vector3f* written = static_cast<const Vector3f*>(vbo.GetClientCopy());
    // The bone adds 10 to x: 1 becomes 11 and 4 becomes 14, while y and z stay.
    EXPECT_EQ(written[0], Vector3f(11, 2, 3));
    EXPECT_EQ(written[1], Vector3f(14, 5, 6));
    EXPECT_EQ(written[2], mesh.positions[2]); // past the job's vertices
}

TEST_F(DeviceSkinningTest, WithoutABufferSkinMeshDeformsIntoTheInfosOutput)
{
    PositionSkin skin;
    Vector3f out[2];
    // Needed only here: with a buffer, the mapped memory is the destination.
    skin.info.outVertices = reinterpret_cast<uint8_t*>(out);
    device().BeginSkinning(1);
    EXPECT_TRUE(device().SkinMesh(skin.info, nullptr));
    device().EndSkinning();
    EXPECT_EQ(out[0], Vector3f(11, 2, 3));
    EXPECT_EQ(out[1], Vector3f(14, 5, 6));
}

TEST_F(DeviceSkinningTest, ABufferThatCannotBeMappedIsNotSkinned)
{
    struct Case
    {
        const char* name;
        bool refuses;
    };
    for (const Case& c : {Case{"refused by the buffer", true}, Case{"never filled", false}})
    {
        SCOPED_TRACE(c.name);
        // Both buffers exist in each round, but only the one picked by refuses is passed to
        // SkinMesh.
        UnmappableVBO refusing;
        buffers.push_back(device().CreateVBO());
        VBO& empty = *buffers.back();
        PositionSkin skin;
        device().BeginSkinning(1);
        EXPECT_FALSE(device().SkinMesh(skin.info, c.refuses ? &refusing : &empty));
        device().EndSkinning();
        EXPECT_FALSE(empty.IsVertexBufferMapped());
    }
}
} // namespace
