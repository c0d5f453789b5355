#include "Runtime/Audio/AudioManager.h"

// No audio manager is made before the audio lands, so these members are never reached.

void AudioManager::FixedUpdate() {}

void AudioManager::Update() {}

void AudioManager::SetPause(bool) {}

AudioManager* GetAudioManagerPtr()
{
    return nullptr;
}
