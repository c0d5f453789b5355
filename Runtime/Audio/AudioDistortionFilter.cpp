/*
 * Keeps one distortion level and sends it to a kit unit of the distortion type through the base
 * filter, which creates and releases the unit.
 */
#include "Runtime/Audio/AudioDistortionFilter.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"

IMPLEMENT_CLASS(AudioDistortionFilter)
IMPLEMENT_OBJECT_SERIALIZE(AudioDistortionFilter)

namespace
{
const float kDefaultDistortionLevel = 0.5F;
} // namespace

AudioDistortionFilter::AudioDistortionFilter(MemLabelId label, ObjectCreationMode mode)
    : AudioFilter(label, mode)
    , m_DistortionLevel(kDefaultDistortionLevel)
{
    m_DSPType = audiokit::kDSPTypeDistortion;
}

AudioDistortionFilter::~AudioDistortionFilter() = default;

void AudioDistortionFilter::Reset()
{
    Super::Reset();
    m_DistortionLevel = kDefaultDistortionLevel;
}

void AudioDistortionFilter::CheckConsistency()
{
    Super::CheckConsistency();
    // A level of 1.7 becomes 1.0, while NaN or an infinity falls back to 0.5.
    m_DistortionLevel = Clamped(m_DistortionLevel, 0.0F, 1.0F, kDefaultDistortionLevel);
}

void AudioDistortionFilter::Update()
{
    SetParameter(0, m_DistortionLevel);
}
