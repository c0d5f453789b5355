#include "Runtime/Audio/AudioManager.h"

#include "Runtime/Audio/AudioSource.h"

// Channels and the sample-exact starts of delayed sources.

audiokit::Channel AudioManager::GetFreeKitChannel(audiokit::Sound sound, bool paused)
{
    audiokit::Channel channel;
    if (m_KitSystem.isNull())
        return channel;
    if (m_KitSystem.playSound(-1, sound, paused, &channel) != audiokit::kResultOK)
        return {};
    return channel;
}

void AudioManager::ScheduleSource(AudioSource* source, uint64_t delay, audiokit::Channel channel)
{
    source->m_Node.RemoveFromList();
    source->m_ScheduledDelay = delay;
    source->m_ScheduledChannel = channel;
    m_ScheduledSources.push_back(source->m_ScheduledNode);
}

void AudioManager::ProcessScheduledSources()
{
    // A source that waits through the application pause starts once the pause ends, not while
    // the player is paused.
    if (m_KitSystem.isNull() || m_IsPaused || m_ScheduledSources.empty())
        return;
    // Every start of the frame is measured from one clock value: the mixer holds still meanwhile.
    m_KitSystem.lockDSP();
    unsigned int high = 0;
    unsigned int low = 0;
    m_KitSystem.getDSPClock(&high, &low);
    const uint64_t clock = (static_cast<uint64_t>(high) << 32) | low;
    for (ListNode<AudioSource>& node : m_ScheduledSources)
    {
        AudioSource& source = *node.GetData();
        if (source.m_ScheduledDelay != 0)
        {
            const uint64_t start = clock + source.m_ScheduledDelay;
            source.m_Channel.setDelay(audiokit::kDelayStartAtClock,
                                      static_cast<unsigned int>(start >> 32),
                                      static_cast<unsigned int>(start));
        }
        source.m_Channel.setPaused(source.m_Paused);
        m_Sources.push_back(source.m_Node);
    }
    m_KitSystem.unlockDSP();
    m_ScheduledSources.clear();
}
