/*
 * Draws a sky material around a camera, and holds the material a camera can use for its own sky.
 * RenderSkybox saves the device matrices, sets a projection without a far limit, then draws six
 * cube faces or one quad, depending on the pass count of the shader's first sub-shader.
 * DrawSkyQuad copies each quad from a constant table into a dynamic vertex chunk and draws it with
 * one material pass. RenderSkybox is static and works from its arguments alone, so the caller has
 * to pass m_CustomSkybox in.
 */
#include "Runtime/Camera/Skybox.h"

#include "External/shadeform/Library/intshader.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/VBO.h"

#include <cstring>

IMPLEMENT_CLASS(Skybox)
IMPLEMENT_OBJECT_SERIALIZE(Skybox)

namespace
{
// Copied byte for byte into the vertex chunk, so the fields must match kSkyChannels: position
// first, then one texture coordinate.
struct SkyVertex
{
    float x, y, z;
    float u, v;
};

const int kQuadVertices = 4;
const int kSixSidedPassCount = 6;
// The quad a one-pass sky is drawn with: the face at -z, in front of an identity view.
const int kSingleQuad = 6;

// The six faces of the cube from -1 to 1 (+z, -z, +x, -x, +y, -y), then the single quad.
const SkyVertex kSkyQuads[7][kQuadVertices] = {
    {{-1, 1, 1, 0, 1}, {1, 1, 1, 1, 1}, {1, -1, 1, 1, 0}, {-1, -1, 1, 0, 0}},
    {{1, 1, -1, 0, 1}, {-1, 1, -1, 1, 1}, {-1, -1, -1, 1, 0}, {1, -1, -1, 0, 0}},
    {{1, 1, 1, 0, 1}, {1, 1, -1, 1, 1}, {1, -1, -1, 1, 0}, {1, -1, 1, 0, 0}},
    {{-1, 1, -1, 0, 1}, {-1, 1, 1, 1, 1}, {-1, -1, 1, 1, 0}, {-1, -1, -1, 0, 0}},
    {{-1, 1, -1, 0, 1}, {1, 1, -1, 1, 1}, {1, 1, 1, 1, 0}, {-1, 1, 1, 0, 0}},
    {{-1, -1, 1, 0, 1}, {1, -1, 1, 1, 1}, {1, -1, -1, 1, 0}, {-1, -1, -1, 0, 0}},
    {{1, 1, -1, 0, 1}, {-1, 1, -1, 1, 1}, {-1, -1, -1, 1, 0}, {1, -1, -1, 0, 0}},
};
const uint32_t kSkyChannels = kShaderChannelsVertex | kShaderChannelsTexCoord0;

// The camera's projection with its far plane pushed to infinity: depth just inside the far end
// of the range for any distance, so the sky is drawn behind everything and never clipped.
Matrix4x4f SkyProjection(const Camera& camera, float zNear)
{
    Matrix4x4f projection = Matrix4x4f::identity;
    if (!camera.GetOrthographic())
        camera.GetImplicitProjectionMatrix(zNear, projection);
    // For a perspective camera, depth after the divide is 0.999999 - 1.999999 * zNear / d at
    // distance d: -1 at the near plane, rising towards 0.999999 without ever reaching 1.
    projection.Get(2, 2) = -0.999999F;
    projection.Get(3, 2) = -1.0F;
    projection.Get(2, 3) = -1.999999F * zNear;
    return projection;
}

void DrawSkyQuad(GfxDevice& device, Vektu::Material& material, int quad, int pass)
{
    DynamicVBO& vbo = device.GetDynamicVBO();
    void* vertices = nullptr;
    if (!vbo.GetChunk(kSkyChannels, kQuadVertices, 0, DynamicVBO::kDrawQuads, &vertices, nullptr))
        return;
    std::memcpy(vertices, kSkyQuads[quad], sizeof(kSkyQuads[quad]));
    vbo.ReleaseChunk(kQuadVertices, 0);
    // When the pass yields no channels this quad is skipped, and the caller still goes on to the
    // next face.
    if (const ShadeForm::ChannelAssigns* channels =
            material.SetPassWithShader(pass, material.GetShader(), 0))
        vbo.DrawChunk(*channels, 2);
}

int FirstSubShaderPassCount(const Shader& shader)
{
    const ShadeForm::IntShader* parsed = shader.GetShadeFormShader();
    // Zero is not six, so such a shader takes the single-quad path in RenderSkybox.
    if (parsed == nullptr || parsed->GetSubShaderCount() == 0)
        return 0;
    return parsed->GetSubShader(0).GetValidPassCount();
}
} // namespace

Skybox::Skybox(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
{
}

Skybox::~Skybox() = default;

Vektu::Material* Skybox::GetMaterial() const
{
    return m_CustomSkybox;
}

void Skybox::SetMaterial(Vektu::Material* material)
{
    m_CustomSkybox = material;
}

void Skybox::RenderSkybox(Vektu::Material* material, const Camera& camera)
{
    if (material == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    // Has to be declared before the first matrix change; leaving the scope puts the matrices back
    // on both return paths.
    DeviceMVPMatricesState savedMatrices;
    // Near 0.3 and far 1000 give zNear 0.003 and cube faces 10000 away.
    const float zNear = 0.01F * camera.GetNear();
    const float size = 10.0F * camera.GetFar();

    device.SetProjectionMatrix(SkyProjection(camera, zNear), camera.GetOrthographic());
    Matrix4x4f world;
    world.SetScale(Vector3f(size, size, size));
    if (FirstSubShaderPassCount(*material->GetShader()) == kSixSidedPassCount)
    {
        // The cube moves with the camera, so its faces never come nearer. The view matrix is not
        // set on this path: the one already on the device must be the camera's.
        world.SetPosition(camera.GetPosition());
        device.SetWorldMatrix(world.GetPtr());
        for (int face = 0; face < kSixSidedPassCount; ++face)
            DrawSkyQuad(device, *material, face, face);
        return;
    }
    // With an identity view the quad stays at z = -size in front of the camera, whichever way it
    // turns.
    device.SetViewMatrix(Matrix4x4f::identity.GetPtr());
    device.SetWorldMatrix(world.GetPtr());
    DrawSkyQuad(device, *material, kSingleQuad, 0);
}
