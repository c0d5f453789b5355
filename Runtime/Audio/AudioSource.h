#pragma once

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>
#include <vector>

// Seam of the audio source component (class 82): what the audio manager keeps of a source and
// calls on it. The component lands with its own issue; until then no source is loaded and the
// behaviour below does nothing.
class AudioSource
{
public:
    AudioSource();

    void FixedUpdate();
    void Update();
    bool IsPlaying() const;
    void Pause();
    void PauseOneShots();
    void ResumeOneShots();
    void Play(double delay);
    // Stops the source and gives up its channels and groups.
    void Cleanup();
    // Stops the source's playback (and its one-shots when asked).
    void Stop(bool stopOneShots);
    // Builds the groups and pushes the settings again after the kit restarted.
    void AwakeFromLoad(int mode);

    // The source that plays the channel (its main channel or a one-shot); null when none does.
    static AudioSource* GetAudioSourceFromChannel(audiokit::Channel channel);

    // The kit's attenuation of a channel that rolls off through the engine.
    static float rolloffCallback(audiokit::Channel channel, float distance);

    // In the manager's playing or paused list.
    ListNode<AudioSource> m_Node;
    // In the manager's list of sources waiting for their start.
    ListNode<AudioSource> m_ScheduledNode;
    uint64_t m_ScheduledDelay = 0;
    audiokit::Channel m_ScheduledChannel;
    audiokit::Channel m_Channel;
    bool m_Paused = false;
};

// Every loaded source, in the object model's order.
std::vector<AudioSource*> FindLoadedAudioSources();
