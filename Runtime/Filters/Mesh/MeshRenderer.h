#pragma once

struct MeshInstanceData;
namespace ShadeForm
{
class ChannelAssigns;
}

// Seam of the mesh renderer (class 23), which lands with the mesh renderers: what the batch
// renderer hands it. Until it lands a run handed to it is not drawn.
class MeshRenderer
{
public:
    // Draws a run of gathered mesh draws, batching what it can.
    static void RenderMultiple(const MeshInstanceData* instances, int count,
                               const ShadeForm::ChannelAssigns& channels);
};
