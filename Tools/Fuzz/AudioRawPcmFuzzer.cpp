/*
 * Copies the fixed-size header off the input, turns it into creation parameters that stay within
 * the remaining bytes, and runs the resulting sound through lock, playback and release. The one
 * exception is a length and offset whose sum overflows 32 bits, which is passed on uncut because
 * the kit has to reject it. One system serves every input in the process, so a run must release
 * its sound and clear the mixed output before it ends.
 */
#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/AudioKitTestHooks.h"
#include "Tools/Fuzz/AudioRawPcmRecord.h"

#include <cmath>
#include <vector>

// One input is a creation record and the PCM bytes of a raw sound copied from memory, as a
// download or a script gives them. The kit must refuse a record that does not hold without
// reading past the bytes or allocating for it; a sound it makes is locked (both parts within the
// sound, every byte touched), played for one block on the manual output, whose frames must all
// be finite, and released.
namespace
{
void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

audiokit::System& KitSystem()
{
    static audiokit::System system;
    if (system.isNull())
    {
        // The output has to be chosen before the system is created, as it is the default that new
        // systems pick up.
        audiokit::testhooks::SetDefaultOutput(audiokit::kOutputManual);
        Check(audiokit::CreateSystem(&system) == audiokit::kResultOK);
        Check(system.init(8, 0, nullptr) == audiokit::kResultOK);
    }
    return system;
}

void LockAndTouch(audiokit::Sound sound, const AudioRawPcmRecord& record)
{
    unsigned int bytes = 0;
    Check(sound.getLength(&bytes, audiokit::kTimeUnitPCMBytes) == audiokit::kResultOK);
    void* first = nullptr;
    void* second = nullptr;
    unsigned int firstLength = 0;
    unsigned int secondLength = 0;
    const audiokit::Result locked = sound.lock(record.lockOffset, record.lockLength, &first,
                                               &second, &firstLength, &secondLength);
    if (locked != audiokit::kResultOK)
        return;
    Check(firstLength + secondLength <= bytes);
    // For a 1000-byte sound locked at 900 for 600 bytes, the first part may hold at most 100; the
    // rest can only come back as the second part.
    Check(record.lockOffset + firstLength <= bytes);
    unsigned char* parts[2] = {static_cast<unsigned char*>(first),
                               static_cast<unsigned char*>(second)};
    const unsigned int lengths[2] = {firstLength, secondLength};
    // Reading and writing each byte exposes a part that leaves its buffer. An empty part is never
    // dereferenced, so its pointer may be null.
    for (int part = 0; part < 2; ++part)
        for (unsigned int i = 0; i < lengths[part]; ++i)
            parts[part][i] = static_cast<unsigned char>(parts[part][i] ^ 0x5A);
    Check(sound.unlock(first, second, firstLength, secondLength) == audiokit::kResultOK);
}

void PlayOneBlock(audiokit::System system, audiokit::Sound sound, const AudioRawPcmRecord& record)
{
    audiokit::Channel channel;
    // Started paused so that pitch, pan and position are in place before the first frame is mixed.
    if (system.playSound(-1, sound, true, &channel) != audiokit::kResultOK)
        return;
    // A negative percentage gives a negative frequency: -150 becomes -66150.
    channel.setFrequency(44100.0F * record.pitchPercent / 100.0F);
    channel.setPan(record.pan / 64.0F);
    const audiokit::Vector3 position = {record.pan * 0.1F, 0.0F, 2.0F};
    channel.set3DAttributes(&position, nullptr);
    channel.setPaused(false);
    Check(audiokit::testhooks::MixManualOutput(system, 1024) == audiokit::kResultOK);
    std::vector<float> frames;
    Check(audiokit::testhooks::GetManualOutput(system, &frames) == audiokit::kResultOK);
    // 1024 stereo frames are 2048 interleaved floats.
    Check(frames.size() == 2048);
    for (float sample : frames)
        Check(std::isfinite(sample));
    Check(audiokit::testhooks::ClearManualOutput(system) == audiokit::kResultOK);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    // Also keeps the subtraction for the available bytes from wrapping below zero.
    if (size < sizeof(AudioRawPcmRecord))
        return 0;
    AudioRawPcmRecord record;
    std::memcpy(&record, bytes, sizeof(record));
    const uint8_t* pcm = bytes + sizeof(record);
    const uint32_t available = static_cast<uint32_t>(size - sizeof(record));

    audiokit::CreateSoundInfo info = {};
    info.size = sizeof(info);
    info.channels = record.channels;
    info.defaultFrequency = static_cast<int>(record.frequency);
    info.format = record.format;
    // Summed in 64 bits so the carry is kept: 0xFFFFFF80 + 0x100 is 0x100000080, which overflows.
    const bool overflows = static_cast<uint64_t>(record.offset) + record.length > 0xFFFFFFFFull;
    info.length =
        overflows ? record.length : (record.length < available ? record.length : available);
    // The length is cut first, so available - info.length cannot go negative. With 1000 bytes
    // available, length 600 and offset 700 become 600 and 400.
    info.fileOffset =
        overflows
            ? record.offset
            : (record.offset < available - info.length ? record.offset : available - info.length);
    unsigned int mode = audiokit::kModeMemory | audiokit::kModeRawPCM;
    mode |= (record.flags & kAudioRawPcmStream) != 0 ? audiokit::kModeStream : 0;
    mode |= (record.flags & kAudioRawPcm3D) != 0 ? audiokit::kMode3D : audiokit::kMode2D;
    mode |= (record.flags & kAudioRawPcmLoop) != 0 ? audiokit::kModeLoop : 0;

    audiokit::System& system = KitSystem();
    audiokit::Sound sound;
    const audiokit::Result created = system.createSound(pcm, mode, &info, &sound);
    if (overflows)
        Check(created == audiokit::kResultInvalidParameter);
    if (created != audiokit::kResultOK)
    {
        Check(sound.isNull());
        return 0;
    }
    if ((record.flags & kAudioRawPcmStream) == 0)
        LockAndTouch(sound, record);
    PlayOneBlock(system, sound, record);
    Check(sound.release() == audiokit::kResultOK);
    return 0;
}
