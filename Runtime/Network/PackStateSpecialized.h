#pragma once

class Animation;
class BitstreamPacker;
class MonoBehaviour;
class Rigidbody;
class Transform;
struct NetworkMessageInfo;

// The state a network view streams for each kind of observed component, one value sequence for
// both directions. Each writing function answers whether anything was written that the receiver
// does not hold yet. A read that fails, or brings a value that is not finite, applies nothing.
bool PackTransform(Transform& transform, BitstreamPacker& packer);
void UnpackTransform(Transform& transform, BitstreamPacker& packer);
bool SerializeRigidbody(Rigidbody& body, BitstreamPacker& packer);
// Enabled flag, weight and time of every state, in the animation's state order; a receiver with
// fewer states reads only its own count.
bool SerializeAnimation(Animation& animation, BitstreamPacker& packer);
// Seam of the script's own state: OnSerializeNetworkView through the script stream lands with
// the script API; until then a script writes and reads nothing and the answer is false.
bool SerializeMono(MonoBehaviour& behaviour, BitstreamPacker& packer, NetworkMessageInfo& info);
