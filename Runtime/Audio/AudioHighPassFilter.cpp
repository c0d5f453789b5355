/*
 * Holds the two settings of a high-pass filter and hands them to its audio unit. Construction and
 * Reset start from the same two defaults, CheckConsistency brings stored values back into range,
 * and Update sends the fields on as they stand, so a value given to a setter waits for the next
 * Update.
 */
#include "Runtime/Audio/AudioHighPassFilter.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"

IMPLEMENT_CLASS(AudioHighPassFilter)
IMPLEMENT_OBJECT_SERIALIZE(AudioHighPassFilter)

namespace
{
const float kDefaultCutoffFrequency = 5000.0F;
const float kDefaultHighpassResonanceQ = 1.0F;
} // namespace

AudioHighPassFilter::AudioHighPassFilter(MemLabelId label, ObjectCreationMode mode)
    : AudioFilter(label, mode)
    , m_CutoffFrequency(kDefaultCutoffFrequency)
    , m_HighpassResonanceQ(kDefaultHighpassResonanceQ)
{
    // The member is inherited, so the initializer list cannot name it.
    m_DSPType = audiokit::kDSPTypeHighPass;
}

AudioHighPassFilter::~AudioHighPassFilter() = default;

void AudioHighPassFilter::Reset()
{
    Super::Reset();
    m_CutoffFrequency = kDefaultCutoffFrequency;
    m_HighpassResonanceQ = kDefaultHighpassResonanceQ;
}

void AudioHighPassFilter::CheckConsistency()
{
    Super::CheckConsistency();
    m_CutoffFrequency = Clamped(m_CutoffFrequency, 10.0F, 22000.0F, kDefaultCutoffFrequency);
    m_HighpassResonanceQ = Clamped(m_HighpassResonanceQ, 1.0F, 10.0F, kDefaultHighpassResonanceQ);
}

void AudioHighPassFilter::Update()
{
    // The index selects the unit's parameter, so the two numbers must not be swapped.
    SetParameter(0, m_CutoffFrequency);
    SetParameter(1, m_HighpassResonanceQ);
}
