#include "Platform/AudioKit/AudioKitTestHooks.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Tools/Fuzz/FuzzInputBlocks.h"
#include "Tools/Fuzz/FuzzObjectModel.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

// One input is one stored audio clip record, as a bundle, a resource file or a download gives
// it, followed by any bytes; the whole input is also the record's streaming resource file, so a
// streamed record's slice may point anywhere into it. The clip is read through its own read
// transfer and loaded on the kit's manual output; a clip that gets a sound is played for a few
// blocks, whose frames must all be finite, and its samples are read, written and read again. A
// record the kit cannot use must leave the clip without a sound: nothing may read outside a
// buffer or allocate for what the record claims. The clip and conversion code is built here,
// instrumented; the rest of the engine (the kit included) comes from the player's build.

namespace
{
const size_t kBlockSize = 256;
const uint32_t kMostFramesRead = 4096;

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

AudioManager& StartAudio()
{
    static AudioManager* manager = []
    {
        audiokit::testhooks::SetDefaultOutput(audiokit::kOutputManual);
        audiokit::testhooks::SetFakeDrivers({{"Speakers", audiokit::kSpeakerModeStereo, 44100}});
        AudioManager* made = static_cast<AudioManager*>(
            Object::Produce(ClassID(AudioManager), 0, kMemBaseObject, kCreateOnMainThread));
        made->AwakeFromLoad(kDefaultAwakeFromLoad);
        SetManagerPtrInContext(ManagerContext::kAudioManager, made);
        return made;
    }();
    return *manager;
}

const std::string& ResourcePath()
{
    static const std::string path =
        "/tmp/vektu-audio-clip-fuzz-" + std::to_string(getpid()) + ".resS";
    return path;
}

void WriteResource(const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(ResourcePath().c_str(), "wb");
    if (file == nullptr)
        return;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
}

AudioClip* ReadClip(FuzzInputBlocks& blocks, size_t size)
{
    AudioClip* clip = static_cast<AudioClip*>(
        Object::Produce(ClassID(AudioClip), 0, kMemBaseObject, kCreateOnMainThread));
    ResourceImage image(ResourcePath(), true);
    ResourceImageGroup images;
    images.resourceImages[kStreamingResourceImage] = &image;
    StreamedBinaryRead<false> transfer(kTransferFileForm);
    CachedReader& reader = transfer.GetCachedReader();
    reader.InitRead(blocks.GetSource(), 0, size);
    reader.InitResourceImages(images);
    clip->VirtualRedirectTransfer(transfer);
    reader.End();
    clip->AwakeFromLoad(kDidLoadFromDisk);
    return clip;
}

void Play(AudioManager& manager, AudioClip& clip)
{
    const audiokit::Channel channel = clip.CreateChannel(nullptr);
    if (channel.isNull())
        return;
    channel.setPaused(false);
    audiokit::testhooks::ClearManualOutput(manager.GetKitSystem());
    audiokit::testhooks::MixManualOutput(manager.GetKitSystem(), 2048);
    std::vector<float> mixed;
    audiokit::testhooks::GetManualOutput(manager.GetKitSystem(), &mixed);
    for (float sample : mixed)
        Check(std::isfinite(sample));
    channel.stop();
}

void ReadAndWriteSamples(AudioClip& clip)
{
    const uint32_t frames = std::min(clip.GetSampleCount(), kMostFramesRead);
    const size_t channels = static_cast<size_t>(std::max(clip.GetChannelCount(), 0));
    if (frames == 0 || channels == 0)
        return;
    // One frame beyond the end, to show that nothing past what was asked is written.
    std::vector<float> samples((frames + 1) * channels, 7.0F);
    clip.GetData(samples.data(), frames, clip.GetSampleCount() / 3);
    for (size_t i = frames * channels; i < samples.size(); ++i)
        Check(samples[i] == 7.0F);
    for (float& sample : samples)
        sample = -sample / 8.0F;
    clip.SetData(samples.data(), frames, clip.GetSampleCount() / 2);
    clip.GetData(samples.data(), frames, 0);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartQuietObjectModel();
    AudioManager& manager = StartAudio();
    WriteResource(data, size);
    FuzzInputBlocks blocks(data, size, kBlockSize);
    AudioClip* clip = ReadClip(blocks, size);
    if (!clip->GetSound().isNull() || clip->GetCachedSoundCount() != 0)
    {
        Play(manager, *clip);
        ReadAndWriteSamples(*clip);
        clip->GetSize();
        clip->GetLengthSec();
    }
    DestroySingleObject(clip);
    return 0;
}
