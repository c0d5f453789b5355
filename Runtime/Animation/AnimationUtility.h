#pragma once

class Object;
namespace Vektu
{
class GameObject;
}

// Seam of the animation module: sampling a clip (an object of class AnimationClip) into a game
// object's hierarchy at a time in seconds, with the clip's own wrap mode. It lands with the
// animation module; until then nothing is sampled.
void SampleAnimation(Vektu::GameObject& gameObject, Object& clip, float time);
