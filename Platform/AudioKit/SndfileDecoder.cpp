/*
 * Decodes WAV and AIFF by handing libsndfile five callbacks that work on a DecoderInput. Open
 * checks the signature, lets the library parse the header, checks what it found and only then
 * makes the decoder, which Decode and Seek use through m_File. The library keeps a pointer to the
 * input, so the input must outlive the decoder.
 */
#include "Platform/AudioKit/SndfileDecoder.h"

#include <cstdio>

namespace audiokit
{
namespace detail
{
namespace
{
DecoderInput& InputOf(void* userData)
{
    return *static_cast<DecoderInput*>(userData);
}

sf_count_t Length(void* userData)
{
    const uint64_t size = InputOf(userData).Size();
    // An unknown size is reported as the largest length, so that the library does not see an end
    // that is not known.
    return size == kUnknownByteSize ? INT64_MAX : static_cast<sf_count_t>(size);
}

sf_count_t SeekTo(sf_count_t offset, int whence, void* userData)
{
    DecoderInput& input = InputOf(userData);
    if (!input.Seek(offset, whence))
        return -1;
    return static_cast<sf_count_t>(input.Tell());
}

sf_count_t ReadBytes(void* buffer, sf_count_t count, void* userData)
{
    // A negative count would turn into a huge size_t, so it is stopped before the cast.
    return count <= 0 ? 0
                      : static_cast<sf_count_t>(
                            InputOf(userData).Read(buffer, static_cast<size_t>(count)));
}

sf_count_t WriteNothing(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t Tell(void* userData)
{
    return static_cast<sf_count_t>(InputOf(userData).Tell());
}

// libsndfile fixes the order of these fields: length, seek, read, write, tell.
SF_VIRTUAL_IO g_VirtualIO = {Length, SeekTo, ReadBytes, WriteNothing, Tell};

bool IsContainer(int format, int type)
{
    const int major = format & SF_FORMAT_TYPEMASK;
    if (type == kSoundTypeAIFF)
        return major == SF_FORMAT_AIFF;
    return major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX || major == SF_FORMAT_RF64;
}
} // namespace

SndfileDecoder::SndfileDecoder(DecoderInput& input)
    : m_Input(input)
{
}

SndfileDecoder::~SndfileDecoder()
{
    if (m_File != nullptr)
        sf_close(m_File);
}

Result SndfileDecoder::Open(DecoderInput& input, int type, Decoder** decoder)
{
    *decoder = nullptr;
    // The library leaks its Ogg state when it refuses an Ogg stream, so it only sees the
    // container asked for.
    if (SoundTypeOfSignature(input) != type || !input.Seek(0, SEEK_SET))
        return input.MissedBytes() ? kResultNotReady : kResultFormat;
    SF_INFO info = {};
    SNDFILE* file = sf_open_virtual(&g_VirtualIO, SFM_READ, &info, &input);
    // A negative frame count is refused here because it is cast to unsigned below.
    if (file == nullptr || !IsContainer(info.format, type) ||
        !IsPlayableFormat(info.channels, info.samplerate) || info.frames < 0)
    {
        if (file != nullptr)
            sf_close(file);
        // Bytes the input missed can make a good file look malformed, so that case is reported as
        // not ready instead of as a bad format.
        return input.MissedBytes() ? kResultNotReady : kResultFormat;
    }
    SndfileDecoder* made = new SndfileDecoder(input);
    if (made == nullptr)
    {
        sf_close(file);
        return kResultOutOfMemory;
    }
    // From here the decoder owns the file and its destructor closes it.
    made->m_File = file;
    made->m_Format.type = type;
    made->m_Format.channels = info.channels;
    made->m_Format.rate = info.samplerate;
    made->m_Format.lengthFrames = static_cast<uint64_t>(info.frames);
    *decoder = made;
    return kResultOK;
}

void SndfileDecoder::Decode(int16_t* samples, uint32_t frames, uint32_t* decoded)
{
    // The readf call counts frames, not samples, so the buffer must hold frames times the channel
    // count.
    const sf_count_t read = sf_readf_short(m_File, samples, frames);
    *decoded = read > 0 ? static_cast<uint32_t>(read) : 0;
}

Result SndfileDecoder::Seek(uint64_t frame)
{
    // A frame above INT64_MAX would become negative in the cast, so it is refused first.
    if (frame > static_cast<uint64_t>(INT64_MAX) ||
        sf_seek(m_File, static_cast<sf_count_t>(frame), SEEK_SET) < 0)
        return kResultCannotSeek;
    return kResultOK;
}
} // namespace detail
} // namespace audiokit
