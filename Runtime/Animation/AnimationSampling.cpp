/*
 * Advances the states of an animation component once per update, then blends their curves into the
 * bound targets. An update aligns synced layers, steps each enabled state (which may run event
 * handlers), handles the queue and samples. Sampling rebuilds and sorts whatever the dirty mask
 * asks for, blends weighted states by a fast or a general path, adds additive states on top and
 * finally notifies the transform roots. The paths share m_States, m_BoundCurves and
 * m_ActiveStates: slot k of a state's curve array belongs to m_BoundCurves[k], and bit j of a
 * curve's stateMask to m_ActiveStates[j].
 */
#include "Runtime/Animation/Animation.h"

#include "Runtime/Animation/AnimationBlend.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/TempBuffer.h"

#include <algorithm>
#include <cstring>

namespace
{
typedef AnimationCurveTpl<Quaternionf> RotationCurve;
typedef AnimationCurveTpl<Vector3f> VectorCurve;
typedef AnimationCurveTpl<float> FloatCurve;

// Higher layers sort first. Within a layer the names decide, in descending order, so the order
// does not depend on when a state was added.
bool GreaterLayer(const AnimationState* a, const AnimationState* b)
{
    if (a->GetLayer() != b->GetLayer())
        return a->GetLayer() > b->GetLayer();
    return std::strcmp(a->GetName().c_str(), b->GetName().c_str()) > 0;
}

// Null means that the state does not animate this bound curve. An index beyond the state's array
// counts the same, so callers need only the null test.
const void* CurveOf(const AnimationState& state, size_t index)
{
    return index < static_cast<size_t>(state.GetCurveCount()) ? state.GetCurves()[index] : nullptr;
}
} // namespace

void Animation::UpdateAnimation(double time)
{
    UpdateAnimationInternal(time);
}

// Returns false when a handler destroyed the component; the caller must then return without
// touching a member. States that ended a fade by stopping go into stopped for one last sample, and
// needsSample is set if a state with a clip is still enabled and has weight.
bool Animation::AdvanceStates(double time, AnimationStates& stopped, bool& needsSample)
{
    DestructionWatch::Guard guard(m_DestructionWatch);
    // States that handlers release stay alive, marked, until the walk ends.
    BeginEventWalk();
    for (size_t i = 0; i < m_States.size();)
    {
        AnimationState* state = m_States[i];
        if (state->GetEnabled())
        {
            const bool stop = state->UpdateAnimationState(time, *this);
            // Must come before any other access: both the state and m_States may have gone with
            // the component.
            if (guard.IsDestroyed())
                return false;
            // The index is not advanced, since the loop counts on a released state having left
            // m_States, which puts its successor at i.
            if (state->IsReleased())
                continue;
            // A handler may have added, removed or reordered states, so the index is looked up
            // again before it is used to erase or to step on.
            if (i >= m_States.size() || m_States[i] != state)
                i = std::find(m_States.begin(), m_States.end(), state) - m_States.begin();
            if (stop && !state->HasFlag(AnimationState::kDeleteWhenStopped))
                stopped.push_back(state);
        }
        if (state->GetClip() != nullptr && state->GetEnabled() &&
            state->GetWeight() > kAnimationWeightEpsilon)
            needsSample = true;
        // SampleInternal looks only at the component's mask, so each state's requests are moved
        // there and cleared to be served once.
        m_DirtyMask |= state->GetDirtyMask();
        state->ClearDirtyMask();
        if (state->HasFlag(AnimationState::kDeleteWhenStopped))
        {
            m_States.erase(m_States.begin() + i);
            m_DirtyMask |= AnimationState::kResortStates;
            // m_ActiveStates may still hold the pointer about to be deleted. A count of zero makes
            // RebuildBoundStateMask recompute its masks as soon as a state blends, even if a new
            // state gets the same address.
            m_ActiveStateCount = 0;
            stopped.erase(std::remove(stopped.begin(), stopped.end(), state), stopped.end());
            DeleteState(state);
            continue;
        }
        ++i;
    }
    EndEventWalk();
    return true;
}

void Animation::UpdateAnimationInternal(double time)
{
    for (int layer : std::set<int>(m_SyncedLayers))
        SyncLayerTime(layer);

    AnimationStates stopped;
    bool needsSample = false;
    if (!AdvanceStates(time, stopped, needsSample))
        return;
    UpdateQueuedAnimations(needsSample);

    // A state recorded as stopped may have been released by a later handler and deleted when the
    // walk ended. Only pointers are compared here, so a dead one is dropped without being read.
    stopped.erase(std::remove_if(stopped.begin(), stopped.end(),
                                 [this](AnimationState* state) {
                                     return std::find(m_States.begin(), m_States.end(), state) ==
                                            m_States.end();
                                 }),
                  stopped.end());
    if (stopped.empty())
    {
        if (needsSample)
            SampleInternal();
        return;
    }
    // Stopped states are already rewound and disabled. They are put back at the time they stopped
    // with a tiny weight, so that the final pose is sampled, and restored right after. The two
    // loops must enclose the sampling and cover the same states.
    for (AnimationState* state : stopped)
        state->SetupUnstoppedState();
    SampleInternal();
    for (AnimationState* state : stopped)
        state->CleanupUnstoppedState();
}

// Gives the enabled states of a layer a common phase and cycle rate, as weighted means of time and
// speed over length. With equal weights, 0.2 s into a 1 s clip and 0.8 s into a 2 s clip are
// phases 0.2 and 0.4; the mean 0.3 sets the times to 0.3 s and 0.6 s.
void Animation::SyncLayerTime(int layer)
{
    float weightSum = 0.0F;
    float speedSum = 0.0F;
    float timeSum = 0.0F;
    for (const AnimationState* state : m_States)
    {
        if (!state->GetEnabled() || state->GetLayer() != layer)
            continue;
        // A negative weight counts as zero, so it cannot pull the mean outside the range of the
        // others.
        const float weight = std::max(state->GetWeight(), 0.0F);
        const double length = state->GetLength();
        weightSum += weight;
        speedSum += weight * static_cast<float>(state->GetSpeed() / length);
        timeSum += weight * static_cast<float>(state->GetTime() / length);
    }
    // Without weight there is no mean to divide out, and the states keep their own times.
    if (weightSum <= kAnimationWeightEpsilon)
        return;
    for (AnimationState* state : m_States)
    {
        if (!state->GetEnabled() || state->GetLayer() != layer)
            continue;
        // States of zero weight are set too, so they are in phase if they fade in later.
        state->SetSyncedSpeed(speedSum / weightSum * state->GetLength());
        state->SetTime(timeSum / weightSum * state->GetLength());
    }
}

// Samples the states where they stand: no time passes, no event fires and no fade moves on.
void Animation::Sample()
{
    bool needsSample = false;
    for (AnimationState* state : m_States)
    {
        if (state->GetClip() != nullptr && state->GetEnabled() &&
            state->GetWeight() > kAnimationWeightEpsilon)
            needsSample = true;
        m_DirtyMask |= state->GetDirtyMask();
        state->ClearDirtyMask();
    }
    if (needsSample)
        SampleInternal();
}

void Animation::SortAnimationStates()
{
    std::sort(m_States.begin(), m_States.end(), GreaterLayer);
    m_DirtyMask &= ~AnimationState::kResortStates;
    m_ActiveStateCount = 0;
}

void Animation::SampleInternal()
{
    if (m_DirtyMask != 0)
    {
        if ((m_DirtyMask & AnimationState::kRebuildBindings) != 0)
            RebuildStateForEverything();
        if ((m_DirtyMask & AnimationState::kResortStates) != 0)
            SortAnimationStates();
    }
    // BlendOptimized reads the first bound curve before its loop, so it relies on this test.
    if (m_BoundCurves.empty())
        return;
    if (!RebuildBoundStateMask())
        BlendGeneric();
    else if (m_ActiveStateCount != 0)
        BlendOptimized();
    // Has to follow the weighted blend, because it reads the targets and builds on the values
    // found there.
    BlendAdditive();
    SendTransformChangedToCachedTransform();
}

// Collects the blending states and notes for each curve which of them animate it: with curves in
// active states 0 and 2 the mask is 1 + 4 = 5. Returns false if there are more than
// kMaxActiveStates, which sends the caller to BlendGeneric. The mask has 32 bits, so that limit
// must not exceed 32.
bool Animation::RebuildBoundStateMask()
{
    int count = 0;
    bool changed = false;
    for (AnimationState* state : m_States)
    {
        if (!IsBlendingState(*state))
            continue;
        if (count == kMaxActiveStates)
            return false;
        changed |= m_ActiveStates[count] != state;
        m_ActiveStates[count++] = state;
    }
    // The same states in the same order leave the masks valid, which saves the walk over all
    // curves.
    if (count == m_ActiveStateCount && !changed)
        return true;
    m_ActiveStateCount = count;
    for (size_t k = 0; k < m_BoundCurves.size(); ++k)
    {
        uint32_t mask = 0;
        for (int j = 0; j < count; ++j)
            if (CurveOf(*m_ActiveStates[j], k) != nullptr)
                mask |= 1u << j;
        m_BoundCurves[k].stateMask = mask;
    }
    return true;
}

// Handles any number of states, at the price of computing the weights anew for every curve. A
// target to which no state contributes is not written and keeps its value.
void Animation::BlendGeneric()
{
    const int count = static_cast<int>(m_States.size());
    TempBuffer<float> weights(count);
    FieldWriteNotifier notifier;
    for (size_t k = 0; k < m_BoundCurves.size(); ++k)
    {
        const BoundCurve& bound = m_BoundCurves[k];
        CalculateWeights<false>(m_States.data(), count, static_cast<int>(k), weights.data(), 0);
        bool contributed = false;
        if (bound.bindType == kBindRotation)
        {
            Quaternionf sum(0.0F, 0.0F, 0.0F, 0.0F);
            for (int i = 0; i < count; ++i)
            {
                const void* curve = CurveOf(*m_States[i], k);
                if (curve == nullptr || weights[i] <= kAnimationWeightEpsilon)
                    continue;
                const Quaternionf q = static_cast<const RotationCurve*>(curve)->EvaluateClamp(
                    m_States[i]->GetWrappedTime());
                // q and -q are the same rotation, so q is added with the sign nearer to the sum.
                // With a sum of (0,0,0,0.5), adding (0,0,0,-1) at weight 0.5 gives 1 in w; without
                // the flip the two would cancel to 0.
                sum += (Dot(sum, q) < 0.0F ? -weights[i] : weights[i]) * q;
                contributed = true;
            }
            if (contributed)
                WriteBoundRotation(bound, sum);
        }
        else if (bound.bindType == kBindPosition || bound.bindType == kBindScale)
        {
            Vector3f sum(0.0F, 0.0F, 0.0F);
            for (int i = 0; i < count; ++i)
            {
                const void* curve = CurveOf(*m_States[i], k);
                if (curve == nullptr || weights[i] <= kAnimationWeightEpsilon)
                    continue;
                sum += weights[i] * static_cast<const VectorCurve*>(curve)->EvaluateClamp(
                                        m_States[i]->GetWrappedTime());
                contributed = true;
            }
            if (contributed)
                WriteBoundVector(bound, sum);
        }
        else
        {
            float sum = 0.0F;
            for (int i = 0; i < count; ++i)
            {
                const void* curve = CurveOf(*m_States[i], k);
                if (curve == nullptr || weights[i] <= kAnimationWeightEpsilon)
                    continue;
                sum += weights[i] * static_cast<const FloatCurve*>(curve)->EvaluateClamp(
                                        m_States[i]->GetWrappedTime());
                contributed = true;
            }
            if (contributed)
            {
                WriteBoundValue(bound, BoundMaterialOf(m_BoundMaterials, bound), sum);
                notifier.Wrote(bound);
            }
        }
    }
}

// Needs at least one bound curve and current masks. A set bit guarantees a curve, so the loops do
// without null tests.
void Animation::BlendOptimized()
{
    const int count = m_ActiveStateCount;
    float weights[kMaxActiveStates];
    AnimationState* const* states = m_ActiveStates;
    uint32_t weightsMask = m_BoundCurves[0].stateMask;
    CalculateWeights<true>(states, count, 0, weights, weightsMask);
    FieldWriteNotifier notifier;
    for (size_t k = 0; k < m_BoundCurves.size(); ++k)
    {
        const BoundCurve& bound = m_BoundCurves[k];
        const uint32_t mask = bound.stateMask;
        if (mask == 0)
            continue;
        // Weights are reused while neighbouring curves have the same mask: masks 3, 3, 1, 3 need
        // three calculations, not four.
        if (mask != weightsMask)
        {
            weightsMask = mask;
            CalculateWeights<true>(states, count, static_cast<int>(k), weights, mask);
        }
        if (bound.bindType == kBindRotation)
        {
            Quaternionf sum(0.0F, 0.0F, 0.0F, 0.0F);
            for (int j = 0; j < count; ++j)
            {
                if ((mask & (1u << j)) == 0)
                    continue;
                const Quaternionf q = static_cast<const RotationCurve*>(CurveOf(*states[j], k))
                                          ->EvaluateClamp(states[j]->GetWrappedTime());
                sum += (Dot(sum, q) < 0.0F ? -weights[j] : weights[j]) * q;
            }
            WriteBoundRotation(bound, sum);
        }
        else if (bound.bindType == kBindPosition || bound.bindType == kBindScale)
        {
            Vector3f sum(0.0F, 0.0F, 0.0F);
            for (int j = 0; j < count; ++j)
                if ((mask & (1u << j)) != 0)
                    sum += weights[j] * static_cast<const VectorCurve*>(CurveOf(*states[j], k))
                                            ->EvaluateClamp(states[j]->GetWrappedTime());
            WriteBoundVector(bound, sum);
        }
        else
        {
            float sum = 0.0F;
            for (int j = 0; j < count; ++j)
                if ((mask & (1u << j)) != 0)
                    sum += weights[j] * static_cast<const FloatCurve*>(CurveOf(*states[j], k))
                                            ->EvaluateClamp(states[j]->GetWrappedTime());
            WriteBoundValue(bound, BoundMaterialOf(m_BoundMaterials, bound), sum);
            notifier.Wrote(bound);
        }
    }
}

// Adds to each target the change of a curve since its first key, scaled by the state's weight. A
// position whose first key is 2 and which is now 5 adds 1.5 at weight 0.5. Only rotations,
// positions and scales take part; other values are left as the blend wrote them.
void Animation::BlendAdditive()
{
    TempBuffer<AnimationState*> additive(m_States.size());
    int count = 0;
    for (AnimationState* state : m_States)
        if (IsAdditiveState(*state))
            additive[count++] = state;
    if (count == 0)
        return;
    for (size_t k = 0; k < m_BoundCurves.size(); ++k)
    {
        const BoundCurve& bound = m_BoundCurves[k];
        bool contributed = false;
        if (bound.bindType == kBindRotation)
        {
            Quaternionf sum = *static_cast<const Quaternionf*>(bound.target);
            for (int i = 0; i < count; ++i)
            {
                const RotationCurve* curve =
                    static_cast<const RotationCurve*>(CurveOf(*additive[i], k));
                if (curve == nullptr)
                    continue;
                const float weight = std::clamp(additive[i]->GetWeight(), 0.0F, 1.0F);
                const Quaternionf delta = Inverse(curve->GetKey(0).value) *
                                          curve->EvaluateClamp(additive[i]->GetWrappedTime());
                // Rotations do not commute, so the order of m_States, higher layers first after a
                // sort, affects the result.
                sum = sum * Lerp(Quaternionf::identity, delta, weight);
                contributed = true;
            }
            if (contributed)
                WriteBoundRotation(bound, sum);
        }
        else if (bound.bindType == kBindPosition || bound.bindType == kBindScale)
        {
            Vector3f sum = *static_cast<const Vector3f*>(bound.target);
            for (int i = 0; i < count; ++i)
            {
                const VectorCurve* curve =
                    static_cast<const VectorCurve*>(CurveOf(*additive[i], k));
                if (curve == nullptr)
                    continue;
                const float weight = std::clamp(additive[i]->GetWeight(), 0.0F, 1.0F);
                sum += weight * (curve->EvaluateClamp(additive[i]->GetWrappedTime()) -
                                 curve->GetKey(0).value);
                contributed = true;
            }
            if (contributed)
                WriteBoundVector(bound, sum);
        }
    }
}

// Runs after all writes, so that receivers see the finished pose and each cached root is notified
// once per sample.
void Animation::SendTransformChangedToCachedTransform()
{
    const int mask = m_TransformChangeMask | (m_AnimatePhysics ? 0x10 : 0);
    for (Transform* root : m_CachedTransformRoots)
        root->SendTransformChanged(mask);
}
