/*
 * Decodes Ogg Vorbis to interleaved 16-bit samples by handing vorbisfile callbacks that read from
 * a DecoderInput. Open gives a decoder out only once OpenFile has read the headers and accepted
 * the format, which Decode and Seek rely on afterwards. Whether the input is still arriving
 * decides if vorbisfile may seek, and so whether a length is known and how Seek goes back to the
 * start.
 */
#include "Platform/AudioKit/VorbisDecoder.h"

#include <algorithm>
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

// Answers in whole items, as fread does; the division keeps size * count from wrapping.
size_t ReadBytes(void* buffer, size_t size, size_t count, void* userData)
{
    if (size == 0 || count > SIZE_MAX / size)
        return 0;
    return InputOf(userData).Read(buffer, size * count) / size;
}

int SeekTo(void* userData, ogg_int64_t offset, int whence)
{
    return InputOf(userData).Seek(offset, whence) ? 0 : -1;
}

long Tell(void* userData)
{
    return static_cast<long>(InputOf(userData).Tell());
}

// Neither set has a close callback, so ov_clear leaves the input alone, which the decoder only
// refers to. Without a seek callback vorbisfile treats the source as a plain stream.
const ov_callbacks kSeekableCallbacks = {ReadBytes, SeekTo, nullptr, Tell};
const ov_callbacks kArrivingCallbacks = {ReadBytes, nullptr, nullptr, Tell};
} // namespace

VorbisDecoder::VorbisDecoder(DecoderInput& input)
    : m_Input(input)
{
}

VorbisDecoder::~VorbisDecoder()
{
    if (m_Open)
        ov_clear(&m_File);
}

Result VorbisDecoder::OpenFile()
{
    if (!m_Input.Seek(0, SEEK_SET))
        return kResultFormat;
    const ov_callbacks& callbacks = m_Input.Arriving() ? kArrivingCallbacks : kSeekableCallbacks;
    if (ov_open_callbacks(&m_Input, &m_File, nullptr, 0, callbacks) != 0)
        return m_Input.MissedBytes() ? kResultNotReady : kResultFormat;
    // Set before the format check, so that deleting a decoder refused there still clears the
    // opened file.
    m_Open = true;
    const vorbis_info* info = ov_info(&m_File, -1);
    if (info == nullptr || !IsPlayableFormat(info->channels, info->rate))
        return kResultFormat;
    m_Format.type = kSoundTypeOggVorbis;
    m_Format.channels = info->channels;
    m_Format.rate = static_cast<int>(info->rate);
    const ogg_int64_t total = ov_seekable(&m_File) ? ov_pcm_total(&m_File, -1) : 0;
    m_Format.lengthFrames = total > 0 ? static_cast<uint64_t>(total) : 0;
    return kResultOK;
}

Result VorbisDecoder::Open(DecoderInput& input, Decoder** decoder)
{
    *decoder = nullptr;
    VorbisDecoder* made = new VorbisDecoder(input);
    if (made == nullptr)
        return kResultOutOfMemory;
    if (Result result = made->OpenFile())
    {
        delete made;
        return result;
    }
    *decoder = made;
    return kResultOK;
}

void VorbisDecoder::Decode(int16_t* samples, uint32_t frames, uint32_t* decoded)
{
    const size_t frameBytes = static_cast<size_t>(m_Format.channels) * sizeof(int16_t);
    size_t done = 0;
    const size_t wanted = static_cast<size_t>(frames) * frameBytes;
    while (done < wanted && !m_Ended)
    {
        int link = 0;
        // Asks for little-endian, 2-byte, signed samples; the cap of 1 << 20 bytes keeps the
        // length within int. A call may give less than asked, hence the loop.
        const long read =
            ov_read(&m_File, reinterpret_cast<char*>(samples) + done,
                    static_cast<int>(std::min<size_t>(wanted - done, 1 << 20)), 0, 2, 1, &link);
        if (read == OV_HOLE)
            continue;
        // A chained link of another layout ends the sound where it starts, as does damage.
        const vorbis_info* info = read > 0 ? ov_info(&m_File, link) : nullptr;
        if (info == nullptr || info->channels != m_Format.channels || info->rate != m_Format.rate)
        {
            // Zero bytes leave the next call free to try again; an error or a changed layout stops
            // decoding until Seek. The bytes just read are not counted in done.
            m_Ended = read != 0;
            break;
        }
        done += static_cast<size_t>(read);
    }
    *decoded = static_cast<uint32_t>(done / frameBytes);
}

Result VorbisDecoder::Seek(uint64_t frame)
{
    m_Ended = false;
    if (frame > static_cast<uint64_t>(INT64_MAX))
        return kResultCannotSeek;
    if (ov_seekable(&m_File))
        return ov_pcm_seek(&m_File, static_cast<ogg_int64_t>(frame)) == 0 ? kResultOK
                                                                          : kResultCannotSeek;
    // An unseekable source can only go back to frame 0, by reading its headers afresh; another
    // layout found there is refused.
    if (frame != 0)
        return kResultCannotSeek;
    ov_clear(&m_File);
    m_Open = false;
    const DecodedFormat before = m_Format;
    if (OpenFile() != kResultOK || m_Format.channels != before.channels ||
        m_Format.rate != before.rate)
        return kResultCannotSeek;
    return kResultOK;
}
} // namespace detail
} // namespace audiokit
