/*
 * Keeps the delay, decay and mix levels of an echo and sends them to a kit unit that the base
 * filter owns. The constructor and Reset use the same defaults, CheckConsistency brings stored
 * values into range, and Update passes them on as they are.
 */
#include "Runtime/Audio/AudioEchoFilter.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"

#include <algorithm>

IMPLEMENT_CLASS(AudioEchoFilter)
IMPLEMENT_OBJECT_SERIALIZE(AudioEchoFilter)

namespace
{
const uint32_t kDefaultEchoDelay = 500;
const uint32_t kShortestDelay = 10;
const uint32_t kLongestDelay = 5000;
const float kDefaultDecayRatio = 0.5F;
const float kDefaultWetMix = 1.0F;
const float kDefaultEchoDryMix = 1.0F;
} // namespace

AudioEchoFilter::AudioEchoFilter(MemLabelId label, ObjectCreationMode mode)
    : AudioFilter(label, mode)
    , m_Delay(kDefaultEchoDelay)
    , m_DecayRatio(kDefaultDecayRatio)
    , m_WetMix(kDefaultWetMix)
    , m_DryMix(kDefaultEchoDryMix)
{
    m_DSPType = audiokit::kDSPTypeEcho;
}

AudioEchoFilter::~AudioEchoFilter() = default;

void AudioEchoFilter::Reset()
{
    Super::Reset();
    m_Delay = kDefaultEchoDelay;
    m_DecayRatio = kDefaultDecayRatio;
    m_WetMix = kDefaultWetMix;
    m_DryMix = kDefaultEchoDryMix;
}

void AudioEchoFilter::CheckConsistency()
{
    Super::CheckConsistency();
    // An unsigned integer has no NaN, so a plain clamp is enough: 3 becomes 10 and 9000 becomes
    // 5000.
    m_Delay = std::clamp(m_Delay, kShortestDelay, kLongestDelay);
    m_DecayRatio = Clamped(m_DecayRatio, 0.0F, 1.0F, kDefaultDecayRatio);
    m_WetMix = Clamped(m_WetMix, 0.0F, 1.0F, kDefaultWetMix);
    m_DryMix = Clamped(m_DryMix, 0.0F, 1.0F, kDefaultEchoDryMix);
}

void AudioEchoFilter::Update()
{
    SetParameter(0, static_cast<float>(m_Delay));
    SetParameter(1, m_DecayRatio);
    // The index jumps from 1 to 3 on purpose, since parameter 2 is not one of the stored fields.
    SetParameter(3, m_DryMix);
    SetParameter(4, m_WetMix);
}
