#pragma once

#include "External/shadeform/Library/intchannels.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/RenderQueueUtility.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"
#include "Tests/Support/Runtime/MeshForTests.h"

#include <string>
#include <vector>

// Mesh renderers on game objects of their own (with a transform and a mesh filter), on the
// 64 x 64 headless device in pixel space, with the meshes, shaders, materials and textures the
// test makes; everything is destroyed after the test, the game objects first.
class MeshRendererTestBase : public ShaderAssetTest
{
protected:
    void TearDown() override
    {
        for (int instanceID : m_GameObjects)
            if (Object* object = Object::IDToPointer(instanceID))
                DestroyObjectHighLevel(object);
        Renderer::UpdateAllRenderers();
        ShaderAssetTest::TearDown();
    }

    // `vertexCount` vertices (at least 3) with the channels of the mask and one triangle-list
    // sub-mesh per entry, each holding that many triangles (i, i+1, i+2), i counting up and
    // wrapping, so that a sub-mesh of vertexCount - 2 triangles or more reaches every vertex.
    Mesh& MakeMesh(uint32_t vertexCount, uint32_t channels, const std::vector<int>& subMeshes)
    {
        Mesh& mesh = Track(NewMesh());
        std::vector<Vector3f> positions(vertexCount);
        std::vector<Vector3f> normals(vertexCount, Vector3f(0, 0, -1));
        std::vector<Vector2f> uvs(vertexCount);
        std::vector<ColorRGBA32> colors(vertexCount, ColorRGBA32(255, 255, 255, 255));
        for (uint32_t i = 0; i < vertexCount; ++i)
        {
            positions[i] = Vector3f(static_cast<float>(i % 7), static_cast<float>(i % 5), 0);
            uvs[i] = Vector2f(static_cast<float>(i % 2), static_cast<float>(i % 3) * 0.5F);
        }
        mesh.SetVertices(positions.data(), vertexCount);
        if ((channels & kShaderChannelsNormal) != 0)
            mesh.SetNormals(normals.data(), vertexCount);
        if ((channels & kShaderChannelsTexCoord0) != 0)
            mesh.SetUv(0, uvs.data(), vertexCount);
        if ((channels & kShaderChannelsColor) != 0)
            mesh.SetColors(colors.data(), vertexCount);
        mesh.SetSubMeshCount(static_cast<uint32_t>(subMeshes.size()));
        for (size_t subMesh = 0; subMesh < subMeshes.size(); ++subMesh)
        {
            std::vector<uint16_t> indices;
            for (int t = 0; t < subMeshes[subMesh]; ++t)
                for (int corner = 0; corner < 3; ++corner)
                    indices.push_back(static_cast<uint16_t>(t % (vertexCount - 2) + corner));
            mesh.SetTriangles(indices.data(), static_cast<uint32_t>(indices.size()),
                              static_cast<int>(subMesh), false);
        }
        return mesh;
    }

    // A quad from (x0, y0) to (x1, y1) with texture coordinates 0 to 1 over it.
    Mesh& MakeTexturedQuad(float x0, float y0, float x1, float y1)
    {
        Mesh& mesh = Track(NewMesh());
        MakeQuad(mesh, x0, y0, x1, y1);
        const Vector2f uvs[4] = {Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 0), Vector2f(1, 1)};
        mesh.SetUv(0, uvs, 4);
        return mesh;
    }

    // An active game object with a transform, a mesh filter of the mesh and a mesh renderer.
    MeshRenderer& MakeRenderer(const std::string& name, Mesh* mesh)
    {
        Vektu::GameObject& gameObject =
            CreateGameObject(name, "Transform", "MeshFilter", "MeshRenderer", nullptr);
        m_GameObjects.push_back(gameObject.GetInstanceID());
        gameObject.GetComponentT<MeshFilter>().SetSharedMesh(mesh);
        return gameObject.GetComponentT<MeshRenderer>();
    }

    static Transform& TransformOf(Renderer& renderer)
    {
        return renderer.GetGameObject()->GetComponentT<Transform>();
    }

    // What the render loop hands the batch renderer for the renderer: its drawing matrix and
    // transform type, brought up to date.
    static MeshInstanceData InstanceOf(MeshRenderer& renderer, int subsetIndex = 0)
    {
        AABB bounds;
        renderer.GetWorldAABB(bounds);
        const TransformInfo& info = renderer.GetTransformInfo();
        return MeshInstanceData{info.worldMatrix, &renderer, subsetIndex, info.transformType};
    }

    // Draws the renderer alone as the render loop does.
    static void DrawAlone(MeshRenderer& renderer, const ShadeForm::ChannelAssigns& channels,
                          int subsetIndex = 0)
    {
        const MeshInstanceData instance = InstanceOf(renderer, subsetIndex);
        GLSetupMatrix(instance.matrix, instance.transformType);
        renderer.Render(subsetIndex, channels);
    }

    const GfxDeviceStats::DrawStats& Stats() { return device().GetFrameStats().GetDrawStats(); }

private:
    std::vector<int> m_GameObjects;
};

// The channel assignment of a fixed-function pass that reads the channels of the mask, each
// into its natural input.
inline ShadeForm::ChannelAssigns ChannelsReading(uint32_t mask)
{
    const VertexComponent inputs[kShaderChannelCount] = {
        kVertexCompVertex,    kVertexCompNormal,    kVertexCompColor,
        kVertexCompTexCoord0, kVertexCompTexCoord1, kVertexCompTexCoord2};
    ShadeForm::ChannelAssigns channels;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
        if ((mask & (1u << channel)) != 0)
            channels.Bind(static_cast<ShaderChannel>(channel), inputs[channel]);
    return channels;
}
