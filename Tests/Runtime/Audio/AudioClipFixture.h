/*
 * Builds audio clips from hand-made stored records and listens to them through a manually mixed
 * output. A StoredClip is turned into bytes, ReadClip feeds those through the same transfer and
 * awake steps as a loaded file, and Mix with Peak tells whether a playing channel is heard. The
 * clips made are kept in one list that TearDown empties while the audio manager still exists.
 */
#pragma once

#include "Tests/Runtime/Audio/AudioManagerFixture.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Tools/SoundFileWriter/SoundFileWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

// A clip record in its stored order: inline bytes, or the slice of a streaming resource file.
struct StoredClip
{
    std::string name = "Clip";
    int format = audiokit::kFormatPCM16;
    int type = audiokit::kSoundTypeWAV;
    bool threeD = true;
    bool useHardware = false;
    int stream = AudioClip::kDecompressOnLoad;
    std::vector<uint8_t> data;
    bool sliced = false;
    uint32_t sliceSize = 0;
    uint32_t sliceOffset = 0;

    dynamic_array<unsigned char> Bytes() const
    {
        ByteBuilder bytes;
        // Pads to a multiple of four: the name Clip needs no zeros, Hum needs one. The outer
        // remainder turns a padding of 4 into 0.
        bytes.Int32(static_cast<int32_t>(name.size())).Chars(name).Zeros((4 - name.size() % 4) % 4);
        // The two flags take one byte each, and two zeros bring the stream setting back to a
        // four-byte boundary.
        bytes.Int32(format).Int32(type).UInt8(threeD).UInt8(useHardware).Zeros(2).Int32(stream);
        // A slice puts its size where inline data has its byte count, followed by the offset, and
        // carries no sound bytes.
        if (sliced)
            bytes.Int32(static_cast<int32_t>(sliceSize)).Int32(static_cast<int32_t>(sliceOffset));
        else
            bytes.Int32(static_cast<int32_t>(data.size()))
                .Raw(data.data(), data.size())
                .Zeros((4 - data.size() % 4) % 4);
        return bytes.Array();
    }
};

// A woken manager on the manual output and clips read from stored records; every clip made is
// destroyed before the manager.
class AudioClipFixture : public AudioManagerFixture
{
protected:
    void SetUp() override
    {
        AudioManagerFixture::SetUp();
        WakeManager();
        // Registers the manager in the context after waking it and before a clip is made; TearDown
        // clears the entry before the manager goes.
        SetManagerPtrInContext(ManagerContext::kAudioManager, manager);
    }
    void TearDown() override
    {
        for (AudioClip* clip : m_Clips)
            DestroySingleObject(clip);
        m_Clips.clear();
        SetManagerPtrInContext(ManagerContext::kAudioManager, nullptr);
        AudioManagerFixture::TearDown();
    }

    AudioClip& NewClip()
    {
        AudioClip* clip = static_cast<AudioClip*>(
            Object::Produce(ClassID(AudioClip), 0, kMemBaseObject, kCreateOnMainThread));
        // A test that destroys a clip itself must also take it out of this list.
        m_Clips.push_back(clip);
        return *clip;
    }

    // Read as the file reader reads it, with the streaming resource file when one is given,
    // then awoken.
    AudioClip& ReadClip(const StoredClip& stored, const std::string& resourcePath = std::string())
    {
        AudioClip& clip = NewClip();
        // Must outlive the transfer, which reads from this buffer.
        const dynamic_array<unsigned char> bytes = stored.Bytes();
        ResourceImage image(resourcePath, true);
        ResourceImageGroup images;
        if (!resourcePath.empty())
            images.resourceImages[kStreamingResourceImage] = &image;
        MemoryCacheReader store(bytes);
        StreamedBinaryRead<false> transfer;
        transfer.GetCachedReader().InitRead(store, 0, bytes.size());
        transfer.GetCachedReader().InitResourceImages(images);
        clip.VirtualRedirectTransfer(transfer);
        clip.AwakeFromLoad(kDidLoadFromDisk);
        return clip;
    }

    static std::vector<uint8_t> Encode(SoundEncoding encoding, const ToneDescription& tone)
    {
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_TRUE(EncodeTone(encoding, tone, &bytes, &error)) << error;
        return bytes;
    }
    static StoredClip Stored(SoundEncoding encoding, int type, int stream,
                             const ToneDescription& tone = {{440.0}, 0.5, 22050, 1})
    {
        StoredClip stored;
        stored.type = type;
        stored.stream = stream;
        stored.data = Encode(encoding, tone);
        return stored;
    }

    // The mixed frames of the manual output after mixing that many.
    std::vector<float> Mix(unsigned int frames)
    {
        // Clears earlier output first, so the result holds only the frames mixed by this call.
        audiokit::testhooks::ClearManualOutput(manager->GetKitSystem());
        audiokit::testhooks::MixManualOutput(manager->GetKitSystem(), frames);
        std::vector<float> mixed;
        audiokit::testhooks::GetManualOutput(manager->GetKitSystem(), &mixed);
        return mixed;
    }
    static float Peak(const std::vector<float>& samples)
    {
        // Starting at 0 makes an empty mix count as silence.
        float peak = 0.0F;
        for (float sample : samples)
            peak = std::max(peak, std::fabs(sample));
        return peak;
    }

    std::vector<AudioClip*> m_Clips;
};

// The base creation mode of a 3D clip.
const unsigned int kBase3D = 0x4008012;
// Its 2D counterpart, with bit 0x8 set in place of 0x10.
const unsigned int kBase2D = 0x400800A;
