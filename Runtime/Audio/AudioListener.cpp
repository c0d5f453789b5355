#include "Runtime/Audio/AudioListener.h"

// The component lands with its own issue; until then these do nothing.

AudioListener::AudioListener()
    : m_Node(this)
{
}

void AudioListener::FixedUpdate() {}

void AudioListener::Update() {}

void AudioListener::Cleanup() {}

void AudioListener::ApplyFilters() {}

std::vector<AudioListener*> FindLoadedAudioListeners()
{
    return {};
}
