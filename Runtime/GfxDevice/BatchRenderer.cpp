/*
 * Collects consecutive mesh draws that share one channel assignment and hands them to the mesh
 * renderer together. Add either queues a draw or, when CanBatch refuses it, renders it on the
 * spot; Flush draws the queue and empties it. The run's state is the queue plus m_ActiveChannels,
 * and the caller must end with a Flush, because the last run has no later draw to push it out.
 */
#include "Runtime/GfxDevice/BatchRenderer.h"

#include "External/shadeform/Library/intchannels.h"
#include "Runtime/Camera/RenderQueueUtility.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
const size_t kBatchInstancesReserved = 128;

// Reads the device's texture generation state at the moment of the Add, so that state must be set
// up before the draw is added.
bool CanBatch(const BaseRenderer& renderer, const ShadeForm::ChannelAssigns& channels)
{
    const GfxDevice& device = GetGfxDevice();
    if (device.IsPositionRequiredForTexGen() || device.IsNormalRequiredForTexGen())
        return false;
    if ((channels.GetTargetMap() & (1u << kVertexCompVertex)) == 0)
        return false;
    return renderer.GetRendererType() == kRendererMesh;
}
} // namespace

BatchRenderer::BatchRenderer()
    : m_ActiveChannels(nullptr)
{
    m_BatchInstances.reserve(kBatchInstancesReserved);
}

void BatchRenderer::Add(BaseRenderer* renderer, int subsetIndex,
                        const ShadeForm::ChannelAssigns* channels, const Matrix4x4f& matrix,
                        int transformType)
{
    // Nothing to draw, and nothing to draw with.
    if (renderer == nullptr || channels == nullptr)
        return;
    if (channels != m_ActiveChannels)
    {
        // Must come before the assignment below: Flush draws the old run with the old
        // m_ActiveChannels and then sets it to null.
        Flush();
        m_ActiveChannels = channels;
    }
    if (!CanBatch(*renderer, *channels))
    {
        GLSetupMatrix(matrix, transformType);
        renderer->Render(subsetIndex, *channels);
        return;
    }
    // The downcast relies on CanBatch having accepted only kRendererMesh.
    m_BatchInstances.push_back(
        MeshInstanceData{matrix, static_cast<Renderer*>(renderer), subsetIndex, transformType});
}

void BatchRenderer::Flush()
{
    // An empty run matches neither branch and only resets the state.
    if (m_BatchInstances.size() == 1)
    {
        const MeshInstanceData& instance = m_BatchInstances.front();
        GLSetupMatrix(instance.matrix, instance.transformType);
        instance.renderer->Render(instance.subsetIndex, *m_ActiveChannels);
    }
    else if (m_BatchInstances.size() > 1)
        MeshRenderer::RenderMultiple(m_BatchInstances.data(),
                                     static_cast<int>(m_BatchInstances.size()), *m_ActiveChannels);
    m_BatchInstances.clear();
    m_ActiveChannels = nullptr;
}
