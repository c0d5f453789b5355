/*
 * Holds a low-pass filter's cutoff, resonance and level curve, and sends the first two to its
 * audio unit in Update. CheckConsistency clamps the numbers and then makes sure the curve has a
 * key; Reset relies on it for that.
 */
#include "Runtime/Audio/AudioLowPassFilter.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"

IMPLEMENT_CLASS(AudioLowPassFilter)
IMPLEMENT_OBJECT_SERIALIZE(AudioLowPassFilter)

namespace
{
const float kDefaultLowPassCutoff = 5000.0F;
const float kDefaultLowpassResonanceQ = 1.0F;
const float kHighestCutoff = 22000.0F;
} // namespace

AudioLowPassFilter::AudioLowPassFilter(MemLabelId label, ObjectCreationMode mode)
    : AudioFilter(label, mode)
    , m_CutoffFrequency(kDefaultLowPassCutoff)
    , m_LowpassResonanceQ(kDefaultLowpassResonanceQ)
{
    m_DSPType = audiokit::kDSPTypeLowPass;
}

AudioLowPassFilter::~AudioLowPassFilter() = default;

void AudioLowPassFilter::Reset()
{
    Super::Reset();
    m_CutoffFrequency = kDefaultLowPassCutoff;
    m_LowpassResonanceQ = kDefaultLowpassResonanceQ;
    AnimationCurveTpl<float>::KeyframeContainer& keys = m_LowpassLevelCustomCurve.GetKeys();
    // Emptied so that CheckConsistency below makes a new key from the default cutoff; keys left
    // here would keep the old curve.
    m_LowpassLevelCustomCurve.RemoveKeys(keys.begin(), keys.end());
    CheckConsistency();
}

void AudioLowPassFilter::CheckConsistency()
{
    Super::CheckConsistency();
    m_CutoffFrequency = Clamped(m_CutoffFrequency, 10.0F, kHighestCutoff, kDefaultLowPassCutoff);
    m_LowpassResonanceQ = Clamped(m_LowpassResonanceQ, 1.0F, 10.0F, kDefaultLowpassResonanceQ);
    // Comes after the clamp, since the key's value is 1 - cutoff / 22000: a cutoff of 5000 gives
    // about 0.773, and 22000 gives 0.
    if (m_LowpassLevelCustomCurve.GetKeyCount() == 0)
        m_LowpassLevelCustomCurve.AddKey(
            AnimationCurveTpl<float>::Keyframe(0.0F, m_CutoffFrequency / -kHighestCutoff + 1.0F));
}

void AudioLowPassFilter::Update()
{
    SetParameter(0, m_CutoffFrequency);
    SetParameter(1, m_LowpassResonanceQ);
}
