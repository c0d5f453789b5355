/*
 * Computes how much each animation state contributes to a curve and writes blended results through
 * the bindings made by AnimationBinder. CalculateWeights shares a total weight among the
 * participating states, layer by layer. The write functions then store rotations, vectors or
 * single values in memory or in a material instance. FieldWriteNotifier follows field writes and
 * wakes the changed objects, with a final Flush needed for the last one.
 */
#include "Runtime/Animation/AnimationBlend.h"

#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/TempBuffer.h"

#include <algorithm>

namespace
{
// A bool field is true beyond this distance from 0.
const float kBoolThreshold = 0.001F;

bool IsPlayingState(const AnimationState& state)
{
    return state.GetClip() != nullptr && state.GetEnabled() &&
           state.GetWeight() > kAnimationWeightEpsilon;
}

template <bool kUseMask>
bool TakesPart(const AnimationState& state, int index, int curveIndex, uint32_t mask)
{
    // The mask has one bit per state, so index must stay below 32; curveIndex is ignored on this
    // path.
    if (kUseMask)
        return (mask & (1u << index)) != 0;
    return IsBlendingState(state) && state.GetCurves() != nullptr &&
           curveIndex < state.GetCurveCount() && state.GetCurves()[curveIndex] != nullptr;
}
} // namespace

bool IsBlendingState(const AnimationState& state)
{
    return IsPlayingState(state) && state.GetBlendMode() == AnimationState::kBlend;
}

bool IsAdditiveState(const AnimationState& state)
{
    return IsPlayingState(state) && state.GetBlendMode() == AnimationState::kAdditive;
}

// States must arrive grouped by layer, with the layer that takes precedence first. Each layer gets
// what the earlier ones left: a first layer summing to 0.4 leaves 0.6 for the next.
template <bool kUseMask>
void CalculateWeights(AnimationState* const* states, int count, int curveIndex, float* weights,
                      uint32_t mask)
{
    TempBuffer<int> slotOf(count);
    TempBuffer<float> slotSum(count);
    int slots = 0;
    int lastLayer = 0;
    for (int i = 0; i < count; ++i)
    {
        const AnimationState& state = *states[i];
        if (!TakesPart<kUseMask>(state, i, curveIndex, mask))
        {
            weights[i] = 0.0F;
            slotOf[i] = -1;
            continue;
        }
        // The slots test is needed because the first state's layer may equal lastLayer's initial
        // 0.
        if (slots == 0 || state.GetLayer() != lastLayer)
        {
            slotSum[slots++] = 0.0F;
            lastLayer = state.GetLayer();
        }
        slotSum[slots - 1] += state.GetWeight();
        weights[i] = state.GetWeight();
        slotOf[i] = slots - 1;
    }

    float remaining = 1.0F;
    for (int slot = 0; slot < slots; ++slot)
    {
        const float sum = slotSum[slot];
        // A sum below 1 is kept, so the rest passes on; a sum of 2 is scaled down to 1 and leaves
        // nothing for later layers.
        slotSum[slot] = InverseWeight(sum > 1.0F ? sum : 1.0F) * remaining;
        remaining = std::max(remaining - remaining * sum, 0.0F);
    }

    float total = 0.0F;
    for (int i = 0; i < count; ++i)
    {
        if (slotOf[i] < 0)
            continue;
        weights[i] *= slotSum[slotOf[i]];
        total += weights[i];
    }
    // Rescales so the weights add up to 1 even when the layers did not use everything: a lone
    // state at 0.3 ends at full weight.
    const float normalise = InverseWeight(total);
    for (int i = 0; i < count; ++i)
        weights[i] *= normalise;
}

// The template body is visible only here, so other sources can link against just these two
// instantiations.
template void CalculateWeights<false>(AnimationState* const*, int, int, float*, uint32_t);
template void CalculateWeights<true>(AnimationState* const*, int, int, float*, uint32_t);

void WriteBoundRotation(const BoundCurve& bound, const Quaternionf& rotation)
{
    *static_cast<Quaternionf*>(bound.target) = NormalizeSafe(rotation);
}

void WriteBoundVector(const BoundCurve& bound, const Vector3f& value)
{
    *static_cast<Vector3f*>(bound.target) = value;
    // The write bypasses the transform's own setters, so its type must be recalculated after a
    // scale change.
    if (bound.bindType == kBindScale)
        static_cast<Transform*>(bound.targetObject)->RecalculateTransformType();
}

// Returns null for a non-material binding or an index outside the table; WriteBoundValue accepts
// that null.
const BoundMaterial* BoundMaterialOf(const BoundMaterials& materials, const BoundCurve& bound)
{
    if (!IsMaterialBinding(bound.bindType) || bound.material < 0 ||
        static_cast<size_t>(bound.material) >= materials.size())
        return nullptr;
    return &materials[static_cast<size_t>(bound.material)];
}

void WriteBoundValue(const BoundCurve& bound, const BoundMaterial* material, float value)
{
    if (bound.bindType == kBindFloat)
    {
        *static_cast<float*>(bound.target) = value;
        return;
    }
    if (bound.bindType == kBindBool)
    {
        *static_cast<uint8_t*>(bound.target) =
            value > kBoolThreshold || value < -kBoolThreshold ? 1 : 0;
        return;
    }
    // The material is looked up again on each write, so an index that no longer fits the renderer
    // is skipped.
    Vektu::Material* instance = material != nullptr ? GetInstantiatedMaterial(*material) : nullptr;
    if (instance == nullptr)
        return;
    ShadeForm::FastPropertyName name;
    name.index = bound.propertyName;
    switch (bound.bindType)
    {
    case kBindMaterialFloat:
        instance->SetFloat(name, value);
        break;
    case kBindMaterialColor:
        instance->SetColorIndexed(name, bound.component, value);
        break;
    case kBindMaterialTextureRotation:
        instance->SetTextureRotation(name, value);
        break;
    case kBindMaterialScaleAndOffset:
        instance->SetTextureScaleAndOffsetIndexed(name, bound.component, value);
        break;
    default:
        break;
    }
}

void FieldWriteNotifier::Wrote(const BoundCurve& bound)
{
    if (bound.bindType != kBindFloat && bound.bindType != kBindBool)
        return;
    // Consecutive writes to one object share a single AwakeFromLoad. Writes to A, A, B wake A once
    // when B arrives, and B waits for Flush.
    if (bound.targetObject != m_Last)
        Flush();
    m_Last = bound.targetObject;
}

void FieldWriteNotifier::Flush()
{
    if (m_Last != nullptr)
        m_Last->AwakeFromLoad(kDefaultAwakeFromLoad);
    m_Last = nullptr;
}
