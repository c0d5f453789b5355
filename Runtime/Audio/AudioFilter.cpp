/*
 * Manages the life of one kit effect unit for the filter components derived from it. Derived
 * constructors set m_DSPType, Init creates a unit of that type on demand, and enabling or
 * disabling the component switches its bypass. Setting parameters without a unit does nothing, so
 * Update may run at any time.
 */
#include "Runtime/Audio/AudioFilter.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_ABSTRACT_CLASS(AudioFilter)
IMPLEMENT_OBJECT_SERIALIZE(AudioFilter)

AudioFilter::AudioFilter(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
    , m_DSPType(0)
{
}

AudioFilter::~AudioFilter()
{
    Cleanup();
}

void AudioFilter::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    Update();
}

void AudioFilter::Init()
{
    if (!m_DSP.isNull())
        return;
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return;
    audiokit::DSP made;
    if (manager->GetKitSystem().createDSPByType(m_DSPType, &made) != audiokit::kResultOK)
        return;
    // Stored only after success, so a failed attempt leaves m_DSP null and the next call tries
    // again.
    m_DSP = made;
    m_DSP.setBypass(!GetEnabled());
}

audiokit::DSP AudioFilter::GetDSP()
{
    if (m_DSP.isNull())
        Init();
    return m_DSP;
}

void AudioFilter::Cleanup()
{
    if (m_DSP.isNull())
        return;
    m_DSP.release();
    // Clearing the handle makes a second Cleanup harmless and lets Init create a new unit.
    m_DSP = {};
}

void AudioFilter::AddToManager()
{
    if (m_DSP.isNull())
        Init();
    // Settings are sent before the bypass is lifted, so the unit is not heard with outdated
    // values.
    Update();
    if (!m_DSP.isNull())
        m_DSP.setBypass(false);
}

void AudioFilter::RemoveFromManager()
{
    if (!m_DSP.isNull())
        m_DSP.setBypass(true);
}

void AudioFilter::SetParameter(int index, float value) const
{
    if (!m_DSP.isNull())
        m_DSP.setParameter(index, value);
}

float AudioFilter::Clamped(float value, float minimum, float maximum, float fallback)
{
    if (!std::isfinite(value))
        return fallback;
    return std::clamp(value, minimum, maximum);
}
