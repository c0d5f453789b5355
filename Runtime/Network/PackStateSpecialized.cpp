/*
 * Copies a component's state into locals, runs them through a BitstreamPacker in a fixed order
 * and, on a receiving pass, copies them back once they have passed their checks. Transforms have a
 * function for each direction, while bodies and animations use one function that asks IsReading.
 * Scripts get the packer itself, wrapped in a managed stream for the length of one callback.
 * Nothing here tags the values, so their order is the format.
 */
#include "Runtime/Network/PackStateSpecialized.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Network/BitStreamPacker.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/ScriptBitStream.h"
#include "Runtime/Scripting/ScriptingLog.h"

#include <cmath>

namespace
{
// Also used for scale and both velocities, so changing it affects more than positions.
const float kPositionDelta = 1e-5F;
const float kRotationDelta = 1e-4F;
const float kAnimationDelta = 0.01F;

bool IsFiniteRotation(const Quaternionf& q)
{
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
} // namespace

bool PackTransform(Transform& transform, BitstreamPacker& packer)
{
    Vector3f position = transform.GetLocalPosition();
    Quaternionf rotation = transform.GetLocalRotation();
    Vector3f scale = transform.GetLocalScale();
    packer.Serialize(position, kPositionDelta);
    packer.Serialize(rotation, kRotationDelta);
    packer.Serialize(scale, kPositionDelta);
    return packer.IsDifferent();
}

// The reads must follow PackTransform's order. All three finish before anything is applied, so the
// transform takes the whole set or none of it.
void UnpackTransform(Transform& transform, BitstreamPacker& packer)
{
    Vector3f position = transform.GetLocalPosition();
    Quaternionf rotation = transform.GetLocalRotation();
    Vector3f scale = transform.GetLocalScale();
    packer.Serialize(position, kPositionDelta);
    packer.Serialize(rotation, kRotationDelta);
    packer.Serialize(scale, kPositionDelta);
    // A peer's NaN or infinity would spread through the hierarchy and the physics.
    if (packer.NoErrors() && IsFinite(position) && IsFiniteRotation(rotation) && IsFinite(scale))
        transform.SetLocalTRS(position, rotation, scale);
}

bool SerializeRigidbody(Rigidbody& body, BitstreamPacker& packer)
{
    Vector3f position = body.GetPosition();
    Quaternionf rotation = body.GetRotation();
    Vector3f velocity = body.GetVelocity();
    Vector3f angularVelocity = body.GetAngularVelocity();
    packer.Serialize(position, kPositionDelta);
    packer.Serialize(rotation, kRotationDelta);
    packer.Serialize(velocity, kPositionDelta);
    packer.Serialize(angularVelocity, kPositionDelta);
    // Only a receiving pass writes back, and the four values are checked together, so a bad
    // velocity also holds back a good position.
    if (packer.IsReading() && packer.NoErrors() && IsFinite(position) &&
        IsFiniteRotation(rotation) && IsFinite(velocity) && IsFinite(angularVelocity))
    {
        body.SetPosition(position);
        body.SetRotation(rotation);
        body.SetVelocity(velocity);
        body.SetAngularVelocity(angularVelocity);
    }
    return packer.IsDifferent();
}

bool SerializeAnimation(Animation& animation, BitstreamPacker& packer)
{
    animation.BuildAnimationStates();
    // Fixed before the loop: states added meanwhile are left out, and a list that shrank ends the
    // loop early.
    const size_t count = animation.GetAnimationStates().size();
    for (size_t i = 0; i < count; ++i)
    {
        // Scripts may rebuild the list between messages.
        animation.BuildAnimationStates();
        if (i >= animation.GetAnimationStates().size())
            break;
        AnimationState& state = *animation.GetAnimationStates()[i];
        bool enabled = state.GetEnabled();
        float weight = state.GetWeight();
        float time = static_cast<float>(state.GetTime());
        packer.Serialize(enabled);
        packer.Serialize(weight, kAnimationDelta);
        packer.Serialize(time, kAnimationDelta);
        // Checked after the state's three values are consumed, so a NaN weight in state 1 skips
        // that state and state 2 still reads from its own place.
        if (!packer.IsReading() || !packer.NoErrors() || !std::isfinite(weight) ||
            !std::isfinite(time))
            continue;
        state.SetEnabled(enabled);
        state.SetWeight(weight);
        state.SetTime(time);
    }
    return packer.IsDifferent();
}

bool SerializeMono(MonoBehaviour& behaviour, BitstreamPacker& packer, NetworkMessageInfo& info)
{
    MonoObject* instance = behaviour.GetInstance();
    MonoMethod* method = behaviour.GetMethod(MonoScript::kSerializeNetView);
    // Nothing is written in these cases; the answer then reflects only what the packer already
    // holds.
    if (!behaviour.IsActive() || instance == nullptr || method == nullptr)
        return packer.IsDifferent();
    MonoObject* stream = CreateScriptBitStream(packer);
    if (stream == nullptr)
        return packer.IsDifferent();
    // The stream is an object and goes in as its own pointer; the info is a value type and goes in
    // by address.
    void* arguments[] = {stream, &info};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(method, instance, arguments, &exception);
    // The invoke hands an exception back instead of unwinding through this function, so the stream
    // is detached whether or not the script threw.
    DetachScriptBitStream(stream);
    // What the script wrote before throwing still goes out.
    if (exception != nullptr)
        LogException(reinterpret_cast<MonoException*>(exception), behaviour.GetInstanceID(), "");
    return packer.IsDifferent();
}
