#include "Runtime/Audio/AudioSource.h"

// The component lands with its own issue; until then these do nothing.

AudioSource::AudioSource()
    : m_Node(this)
    , m_ScheduledNode(this)
{
}

void AudioSource::FixedUpdate() {}

void AudioSource::Update() {}

bool AudioSource::IsPlaying() const
{
    return false;
}

void AudioSource::Pause() {}

void AudioSource::PauseOneShots() {}

void AudioSource::ResumeOneShots() {}

void AudioSource::Play(double) {}

void AudioSource::Cleanup() {}

void AudioSource::Stop(bool) {}

AudioSource* AudioSource::GetAudioSourceFromChannel(audiokit::Channel)
{
    return nullptr;
}

void AudioSource::AwakeFromLoad(int) {}

float AudioSource::rolloffCallback(audiokit::Channel, float)
{
    return 1.0F;
}

std::vector<AudioSource*> FindLoadedAudioSources()
{
    return {};
}
