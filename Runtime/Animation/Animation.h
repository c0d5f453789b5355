#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Utilities/LinkedList.h"

class Animation;
class Renderer;

// What an animation that culls itself by its bounds keeps for the scene's list of culled
// animations: the link with the animation as its data, and whether a cull saw it since the last
// on-screen camera began. Unlinks itself when the animation goes.
struct AnimationSceneEntry : public ListNode<Animation>
{
    bool wasVisibleThisPass = false;
};

// Seam of the animation component (class 111): what the scene's culling uses of it. The
// component lands with the animation; until then an animation is this record alone, its world
// bounds empty, and the scene's calls only mark it visible or not.
class Animation
{
public:
    // The world bounds used for culling: its bounds for its culling type moved by its transform.
    void GetWorldAABB(AABB& result) const;
    // The layer of its game object.
    int GetLayer() const;
    // Whether the culling types that use bounds let it play.
    void SetVisibleBounds(bool visible) { m_VisibleBounds = visible; }
    bool GetVisibleBounds() const { return m_VisibleBounds; }

    AnimationSceneEntry& GetSceneEntry() { return m_SceneEntry; }

    // What renderers that cull an animation by their visibility tell it. No renderer is linked
    // to an animation until the component lands, so these do nothing yet.
    // One of its renderers became visible.
    void SetVisibleRenderers(bool visible);
    // One of its renderers became invisible or left the scene.
    void CheckRendererVisibleState();
    // A renderer it watches is being destroyed.
    void RemoveContainedRenderer(Renderer* renderer);

private:
    bool m_VisibleBounds = false;
    AnimationSceneEntry m_SceneEntry;
};
