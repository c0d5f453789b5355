/*
 * Draws meshes, either with the device's current matrices or with an object matrix set just for
 * the call. The matrix versions save the view and world matrices, take the current camera's view,
 * set the object's transform and draw one or all submeshes; the saved matrices return on leaving.
 * Each draw ends in the mesh's shared vertex buffer, given the byte and vertex ranges of the
 * chosen submesh.
 */
#include "Runtime/Graphics/DrawUtil.h"

#include "External/shadeform/Library/intchannels.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderQueueUtility.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Shaders/VBO.h"

#include <algorithm>

namespace
{
// Restores the device's view and world matrices when it goes; the view first, since setting it
// resets the world matrix.
class SavedViewAndWorld
{
public:
    explicit SavedViewAndWorld(GfxDevice& device)
        : m_Device(device)
        , m_View(device.GetViewMatrix())
        , m_World(device.GetWorldMatrix())
    {
    }
    ~SavedViewAndWorld()
    {
        m_Device.SetViewMatrix(m_View.GetPtr());
        m_Device.SetWorldMatrix(m_World.GetPtr());
    }
    // Copying is ruled out because each copy would restore the matrices again when it goes.
    SavedViewAndWorld(const SavedViewAndWorld&) = delete;
    SavedViewAndWorld& operator=(const SavedViewAndWorld&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_View;
    Matrix4x4f m_World;
};

void DrawWithObjectMatrix(const ShadeForm::ChannelAssigns& channels, Mesh& mesh,
                          const Matrix4x4f& matrix, TransformType type, int subsetIndex)
{
    GfxDevice& device = GetGfxDevice();
    SavedViewAndWorld saved(device);
    const RenderManager* renderManager = GetRenderManagerPtr();
    // Without a current camera the device's view stays as it is. The view has to be set before the
    // object matrix, since setting it resets the world matrix.
    if (const Camera* camera =
            renderManager != nullptr ? renderManager->GetCurrentCamera() : nullptr)
        device.SetViewMatrix(camera->GetWorldToCameraMatrix().GetPtr());
    GLSetupMatrix(matrix, type);
    // An index of -1 means every submesh, drawn one after another under the same matrices.
    if (subsetIndex != -1)
    {
        DrawUtil::DrawMeshRaw(channels, mesh, subsetIndex);
        return;
    }
    for (int subMesh = 0; subMesh < mesh.GetSubMeshCount(); ++subMesh)
        DrawUtil::DrawMeshRaw(channels, mesh, subMesh);
}
} // namespace

const SubMesh* DrawUtil::GetDrawnSubMesh(const Mesh& mesh, int subsetIndex)
{
    const int count = mesh.GetSubMeshCount();
    if (count == 0)
        return nullptr;
    // An index out of range is moved to the nearest submesh: with three submeshes, 7 draws number
    // 2 and -5 draws number 0.
    return &mesh.GetSubMesh(std::clamp(subsetIndex, 0, count - 1));
}

void DrawUtil::DrawVBOMeshRaw(VBO& vbo, Mesh& mesh, const ShadeForm::ChannelAssigns& channels,
                              int subsetIndex, uint32_t missingChannels, int vboChannels)
{
    const SubMesh* subMesh = GetDrawnSubMesh(mesh, subsetIndex);
    if (subMesh == nullptr)
        return;
    // -1 asks for the channels the mesh itself reports as being in its buffer.
    if (vboChannels == -1)
        vboChannels = static_cast<int>(mesh.GetChannelsInVBO());
    vbo.Draw(channels, subMesh->firstByte, subMesh->indexCount, subMesh->isTriStrip,
             subMesh->triangleCount, subMesh->firstVertex, subMesh->vertexCount, missingChannels,
             vboChannels);
}

void DrawUtil::DrawMeshRaw(const ShadeForm::ChannelAssigns& channels, Mesh& mesh, int subsetIndex)
{
    uint32_t missingChannels = 0;
    VBO* vbo = mesh.GetSharedVBO(channels.GetSourceMap(), missingChannels);
    // Without a buffer for the requested channels the mesh is skipped silently.
    if (vbo == nullptr)
        return;
    DrawVBOMeshRaw(*vbo, mesh, channels, subsetIndex, missingChannels);
}

void DrawUtil::DrawMesh(const ShadeForm::ChannelAssigns& channels, Mesh& mesh,
                        const Matrix4x4f& matrix, int subsetIndex)
{
    // The matrix comes from the caller and is declared to have at most uniform scale.
    DrawWithObjectMatrix(channels, mesh, matrix, kTransformUniformScale, subsetIndex);
}

void DrawUtil::DrawMesh(const ShadeForm::ChannelAssigns& channels, Mesh& mesh,
                        const Vector3f& position, const Quaternionf& rotation, int subsetIndex)
{
    Matrix4x4f matrix;
    matrix.SetTR(position, rotation);
    // Built from a position and a rotation alone, this matrix has no scale, so it can be declared
    // as such.
    DrawWithObjectMatrix(channels, mesh, matrix, kTransformNoScale, subsetIndex);
}
