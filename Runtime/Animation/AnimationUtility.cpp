/*
 * Poses a game object's hierarchy from one clip at one moment, without any playback state. The
 * time is wrapped once, and that single result drives the rotation, position, scale and float
 * curves in turn. Each curve is bound below the root transform by path and attribute, evaluated,
 * and written straight to its target. A curve that does not bind is skipped alone, so a clip that
 * fits only part of the hierarchy still applies to that part.
 */
#include "Runtime/Animation/AnimationUtility.h"

#include "Runtime/Animation/AnimationBinder.h"
#include "Runtime/Animation/AnimationBlend.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/MonoScript.h"

namespace
{
// The bound target of the curve below root, or false when it does not bind.
bool Bind(const CurveID& id, Transform& root, BoundCurve& bound)
{
    return GetAnimationBinder().BindCurve(id, bound, root);
}

template <class Curve, class Write>
void SampleChannel(Curve& records, const char* attribute, Transform& root, float time, Write write)
{
    for (auto& record : records)
    {
        BoundCurve bound;
        // The key count is tested first, so a curve too short to sample costs no binding.
        if (record.curve.GetKeyCount() < 2 ||
            !Bind(CurveID(record.path.c_str(), 4, nullptr, attribute, record.hash), root, bound))
            continue;
        write(bound, record.curve.EvaluateClamp(time));
        // Follows the write, so the object wakes with the new value in place; a transform with
        // rotation, position and scale curves is woken three times.
        bound.targetObject->AwakeFromLoad(kDefaultAwakeFromLoad);
    }
}
} // namespace

void SampleAnimation(Vektu::GameObject& gameObject, Object& object, float time)
{
    // This test is what makes the unchecked cast below valid.
    if (!object.IsDerivedFrom(ClassID(AnimationClip)))
        return;
    AnimationClip& clip = static_cast<AnimationClip&>(object);
    Transform* root = gameObject.QueryComponentT<Transform>();
    if (root == nullptr)
        return;
    // A default wrap mode returns the time unchanged, so a time beyond the clip reaches
    // EvaluateClamp as it is.
    const float t = WrapTime(time, clip.GetRange(), clip.GetWrapMode());
    SampleChannel(clip.GetRotationCurves(), "m_LocalRotation", *root, t,
                  [](const BoundCurve& bound, const Quaternionf& q)
                  { WriteBoundRotation(bound, q); });
    SampleChannel(clip.GetPositionCurves(), "m_LocalPosition", *root, t,
                  [](const BoundCurve& bound, const Vector3f& v) { WriteBoundVector(bound, v); });
    SampleChannel(clip.GetScaleCurves(), "m_LocalScale", *root, t,
                  [](const BoundCurve& bound, const Vector3f& v) { WriteBoundVector(bound, v); });
    for (AnimationClip::FloatCurve& record : clip.GetFloatCurves())
    {
        BoundCurve bound;
        if (record.curve.GetKeyCount() < 2 ||
            !Bind(CurveID(record.path.c_str(), record.classID, record.script,
                          record.attribute.c_str(), record.hash),
                  *root, bound))
            continue;
        const BoundMaterial material = {bound.material, static_cast<Renderer*>(bound.targetObject)};
        WriteBoundValue(bound, &material, record.curve.EvaluateClamp(t));
        // A material binding is written through the material record above, and its renderer is not
        // woken.
        if (!IsMaterialBinding(bound.bindType))
            bound.targetObject->AwakeFromLoad(kDefaultAwakeFromLoad);
    }
}
