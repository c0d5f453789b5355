#pragma once

namespace Vektu
{
// Seam of the skinned cloth (class 163), which lands with the skinned cloth: what a skinned mesh
// renderer calls on the cloth linked to it. Until it lands no cloth links itself to a renderer,
// so nothing here is reached.
class SkinnedCloth
{
public:
    // The renderer's skinned vertices of this frame in processor memory, with the normals and
    // tangents inside them (null when the mesh has none), one vertex every stride bytes.
    void SetUpSkinnedBuffers(void* vertices, void* normals, void* tangents, int stride);
    // One suspend (true) or resume (false) request, as every cloth counts them.
    void SetSuspended(bool suspend);
    bool IsSuspended() const;
};
} // namespace Vektu
