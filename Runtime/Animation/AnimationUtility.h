#pragma once

class Object;
namespace Vektu
{
class GameObject;
}

// Samples a clip (an object of class AnimationClip; anything else is ignored) onto a game
// object's hierarchy at a time in seconds wrapped by the clip's own wrap mode, writing every
// curve of two or more keys that binds. Nothing is kept between calls.
void SampleAnimation(Vektu::GameObject& gameObject, Object& clip, float time);
