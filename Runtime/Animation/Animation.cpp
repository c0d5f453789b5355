#include "Runtime/Animation/Animation.h"

// Without the component there are no stored bounds and no transform.
void Animation::GetWorldAABB(AABB& result) const
{
    result = AABB::zero;
}

// Without the component there is no game object: the default layer.
int Animation::GetLayer() const
{
    return 0;
}

void Animation::SetVisibleRenderers(bool) {}

void Animation::CheckRendererVisibleState() {}

void Animation::RemoveContainedRenderer(Renderer*) {}
