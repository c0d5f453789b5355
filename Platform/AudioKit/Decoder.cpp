/*
 * Turns encoded bytes into a decoder. OpenDecoder refuses the types the kit does not read, tries
 * the caller's suggested type, and otherwise lets the signature pick the decoder. Each attempt
 * goes through OpenOfType, which rewinds the shared input first, because the previous attempt or
 * the signature check has moved its position.
 */
#include "Platform/AudioKit/Decoder.h"

#include "Platform/AudioKit/MpegDecoder.h"
#include "Platform/AudioKit/Panning.h"
#include "Platform/AudioKit/SndfileDecoder.h"
#include "Platform/AudioKit/VorbisDecoder.h"

#include <cstdio>
#include <cstring>

namespace audiokit
{
namespace detail
{
namespace
{
const long kMaximumRate = 192000;

bool IsUnreadType(int type)
{
    switch (type)
    {
    case kSoundTypeDeviceADPCM:
    case kSoundTypeTrackerModuleIT:
    case kSoundTypeTrackerModule:
    case kSoundTypeTrackerModuleS3M:
    case kSoundTypeTrackerModuleXM:
    case kSoundTypeDeviceCodec:
    case kSoundTypeHardwareDecoder:
        return true;
    default:
        return false;
    }
}

bool IsReadType(int type)
{
    return type == kSoundTypeWAV || type == kSoundTypeAIFF || type == kSoundTypeOggVorbis ||
           type == kSoundTypeMPEG;
}

Result OpenOfType(DecoderInput& input, int type, unsigned int mode, Decoder** decoder)
{
    // A miss left by an earlier attempt would otherwise be taken for one of this attempt.
    input.ClearMissedBytes();
    if (!input.Seek(0, SEEK_SET))
        return kResultFormat;
    switch (type)
    {
    case kSoundTypeWAV:
    case kSoundTypeAIFF:
        return SndfileDecoder::Open(input, type, decoder);
    case kSoundTypeOggVorbis:
        return VorbisDecoder::Open(input, decoder);
    case kSoundTypeMPEG:
        return MpegDecoder::Open(input, mode, decoder);
    default:
        return kResultFormat;
    }
}
} // namespace

bool IsPlayableFormat(int channels, long rate)
{
    return channels >= 1 && channels <= kMaximumChannels && rate >= 1 && rate <= kMaximumRate;
}

int SoundTypeOfSignature(DecoderInput& input)
{
    uint8_t head[12] = {};
    // Twelve bytes reach the form type at offset 8, behind the four-byte tag and the four-byte
    // size. Shorter input is unknown.
    if (!input.Seek(0, SEEK_SET) || input.Read(head, sizeof(head)) != sizeof(head))
        return kSoundTypeUnknown;
    if ((std::memcmp(head, "RIFF", 4) == 0 || std::memcmp(head, "RF64", 4) == 0) &&
        std::memcmp(head + 8, "WAVE", 4) == 0)
        return kSoundTypeWAV;
    if (std::memcmp(head, "FORM", 4) == 0 &&
        (std::memcmp(head + 8, "AIFF", 4) == 0 || std::memcmp(head + 8, "AIFC", 4) == 0))
        return kSoundTypeAIFF;
    if (std::memcmp(head, "OggS", 4) == 0)
        return kSoundTypeOggVorbis;
    // MPEG audio is the last guess, as it has no tag to compare here and its frames must be
    // checked instead.
    return CheckMpegFrames(input) == kResultOK ? kSoundTypeMPEG : kSoundTypeUnknown;
}

Result OpenDecoder(DecoderInput& input, int suggestedType, unsigned int mode, Decoder** decoder)
{
    *decoder = nullptr;
    if (IsUnreadType(suggestedType))
        return kResultFormat;
    Result result = kResultFormat;
    if (IsReadType(suggestedType))
    {
        result = OpenOfType(input, suggestedType, mode, decoder);
        // Only a format mismatch leads on to the signature. Success is final, and so is any other
        // failure, such as bytes that have not arrived.
        if (result != kResultFormat)
            return result;
    }
    input.ClearMissedBytes();
    const int detected = SoundTypeOfSignature(input);
    // An unknown signature proves nothing if the head was not there to read, so a miss asks the
    // caller to try again later.
    if (detected == kSoundTypeUnknown)
        return input.MissedBytes() ? kResultNotReady : result;
    // This type has just been tried and gave kResultFormat, so opening it again would change
    // nothing.
    if (detected == suggestedType)
        return result;
    return OpenOfType(input, detected, mode, decoder);
}
} // namespace detail
} // namespace audiokit
