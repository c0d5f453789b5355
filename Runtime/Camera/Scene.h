#pragma once

namespace Vektu
{
// Seam of the scene (class 29, slot 18): the current level's renderer nodes with their bounds
// and visibility. It lands with the scene and its culling; until then there is no scene,
// GetScenePtr answers null and the members below are never reached.
class Scene
{
public:
    // Tells each renderer that was visible last frame and not this one, then moves every node's
    // visibility into its was-visible bit.
    void NotifyInvisible();
    // Releases the transient draws submitted during the frame.
    void ClearIntermediateRenderers();
    // Around each on-screen camera's cull and render; the end applies the renderer removals
    // asked for meanwhile.
    void BeginCameraRender();
    void EndCameraRender();
};
} // namespace Vektu

// Null while no scene exists.
Vektu::Scene* GetScenePtr();
