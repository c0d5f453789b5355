#pragma once

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Scene.h"

#include <set>
#include <vector>

class IntermediateRenderer;
struct CullingParameters;

// One renderer that passed a camera's cull, in the order the scene reported it, with a copy of
// its transform info taken after the will-render scripts ran, so that the render loops never
// touch the renderer for it again.
struct VisibleNode
{
    TransformInfo transformInfo;
    BaseRenderer* renderer = nullptr;
    float lodFade = 0.0F;
};

namespace Vektu
{
// Turns one camera's culling parameters into the camera's visible node list through the scene's
// cull, and sends "OnWillRenderObject" to the renderers that handle it once the list is made
// (the scene holds adding and removing renderers back meanwhile); a renderer that a message
// destroyed gets no message and leaves the list. Each camera owns one. A cull from inside the
// same culler's cull is refused. Main thread only.
class Culler
{
public:
    Culler();
    // Flushes first.
    ~Culler();
    Culler(const Culler&) = delete;
    Culler& operator=(const Culler&) = delete;

    // Fills `out`, which becomes this culler's list, with what the camera sees; the camera's
    // own transient draws come last.
    void Cull(const CullingParameters& parameters,
              std::vector<IntermediateRenderer*>& cameraIntermediates,
              std::vector<VisibleNode>& out);
    // Empties the list this culler last filled; complains when a cull or render is under way.
    void Flush();

    // Culling and rendering sections in progress nest: true adds one, false takes one away.
    static void SetLocked(bool locked);
    // Flushes every culler, then the scene's visibility is notified and reset. When the world
    // goes.
    static void FlushAll();

    // The scene's callback: records the node's renderer and accepts it.
    static bool IsVisibleCallback(void* culler, const SceneNode& node, const AABB& bounds);

private:
    // A renderer to send the will-render message to, with its instance ID, by which an earlier
    // message's destruction of it is found without reading it.
    struct WillRenderEntry
    {
        BaseRenderer* renderer;
        int instanceID;
    };

    // Takes out of the list the renderers that the will-render messages destroyed.
    void DropDestroyedRenderers(std::vector<VisibleNode>& out) const;

    std::vector<VisibleNode>* m_VisibleNodes;
    std::vector<WillRenderEntry> m_WillRenderRenderers;
    // The instance ID of each listed node's renderer, 0 for a transient draw.
    std::vector<int> m_VisibleIDs;
    bool m_Culling;
};

// Every culler that exists.
extern std::set<Culler*> gCullers;
// The culling and rendering sections in progress.
extern int gDebugLocked;
} // namespace Vektu
