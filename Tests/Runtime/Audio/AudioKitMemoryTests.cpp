/*
 * Checks the hook through which the audio kit takes its memory from the engine's audio label. The
 * fixture installs an AudioKitMemory before each test and takes it away afterwards. One test
 * follows a system, a sound and a mix and compares the label's byte count along the way; the other
 * calls the hook directly and looks at the addresses it returns. The hook can be changed only
 * while no block from it is alive, so a test must release its kit objects before it ends.
 */
#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/AudioKitTestHooks.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Audio/AudioKitMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
size_t AudioBytes()
{
    return GetMemoryManager().GetAllocator(kMemAudio)->GetAllocatedMemorySize();
}

// Installs the engine's hook for one test and takes it away again.
class AudioKitMemoryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        audiokit::testhooks::SetDefaultOutput(audiokit::kOutputManual);
        ASSERT_EQ(audiokit::SetMemoryCallbacks(&memory_), audiokit::kResultOK);
    }
    void TearDown() override
    {
        EXPECT_EQ(audiokit::SetMemoryCallbacks(nullptr), audiokit::kResultOK);
    }

    AudioKitMemory memory_;
};
} // namespace

TEST_F(AudioKitMemoryTest, TheKitsSystemAndSamplesLiveUnderTheAudioLabelUntilReleased)
{
    const size_t before = AudioBytes();
    audiokit::System system;
    ASSERT_EQ(audiokit::CreateSystem(&system), audiokit::kResultOK);
    ASSERT_EQ(system.init(16, 0, nullptr), audiokit::kResultOK);
    const size_t withSystem = AudioBytes();
    EXPECT_GT(withSystem, before);

    std::vector<int16_t> samples(20000, 1000);
    audiokit::CreateSoundInfo info = {};
    info.size = sizeof(info);
    // The length counts bytes: 20000 samples of 2 bytes make 40000, the least growth expected of
    // the label once the sound exists.
    info.length = static_cast<unsigned int>(samples.size() * sizeof(int16_t));
    info.channels = 1;
    info.defaultFrequency = 44100;
    info.format = audiokit::kFormatPCM16;
    audiokit::Sound sound;
    ASSERT_EQ(system.createSound(samples.data(), audiokit::kModeMemory | audiokit::kModeRawPCM,
                                 &info, &sound),
              audiokit::kResultOK);
    EXPECT_GE(AudioBytes(), withSystem + info.length);
    audiokit::Channel channel;
    ASSERT_EQ(system.playSound(-1, sound, false, &channel), audiokit::kResultOK);
    ASSERT_EQ(audiokit::testhooks::MixManualOutput(system, 2048), audiokit::kResultOK);

    // Blocks from the engine must go back to it: the hook cannot change while any is alive.
    EXPECT_EQ(audiokit::SetMemoryCallbacks(nullptr), audiokit::kResultInUse);
    EXPECT_EQ(sound.release(), audiokit::kResultOK);
    EXPECT_EQ(system.release(), audiokit::kResultOK);
    EXPECT_EQ(AudioBytes(), before);
}

TEST_F(AudioKitMemoryTest, BlocksAreAlignedForAnyOfTheKitsValues)
{
    std::vector<void*> blocks;
    // Sizes such as 1, 3 and 24 are no multiple of 16, so the alignment cannot come from the size
    // alone.
    for (size_t size : {1, 3, 16, 24, 4096, 100000})
    {
        void* block = memory_.Allocate(size);
        ASSERT_NE(block, nullptr) << size;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u) << size;
        // Blocks are kept until the loop ends, so no size is handed an address that was just
        // freed.
        blocks.push_back(block);
    }
    for (void* block : blocks)
        memory_.Free(block);
}
