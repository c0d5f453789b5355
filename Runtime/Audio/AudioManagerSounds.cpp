/*
 * Makes kit sounds from stored data, from a download read through AudioClip's file callbacks, and
 * from movie audio pulled through AudioClip's PCM callback. Each method completes a
 * CreateSoundInfo and the mode bits, lets the kit create the sound and then turns its looping off.
 * For downloads and movies the user data is a plain pointer to the WWW or the clip, so that object
 * must live as long as the kit may call back for the sound.
 */
#include "Runtime/Audio/AudioManager.h"

#include "Runtime/Audio/AudioClip.h"

// The kit's sounds of stored data, downloads and movie audio. A failed creation answers a null
// sound without a message: the clip stays without one.

namespace
{
const unsigned int kDownloadDecodeBuffer = 16384;
const unsigned int kMovieDecodeBuffer = 4096;
// Differs from the set below in one bit: MPEG downloads ask for the exact length, other types
// ignore tags instead.
const unsigned int kDownloadMpegModeBits =
    audiokit::kModeEngineRolloff | audiokit::kModeExactMpegLength | audiokit::kModeLoop;
const unsigned int kDownloadModeBits =
    audiokit::kModeEngineRolloff | audiokit::kModeIgnoreTags | audiokit::kModeLoop;
const unsigned int kMovieModeBits = audiokit::kModeEngineRolloff | audiokit::kModeIgnoreTags |
                                    audiokit::kModeUserData | audiokit::kModeStream |
                                    audiokit::kModeSoftwareMix | audiokit::kModeLoop;
// Stored streams: the hardware decoder may be used, or software decoding only.
const int kQueuePolicyHardwareAllowed = 0;
const int kQueuePolicySoftwareOnly = 1;
} // namespace

// info is taken by value, so the changed sound type and queue policy never reach the caller.
// useHardware matters only for streams.
audiokit::Sound AudioManager::CreateKitSound(const void* dataOrName, audiokit::CreateSoundInfo info,
                                             unsigned int mode, bool useHardware)
{
    audiokit::Sound sound;
    if (m_KitSystem.isNull())
        return sound;
    if ((mode & audiokit::kModeStream) != 0)
    {
        // A streamed MPEG is offered to the hardware decoder first; the retry below puts the type
        // back to MPEG if the kit refuses the format.
        if (info.suggestedSoundType == audiokit::kSoundTypeMPEG)
            info.suggestedSoundType = audiokit::kSoundTypeHardwareDecoder;
        info.audioQueuePolicy =
            useHardware ? kQueuePolicyHardwareAllowed : kQueuePolicySoftwareOnly;
    }
    audiokit::Result result = m_KitSystem.createSound(dataOrName, mode, &info, &sound);
    // One retry as MPEG, for any sound refused with a format error and not just for streams. A
    // streamed MPEG is thus tried as hardware decoder, then as MPEG; any other error ends the
    // attempt at once.
    if (result == audiokit::kResultFormat)
    {
        info.suggestedSoundType = audiokit::kSoundTypeMPEG;
        result = m_KitSystem.createSound(dataOrName, mode, &info, &sound);
    }
    if (result != audiokit::kResultOK)
        return {};
    sound.setMode(audiokit::kModeNoLoop);
    return sound;
}

// The kit gets www both as the source argument and as user data, while the bytes come through the
// four file callbacks. An MPEG stream in 2D, for example, combines the software mix, 2D and stream
// bits with the MPEG set.
audiokit::Sound AudioManager::CreateKitSoundFromWWW(WWW* www, bool threeD, int type, int format,
                                                    unsigned int frequency, unsigned int channels,
                                                    bool stream)
{
    audiokit::Sound sound;
    if (m_KitSystem.isNull())
        return sound;
    audiokit::CreateSoundInfo info{};
    info.size = sizeof(info);
    info.channels = static_cast<int>(channels);
    info.defaultFrequency = static_cast<int>(frequency);
    info.format = format;
    info.decodeBufferSize = kDownloadDecodeBuffer;
    info.userData = www;
    info.suggestedSoundType = type;
    info.fileOpen = &AudioClip::WWWOpen;
    info.fileClose = &AudioClip::WWWClose;
    info.fileRead = &AudioClip::WWWRead;
    info.fileSeek = &AudioClip::WWWSeek;
    unsigned int mode =
        audiokit::kModeSoftwareMix | (threeD ? audiokit::kMode3D : audiokit::kMode2D);
    mode |= stream ? audiokit::kModeStream : audiokit::kModeSample;
    if (type == audiokit::kSoundTypeMPEG)
        mode |= kDownloadMpegModeBits;
    else
        mode |= kDownloadModeBits;
    // Raw samples carry no header, so the format, channels and frequency in info are the only
    // description the kit has of them.
    if (type == audiokit::kSoundTypeRawPCM)
        mode |= audiokit::kModeRawPCM;
    if (m_KitSystem.createSound(www, mode, &info, &sound) != audiokit::kResultOK)
        return {};
    // The sound was created with the loop bit, so this call is what makes it start out playing
    // once.
    sound.setMode(audiokit::kModeNoLoop);
    return sound;
}

// There is no source and the length is 0: the samples come from pcmread as the stream needs them,
// always declared as 16-bit. The clip must already know its channel count and frequency, because
// they are read here once.
audiokit::Sound AudioManager::CreateKitSoundFromMovie(AudioClip* clip, bool threeD)
{
    audiokit::Sound sound;
    if (m_KitSystem.isNull() || clip == nullptr)
        return sound;
    audiokit::CreateSoundInfo info{};
    info.size = sizeof(info);
    info.length = 0;
    info.channels = clip->GetChannelCount();
    info.defaultFrequency = clip->GetFrequency();
    info.format = audiokit::kFormatPCM16;
    info.decodeBufferSize = kMovieDecodeBuffer;
    info.pcmReadCallback = &AudioClip::pcmread;
    info.userData = clip;
    const unsigned int mode = kMovieModeBits | (threeD ? audiokit::kMode3D : audiokit::kMode2D);
    if (m_KitSystem.createSound(nullptr, mode, &info, &sound) != audiokit::kResultOK)
        return {};
    sound.setMode(audiokit::kModeNoLoop);
    return sound;
}
