#pragma once

#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/AudioKitTestHooks.h"

#include <cstdint>
#include <vector>

// A system started on the manual output (44,100 Hz, the given speaker mode and block length),
// closed and released with the fixture.
class ManualKit
{
public:
    explicit ManualKit(int speakerMode = audiokit::kSpeakerModeStereo,
                       unsigned int blockLength = 1024);
    ~ManualKit();
    ManualKit(const ManualKit&) = delete;
    ManualKit& operator=(const ManualKit&) = delete;

    // Mixes that many frames and answers everything mixed since the last call.
    std::vector<float> Mix(unsigned int frames);
    uint64_t Clock() const;
    audiokit::ChannelGroup Master() const;

    // A sample of raw PCM16 frames copied from memory.
    audiokit::Sound PCM16(const std::vector<int16_t>& samples, int channels = 1,
                          int frequency = 44100, unsigned int mode = audiokit::kMode2D);
    audiokit::Channel Play(audiokit::Sound sound, bool paused = false);

    audiokit::System system;
};

audiokit::CreateSoundInfo PCMInfo(int channels, int frequency, int format, uint32_t length);
std::vector<int16_t> Sine(double frequency, double amplitude, int frames, int rate = 44100);
// A constant level, so that the first audible frame is plain to see.
std::vector<int16_t> Level(int16_t value, int frames);
// The index of the first frame of an interleaved buffer whose first channel is not silent; -1
// when there is none.
int FirstAudibleFrame(const std::vector<float>& frames, int channels);
// The gains of a mono sound panned p in stereo.
void StereoPanGains(float pan, float* left, float* right);

// Counts the blocks the kit takes from it.
class CountingMemory : public audiokit::MemoryCallbacks
{
public:
    void* Allocate(size_t size) override;
    void Free(void* memory) override;

    long live = 0;
    long allocations = 0;
};
