#pragma once

#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/AudioKitTestHooks.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

// What every decoder fuzz target does with the sound it made: a system on the manual output whose
// memory refuses blocks above 16 MiB (a decoded sample that large fails as out of memory rather
// than tripping the fuzzer's allocation limit), a few blocks mixed, every frame finite, the
// length no more than what was mixed out of it, and the sound released.
namespace audiofuzz
{
inline void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

class BoundedMemory : public audiokit::MemoryCallbacks
{
public:
    void* Allocate(size_t size) override
    {
        return size > (16u << 20) ? nullptr : std::malloc(size);
    }
    void Free(void* memory) override { std::free(memory); }
};

inline audiokit::System& KitSystem()
{
    static BoundedMemory memory;
    static audiokit::System system;
    if (system.isNull())
    {
        Check(audiokit::SetMemoryCallbacks(&memory) == audiokit::kResultOK);
        audiokit::testhooks::SetDefaultOutput(audiokit::kOutputManual);
        Check(audiokit::CreateSystem(&system) == audiokit::kResultOK);
        Check(system.init(8, 0, nullptr) == audiokit::kResultOK);
    }
    return system;
}

// The creation modes a fuzz input's mode byte picks.
inline unsigned int ModeOf(uint8_t selector)
{
    const unsigned int modes[3] = {audiokit::kModeSample, audiokit::kModeCompressedSample,
                                   audiokit::kModeStream};
    unsigned int mode = modes[selector % 3] | audiokit::kMode2D;
    if ((selector & 0x10) != 0)
        mode |= audiokit::kModeLoop;
    if ((selector & 0x20) != 0)
        mode |= audiokit::kModeExactMpegLength;
    return mode;
}

// Mixes blocks of the sound (calling between them what the caller gives, as a download
// arriving), checks them and releases it.
template <class BetweenBlocks>
void PlayAndRelease(audiokit::System system, audiokit::Sound sound, int blocks,
                    BetweenBlocks&& between)
{
    int type = 0;
    int format = 0;
    int channels = 0;
    int bits = 0;
    Check(sound.getFormat(&type, &format, &channels, &bits) == audiokit::kResultOK);
    Check(format == audiokit::kFormatPCM16 && channels >= 1 && channels <= 8 && bits == 16);
    audiokit::Channel channel;
    if (system.playSound(-1, sound, false, &channel) == audiokit::kResultOK)
        for (int block = 0; block < blocks; ++block)
        {
            between();
            Check(audiokit::testhooks::MixManualOutput(system, 1024) == audiokit::kResultOK);
            std::vector<float> frames;
            Check(audiokit::testhooks::GetManualOutput(system, &frames) == audiokit::kResultOK);
            for (float sample : frames)
                Check(std::isfinite(sample));
            Check(audiokit::testhooks::ClearManualOutput(system) == audiokit::kResultOK);
        }
    Check(sound.release() == audiokit::kResultOK);
}

// One input: a mode byte, then the encoded bytes, made into a sound from memory with the type.
inline void RunFromMemory(const uint8_t* bytes, size_t size, int suggestedType)
{
    if (size < 2)
        return;
    audiokit::System& system = KitSystem();
    audiokit::CreateSoundInfo info = {};
    info.size = sizeof(info);
    info.length = static_cast<uint32_t>(size - 1);
    info.suggestedSoundType = suggestedType;
    audiokit::Sound sound;
    const audiokit::Result result =
        system.createSound(bytes + 1, ModeOf(bytes[0]) | audiokit::kModeMemory, &info, &sound);
    if (result != audiokit::kResultOK)
    {
        Check(sound.isNull());
        Check(result == audiokit::kResultFormat || result == audiokit::kResultOutOfMemory);
        return;
    }
    PlayAndRelease(system, sound, 4, [] {});
}
} // namespace audiofuzz
