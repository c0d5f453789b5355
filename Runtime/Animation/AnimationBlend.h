#pragma once

#include "Runtime/Animation/AnimationBinder.h"

#include <cstdint>

class AnimationState;
class Object;
struct Quaternionf;
struct Vector3f;

// The weight below which a state or a weight counts as nothing.
const float kAnimationWeightEpsilon = 1e-4F;

inline float InverseWeight(float weight)
{
    return weight > kAnimationWeightEpsilon ? 1.0F / weight : 0.0F;
}

// Each state's share of one curve: higher layers (earlier in the list) take weight first, each
// lower layer gets what is left, and the shares are normalised to sum to 1. A state takes part
// when it blends the curve at curveIndex (general form) or by its bit of mask (mask form). A new
// layer slot opens at a taking-part state whose layer differs from the previous taking-part
// state's, so states that take no part never split or join slots.
template <bool kUseMask>
void CalculateWeights(AnimationState* const* states, int count, int curveIndex, float* weights,
                      uint32_t mask);

// Whether the state blends (not adds) with a clip, enabled and a weight above nothing.
bool IsBlendingState(const AnimationState& state);
bool IsAdditiveState(const AnimationState& state);

// The writes of blended values into a bound curve's target, shared by the blend passes and the
// one-shot sampling. The rotation is normalised; a scale reclassifies its transform; a bool is
// true beyond 0.001 from 0; a material value goes to the renderer's own copy of the material,
// and nowhere when the material is not one of the renderer's.
void WriteBoundRotation(const BoundCurve& bound, const Quaternionf& rotation);
void WriteBoundVector(const BoundCurve& bound, const Vector3f& value);
void WriteBoundValue(const BoundCurve& bound, const BoundMaterial* material, float value);
// The owner's bound material a bound curve writes; null for a curve that writes none, whose
// material index means nothing (the owner may have bound no material at all).
const BoundMaterial* BoundMaterialOf(const BoundMaterials& materials, const BoundCurve& bound);

// Tells written objects once per run of curves on the same object that their fields changed
// (float and bool fields only), and the last one when it goes.
class FieldWriteNotifier
{
public:
    FieldWriteNotifier() = default;
    ~FieldWriteNotifier() { Flush(); }
    FieldWriteNotifier(const FieldWriteNotifier&) = delete;
    FieldWriteNotifier& operator=(const FieldWriteNotifier&) = delete;
    void Wrote(const BoundCurve& bound);

private:
    void Flush();
    Object* m_Last = nullptr;
};
