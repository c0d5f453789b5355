#pragma once

// Seam of the one-frame renderers that draw a mesh for the current frame only; their code lands
// with the renderers. A mesh tells the ones that draw it when it goes or its bounds change.
class IntermediateRenderer
{
public:
    virtual ~IntermediateRenderer() = default;

    virtual void OnMeshDeleted() {}
    virtual void OnMeshBoundsChanged() {}
};
