/*
 * Decodes MPEG audio by letting libmpg123 pull its bytes from a DecoderInput through two
 * callbacks. Open first demands a run of valid frames behind the ID3v2 tags, then sets up a
 * handle, and hands out the decoder only when both have worked. Decode fills the caller's buffer
 * with 16-bit samples until the request is met, the data ends or its format changes; Seek lifts
 * that ended state again. The frame check and the format query answer kResultNotReady instead of
 * kResultFormat when the input has missed bytes, so late data is not mistaken for a bad file.
 */
#include "Platform/AudioKit/MpegDecoder.h"

#include "Platform/AudioKit/MpegFrameSync.h"

#include <cstdio>
#include <mutex>
#include <sys/types.h>

namespace audiokit
{
namespace detail
{
namespace
{
const size_t kTagHeaderLength = 10;
const size_t kSyncPiece = 1024;

DecoderInput& InputOf(void* userData)
{
    return *static_cast<DecoderInput*>(userData);
}

mpg123_ssize_t ReadBytes(void* userData, void* buffer, size_t count)
{
    return static_cast<mpg123_ssize_t>(InputOf(userData).Read(buffer, count));
}

// The library expects the new absolute position back, not just success, hence the Tell after the
// Seek.
off_t SeekTo(void* userData, off_t offset, int whence)
{
    DecoderInput& input = InputOf(userData);
    if (!input.Seek(offset, whence))
        return -1;
    return static_cast<off_t>(input.Tell());
}

// Decoders may be opened from several threads; call_once lets one of them initialize the library
// while the others wait for it to finish.
void InitializeLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}

// Where the audio starts: past every ID3v2 tag. kResultNotReady when the tags have not arrived.
Result SkipTags(DecoderInput& input, uint64_t* start)
{
    *start = 0;
    uint8_t header[kTagHeaderLength];
    for (;;)
    {
        // Only a tag's header is read, so the next round must seek past its body. A tag with 1000
        // body bytes and no footer moves the start by 1010, where another tag may follow.
        if (!input.Seek(static_cast<int64_t>(*start), SEEK_SET))
            return kResultFormat;
        const size_t read = input.Read(header, sizeof(header));
        if (input.MissedBytes())
            return kResultNotReady;
        // Fewer than ten bytes cannot hold a tag header; such short input passes here and is left
        // to the frame check.
        const uint64_t tag = read == sizeof(header) ? ID3v2TagLength(header) : 0;
        if (tag == 0)
            return kResultOK;
        *start += tag;
    }
}
} // namespace

Result CheckMpegFrames(DecoderInput& input)
{
    uint64_t start = 0;
    if (Result result = SkipTags(input, &start))
        return result;
    KitVector<uint8_t> window(kMpegSyncWindow);
    if (!input.Seek(static_cast<int64_t>(start), SEEK_SET))
        return kResultFormat;
    // Bytes that still arrive are looked at as far as they have come.
    size_t read = 0;
    while (read < window.size())
    {
        // Small pieces let the check work with a partly arrived file: if a piece comes back short,
        // the full pieces before it still count.
        const size_t wanted = std::min(kSyncPiece, window.size() - read);
        const size_t got = input.Read(window.data() + read, wanted);
        read += got;
        if (got < wanted)
            break;
    }
    // A short read means the end of the file only if no bytes were missed. A full window says
    // nothing about the end, so it counts as incomplete.
    const bool complete = read < window.size() && !input.MissedBytes();
    if (HasMpegFrameRun(window.data(), read, complete))
        return kResultOK;
    // Missed bytes matter only once no run was found; a run in the part that has arrived is
    // already enough.
    return input.MissedBytes() ? kResultNotReady : kResultFormat;
}

MpegDecoder::MpegDecoder(DecoderInput& input)
    : m_Input(input)
{
}

MpegDecoder::~MpegDecoder()
{
    if (m_Handle != nullptr)
    {
        mpg123_close(m_Handle);
        mpg123_delete(m_Handle);
    }
}

Result MpegDecoder::OpenHandle(unsigned int mode)
{
    InitializeLibrary();
    m_Handle = mpg123_new(nullptr, nullptr);
    if (m_Handle == nullptr)
        return kResultOutOfMemory;
    // Gapless decoding trims the padding that encoders add at both ends. MPG123_NO_PEEK_END keeps
    // the library from jumping to the end of a file whose last bytes may not be there yet.
    long flags = MPG123_QUIET | MPG123_GAPLESS;
    if (m_Input.Arriving())
        flags |= MPG123_NO_PEEK_END;
    mpg123_param(m_Handle, MPG123_FLAGS, flags, 0.0);
    // Clears the accepted formats, then allows just signed 16-bit at the library's own rates,
    // because Decode writes into int16_t buffers.
    mpg123_format_none(m_Handle);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(m_Handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    // The frame check has moved the input, so it is rewound first. The reader callbacks must be in
    // place before the handle is opened; no cleanup callback is given, since the input belongs to
    // the caller.
    if (!m_Input.Seek(0, SEEK_SET) ||
        mpg123_replace_reader_handle(m_Handle, ReadBytes, SeekTo, nullptr) != MPG123_OK ||
        mpg123_open_handle(m_Handle, &m_Input) != MPG123_OK)
        return kResultFormat;
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(m_Handle, &rate, &channels, &encoding) != MPG123_OK ||
        !IsPlayableFormat(channels, rate))
        return m_Input.MissedBytes() ? kResultNotReady : kResultFormat;
    if ((mode & kModeExactMpegLength) != 0 && !m_Input.Arriving() &&
        mpg123_scan(m_Handle) != MPG123_OK)
        return kResultFormat;
    // A negative length means the library cannot tell; it is stored as 0.
    const off_t length = mpg123_length(m_Handle);
    m_Format.type = kSoundTypeMPEG;
    m_Format.channels = channels;
    m_Format.rate = static_cast<int>(rate);
    m_Format.lengthFrames = length > 0 ? static_cast<uint64_t>(length) : 0;
    return kResultOK;
}

Result MpegDecoder::Open(DecoderInput& input, unsigned int mode, Decoder** decoder)
{
    *decoder = nullptr;
    if (Result unsynced = CheckMpegFrames(input))
        return unsynced;
    MpegDecoder* made = new MpegDecoder(input);
    if (made == nullptr)
        return kResultOutOfMemory;
    // On failure the destructor closes and deletes whatever handle OpenHandle had made.
    if (Result result = made->OpenHandle(mode))
    {
        delete made;
        return result;
    }
    *decoder = made;
    return kResultOK;
}

void MpegDecoder::Decode(int16_t* samples, uint32_t frames, uint32_t* decoded)
{
    const size_t frameBytes = static_cast<size_t>(m_Format.channels) * sizeof(int16_t);
    const size_t wanted = static_cast<size_t>(frames) * frameBytes;
    size_t done = 0;
    while (done < wanted && !m_Ended)
    {
        size_t read = 0;
        const int result = mpg123_read(m_Handle, reinterpret_cast<unsigned char*>(samples) + done,
                                       wanted - done, &read);
        done += read;
        if (result == MPG123_NEW_FORMAT)
        {
            long rate = 0;
            int channels = 0;
            int encoding = 0;
            mpg123_getformat(m_Handle, &rate, &channels, &encoding);
            // The new-format answer may also announce the format already in use, and then decoding
            // goes on. A real change ends the stream, because the caller's buffer is laid out for
            // the rate and channels in m_Format.
            m_Ended = rate != m_Format.rate || channels != m_Format.channels;
            continue;
        }
        // The normal end of the data and an error are treated alike, but bytes delivered along
        // with either were already counted above.
        if (result != MPG123_OK)
            m_Ended = true;
        // Without this, a read that succeeds but brings nothing would loop forever.
        if (read == 0)
            break;
    }
    *decoded = static_cast<uint32_t>(done / frameBytes);
}

Result MpegDecoder::Seek(uint64_t frame)
{
    // The position counts sample frames, not bytes, and must fit the signed offset the library
    // takes.
    if (frame > static_cast<uint64_t>(INT64_MAX) ||
        mpg123_seek(m_Handle, static_cast<off_t>(frame), SEEK_SET) < 0)
        return kResultCannotSeek;
    m_Ended = false;
    return kResultOK;
}
} // namespace detail
} // namespace audiokit
