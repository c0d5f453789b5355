#pragma once

// Seam of the animation manager (slot 8): advances every animation component, those on fixed
// time inside a fixed step and the others once per frame. It lands with the animation; until
// then there is none, GetAnimationManagerPtr answers null and Update is never reached.
class AnimationManager
{
public:
    void Update();
};

// Null while no animation manager exists.
AnimationManager* GetAnimationManagerPtr();
