#pragma once

#include "Runtime/Math/Matrix4x4f.h"

#include <vector>

class BaseRenderer;
class Renderer;
namespace ShadeForm
{
class ChannelAssigns;
}

// One gathered mesh draw.
struct MeshInstanceData
{
    Matrix4x4f matrix;
    Renderer* renderer;
    int subsetIndex;
    int transformType;
};

// Gathers the consecutive mesh draws of one pass of a render loop, so that the mesh renderer can
// batch them. A run lasts until a draw with another channel assignment or an explicit Flush.
// Draws that cannot be batched (a renderer other than a mesh renderer, a pass without a position
// input, texture coordinates generated from positions or normals) are drawn at once and leave the
// run as it is. Main thread only.
class BatchRenderer
{
public:
    BatchRenderer();

    // The channel assignment must stay alive until the run is flushed; a null renderer or
    // assignment adds nothing.
    void Add(BaseRenderer* renderer, int subsetIndex, const ShadeForm::ChannelAssigns* channels,
             const Matrix4x4f& matrix, int transformType);
    // Draws the run: one draw alone, more through the mesh renderer's batching.
    void Flush();

    const std::vector<MeshInstanceData>& GetBatchInstances() const { return m_BatchInstances; }

private:
    std::vector<MeshInstanceData> m_BatchInstances;
    const ShadeForm::ChannelAssigns* m_ActiveChannels;
};
