#include "Runtime/Audio/AudioClip.h"

int AudioClip::GetFormatFromExtension(const std::string&)
{
    return 0;
}

void AudioClip::Cleanup() {}

void AudioClip::Reload() {}

void AudioClip::InitWSound(audiokit::Sound) {}

audiokit::Result AudioClip::WWWOpen(const char*, int, unsigned int*, void**, void**)
{
    return audiokit::kResultNotReady;
}

audiokit::Result AudioClip::WWWClose(void*, void*)
{
    return audiokit::kResultNotReady;
}

audiokit::Result AudioClip::WWWRead(void*, void*, unsigned int, unsigned int*, void*)
{
    return audiokit::kResultNotReady;
}

audiokit::Result AudioClip::WWWSeek(void*, unsigned int, void*)
{
    return audiokit::kResultNotReady;
}

audiokit::Result AudioClip::pcmread(audiokit::Sound, void*, unsigned int)
{
    return audiokit::kResultNotReady;
}

std::vector<AudioClip*> FindLoadedAudioClips()
{
    return {};
}

MonoObject* CreateAudioClipFromDownload(WWW&, bool, bool, int, bool)
{
    return nullptr;
}

MonoObject* CreateAudioClipFromData(const std::string&, const unsigned char*, int, int)
{
    return nullptr;
}
