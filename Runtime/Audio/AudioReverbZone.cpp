#include "Runtime/Audio/AudioReverbZone.h"

// The component lands with its own issue; until then these do nothing.

AudioReverbZone::AudioReverbZone()
    : m_Node(this)
{
}

void AudioReverbZone::Update() {}

void AudioReverbZone::Cleanup() {}

void AudioReverbZone::Init() {}

std::vector<AudioReverbZone*> FindLoadedAudioReverbZones()
{
    return {};
}
