/*
 * Keeps eight chorus settings and passes them by index to the filter's sound unit. The constructor
 * and Reset start from the same constants, and CheckConsistency hands those constants to the clamp
 * as its last argument. Setters only store a value, so a change reaches the unit when Update next
 * runs.
 */
#include "Runtime/Audio/AudioChorusFilter.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"

IMPLEMENT_CLASS(AudioChorusFilter)
IMPLEMENT_OBJECT_SERIALIZE(AudioChorusFilter)

namespace
{
const float kDefaultDryMix = 0.5F;
const float kDefaultWetMix1 = 0.5F;
const float kDefaultWetMix2 = 0.5F;
const float kDefaultWetMix3 = 0.5F;
const float kDefaultDelay = 40.0F;
const float kDefaultRate = 0.8F;
const float kDefaultDepth = 0.03F;
const float kDefaultFeedBack = 0.0F;
} // namespace

AudioChorusFilter::AudioChorusFilter(MemLabelId label, ObjectCreationMode mode)
    : AudioFilter(label, mode)
    , m_DryMix(kDefaultDryMix)
    , m_WetMix1(kDefaultWetMix1)
    , m_WetMix2(kDefaultWetMix2)
    , m_WetMix3(kDefaultWetMix3)
    , m_Delay(kDefaultDelay)
    , m_Rate(kDefaultRate)
    , m_Depth(kDefaultDepth)
    , m_FeedBack(kDefaultFeedBack)
{
    // Assigned in the body because the member is inherited and cannot appear in this class's
    // initialiser list.
    m_DSPType = audiokit::kDSPTypeChorus;
}

AudioChorusFilter::~AudioChorusFilter() = default;

void AudioChorusFilter::Reset()
{
    Super::Reset();
    m_DryMix = kDefaultDryMix;
    m_WetMix1 = kDefaultWetMix1;
    m_WetMix2 = kDefaultWetMix2;
    m_WetMix3 = kDefaultWetMix3;
    m_Delay = kDefaultDelay;
    m_Rate = kDefaultRate;
    m_Depth = kDefaultDepth;
    m_FeedBack = kDefaultFeedBack;
}

void AudioChorusFilter::CheckConsistency()
{
    Super::CheckConsistency();
    m_DryMix = Clamped(m_DryMix, 0.0F, 1.0F, kDefaultDryMix);
    m_WetMix1 = Clamped(m_WetMix1, 0.0F, 1.0F, kDefaultWetMix1);
    m_WetMix2 = Clamped(m_WetMix2, 0.0F, 1.0F, kDefaultWetMix2);
    m_WetMix3 = Clamped(m_WetMix3, 0.0F, 1.0F, kDefaultWetMix3);
    // The lower bound is 0.1 rather than 0, so this is the one setting for which a stored 0 is out
    // of range.
    m_Delay = Clamped(m_Delay, 0.1F, 100.0F, kDefaultDelay);
    m_Rate = Clamped(m_Rate, 0.0F, 20.0F, kDefaultRate);
    m_Depth = Clamped(m_Depth, 0.0F, 1.0F, kDefaultDepth);
    m_FeedBack = Clamped(m_FeedBack, 0.0F, 1.0F, kDefaultFeedBack);
}

void AudioChorusFilter::Update()
{
    // Each index must stay paired with its field: swapping 4 and 5, for example, would send the
    // delay as the rate.
    SetParameter(0, m_DryMix);
    SetParameter(1, m_WetMix1);
    SetParameter(2, m_WetMix2);
    SetParameter(3, m_WetMix3);
    SetParameter(4, m_Delay);
    SetParameter(5, m_Rate);
    SetParameter(6, m_Depth);
    SetParameter(7, m_FeedBack);
}
