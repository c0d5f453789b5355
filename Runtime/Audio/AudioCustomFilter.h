#pragma once

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Mono/MonoIncludes.h"

#include <atomic>

class AudioSource;
class MonoBehaviour;

// The kit effect of a script that processes sound itself: each block the mixer pulls through it
// is copied into the shared script filter array, handed to the script's OnAudioFilterRead with its
// channel count on the mixer thread, and what the script leaves in the array is the block's
// output. Owned by its script component; not an engine object. Made, bypassed and released on the
// main thread; only the read callback runs on the mixer thread.
class AudioCustomFilter
{
public:
    explicit AudioCustomFilter(MonoBehaviour* behaviour);
    virtual ~AudioCustomFilter();
    AudioCustomFilter(const AudioCustomFilter&) = delete;
    AudioCustomFilter& operator=(const AudioCustomFilter&) = delete;

    // Makes the effect when there is none (bypassed) and captures the current domain.
    void Init();
    audiokit::DSP GetDSP() const { return m_DSP; }
    audiokit::DSP GetOrCreateDSP();
    // Stops the source that plays the effect as its sound and releases the effect.
    void Cleanup();

    // The mixer thread reads this flag, not the component's, which only the main thread may.
    void SetScriptEnabled(bool enabled) { m_ScriptEnabled.store(enabled); }
    AudioSource* GetPlayingSource() const { return m_PlayingSource; }
    void SetPlayingSource(AudioSource* source) { m_PlayingSource = source; }

    static audiokit::Result readCallback(audiokit::DSPState* state, float* inBuffer,
                                         float* outBuffer, unsigned int length, int inChannels,
                                         int outChannels);

private:
    void Read(const float* inBuffer, float* outBuffer, unsigned int length, int inChannels);

    MonoDomain* m_ScriptDomain;
    audiokit::DSP m_DSP;
    MonoBehaviour* m_Behaviour;
    AudioSource* m_PlayingSource;
    std::atomic<bool> m_ScriptEnabled;
};
