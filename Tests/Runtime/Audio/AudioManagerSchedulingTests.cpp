/*
 * Checks how the manager starts scheduled sources and keeps its lists. Schedule gives a source a
 * paused channel and passes it to ScheduleSource, which puts it in the waiting list. The next
 * Update reads the DSP clock once under the kit's lock, sets the start times from it, unpauses the
 * channels and moves the sources to the playing list. Tests change the clock or a pause flag
 * between these two steps, then look at the channels and at the sources' list nodes.
 */
#include "Tests/Runtime/Audio/AudioManagerFixture.h"

#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioSource.h"

namespace
{
// Sources (on no game object) whose channels play a short silent sample, paused, as a source's Play
// leaves them.
class AudioManagerSchedulingTest : public AudioManagerFixture
{
protected:
    void SetUp() override
    {
        AudioManagerFixture::SetUp();
        WakeManager();
        audiokit::CreateSoundInfo info{};
        info.size = sizeof(info);
        // One second of mono sound: 44100 frames of 2 bytes each.
        info.length = 44100 * 2;
        info.channels = 1;
        info.defaultFrequency = 44100;
        info.format = audiokit::kFormatPCM16;
        ASSERT_EQ(audiokit::kResultOK,
                  manager->GetKitSystem().createSound(
                      nullptr, audiokit::kModeUserData | audiokit::kMode2D | audiokit::kModeLoop,
                      &info, &sound));
    }
    void TearDown() override
    {
        // The sources and listeners are destroyed while the manager, whose lists may still hold
        // them, exists. The base class destroys the manager afterwards.
        for (Object* object : m_Objects)
            DestroySingleObject(object);
        m_Objects.clear();
        AudioManagerFixture::TearDown();
    }
    template <class T>
    T& NewObject()
    {
        T* object = static_cast<T*>(
            Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObject, kCreateOnMainThread));
        m_Objects.push_back(object);
        return *object;
    }
    AudioSource& NewSource() { return NewObject<AudioSource>(); }
    AudioListener& NewListener() { return NewObject<AudioListener>(); }
    void Schedule(AudioSource& source, uint64_t delay)
    {
        // The channel is taken paused, so nothing can be heard before Update has given it a start
        // time.
        source.m_Channel = manager->GetFreeKitChannel(sound, true);
        ASSERT_FALSE(source.m_Channel.isNull());
        manager->ScheduleSource(&source, delay, source.m_Channel);
        // Update looks at this flag when it moves the source on: false lets the channel run, true
        // leaves it paused in the playing list.
        source.m_Paused = false;
    }
    static uint64_t StartOf(const AudioSource& source)
    {
        unsigned int high = 0;
        unsigned int low = 0;
        source.m_Channel.getDelay(audiokit::kDelayStartAtClock, &high, &low);
        // The kit splits the 64-bit clock into two words; a high word of 8 and a low word of 256
        // give 8 * 2^32 + 256.
        return (static_cast<uint64_t>(high) << 32) | low;
    }
    static bool IsPaused(const AudioSource& source)
    {
        bool paused = false;
        source.m_Channel.getPaused(&paused);
        return paused;
    }

    audiokit::Sound sound;
    std::vector<Object*> m_Objects;
};

TEST_F(AudioManagerSchedulingTest, SourcesOfOneFrameStartFromOneClockValue)
{
    AudioSource& now = NewSource();
    AudioSource& later = NewSource();
    manager->AddAudioSource(&now);
    Schedule(now, 0);
    Schedule(later, 44100);
    EXPECT_FALSE(now.m_Node.IsInList()) << "scheduling takes it out of the playing list";
    // The clock is set after the scheduling, so a start of 1000 + 44100 = 45100 proves that the
    // delay counts from the clock Update reads and not from the moment of the call.
    ASSERT_EQ(audiokit::kResultOK,
              audiokit::testhooks::SetDSPClock(manager->GetKitSystem(), 0, 1000));
    audiokit::testhooks::StartCallRecord();
    manager->Update();
    const std::vector<std::string> names = RecordedNames();
    // Six entries are read by index below, and Update may make further calls after them, so only a
    // minimum is required.
    ASSERT_GE(names.size(), 6u);
    // One lock spans the clock read and both starts, so the two sources measure from the same
    // instant. setDelay has to come before setPaused for the later source, or it would sound at
    // once.
    EXPECT_EQ("System::lockDSP", names[0]);
    EXPECT_EQ("System::getDSPClock", names[1]);
    EXPECT_EQ("Channel::setPaused", names[2]) << "a delay of 0 sets no start";
    EXPECT_EQ("Channel::setDelay", names[3]);
    EXPECT_EQ("Channel::setPaused", names[4]);
    EXPECT_EQ("System::unlockDSP", names[5]);
    EXPECT_EQ(1000u + 44100u, StartOf(later));
    EXPECT_FALSE(IsPaused(now));
    EXPECT_FALSE(IsPaused(later));
    EXPECT_TRUE(now.m_Node.IsInList());
    EXPECT_TRUE(later.m_Node.IsInList());
    EXPECT_FALSE(now.m_ScheduledNode.IsInList());
    EXPECT_FALSE(later.m_ScheduledNode.IsInList());

    audiokit::testhooks::StartCallRecord();
    manager->Update();
    EXPECT_FALSE(WasCalled("System::lockDSP")) << "nothing waits any more";
}

TEST_F(AudioManagerSchedulingTest, StartCarriesIntoTheHighWord)
{
    AudioSource& source = NewSource();
    Schedule(source, 512);
    // The low word stands 256 below its limit. Adding 512 passes the limit by 256, so the high
    // word goes from 7 to 8 and 256 remains in the low word.
    ASSERT_EQ(audiokit::kResultOK,
              audiokit::testhooks::SetDSPClock(manager->GetKitSystem(), 7, 0xFFFFFF00u));
    manager->Update();
    EXPECT_EQ((uint64_t{8} << 32) | 256u, StartOf(source));
}

TEST_F(AudioManagerSchedulingTest, ASourcePausedWhileWaitingJoinsThePlayingListPaused)
{
    AudioSource& source = NewSource();
    Schedule(source, 100);
    Schedule(source, 200);
    // Set after the scheduling, as when a source is paused while it waits. It must still leave the
    // waiting list, only without being unpaused.
    source.m_Paused = true;
    manager->Update();
    EXPECT_TRUE(IsPaused(source));
    EXPECT_TRUE(source.m_Node.IsInList());
    EXPECT_EQ(200u, StartOf(source)) << "the second scheduling replaced the first delay";
}

TEST_F(AudioManagerSchedulingTest, TheApplicationPauseHoldsWaitingSources)
{
    AudioSource& source = NewSource();
    Schedule(source, 0);
    // This pause belongs to the whole player, not to the source. The source keeps its place in the
    // waiting list, and the first Update after the pause ends starts it.
    manager->SetPause(true);
    manager->Update();
    EXPECT_TRUE(IsPaused(source)) << "no source starts while the player is paused";
    EXPECT_TRUE(source.m_ScheduledNode.IsInList());
    manager->SetPause(false);
    manager->Update();
    EXPECT_FALSE(IsPaused(source));
    EXPECT_TRUE(source.m_Node.IsInList());
}

TEST_F(AudioManagerSchedulingTest, RemovingASourceTakesItOutOfEveryList)
{
    AudioSource& source = NewSource();
    manager->AddAudioSource(&source);
    Schedule(source, 0);
    // Scheduling has already moved the source from the playing list to the waiting one, so removal
    // has to look beyond the playing list.
    manager->RemoveAudioSource(&source);
    EXPECT_FALSE(source.m_Node.IsInList());
    EXPECT_FALSE(source.m_ScheduledNode.IsInList());
    manager->Update();
    EXPECT_TRUE(IsPaused(source)) << "a removed source never starts";
}

TEST_F(AudioManagerSchedulingTest, ChannelsComeFromTheKitOrNotAtAll)
{
    const audiokit::Channel paused = manager->GetFreeKitChannel(sound, true);
    ASSERT_FALSE(paused.isNull());
    bool isPaused = false;
    paused.getPaused(&isPaused);
    EXPECT_TRUE(isPaused);
    // When the kit refuses to play, the caller gets a null channel and has to test for it.
    audiokit::testhooks::InjectFault("System::playSound", audiokit::kResultNoFreeChannel);
    EXPECT_TRUE(manager->GetFreeKitChannel(sound, false).isNull());
}

TEST_F(AudioManagerSchedulingTest, MembershipListsKeepTheirOrder)
{
    AudioListener& first = NewListener();
    AudioListener& second = NewListener();
    EXPECT_EQ(nullptr, manager->GetAudioListener());
    manager->AddAudioListener(&first);
    manager->AddAudioListener(&second);
    // The listener added last is the one answered; taking it out brings back the one before.
    EXPECT_EQ(&second, manager->GetAudioListener());
    manager->RemoveAudioListener(&second);
    EXPECT_EQ(&first, manager->GetAudioListener());
    // The second listener is no longer in the list, so removing it again must change nothing.
    manager->RemoveAudioListener(&second);
    EXPECT_EQ(&first, manager->GetAudioListener());
}
} // namespace
