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
// The script's own state: its OnSerializeNetworkView runs with a script stream over the packer,
// only while its game object is active. An exception keeps what was written before it.
bool SerializeMono(MonoBehaviour& behaviour, BitstreamPacker& packer, NetworkMessageInfo& info);
