#include "Runtime/Animation/AnimationManager.h"

// No animation manager is made before the animation lands, so Update is never reached.

void AnimationManager::Update() {}

AnimationManager* GetAnimationManagerPtr()
{
    return nullptr;
}
