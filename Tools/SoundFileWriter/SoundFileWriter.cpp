/*
 * Synthesizes test tones and encodes float frames into a byte vector through libsndfile's virtual
 * file interface. EncodeSound hands the library five callbacks that share one MemoryFile, so
 * seeks, reads and writes all act on the same position and vector. EncodeTone chains
 * SynthesizeTone and EncodeSound.
 */
#include "Tools/SoundFileWriter/SoundFileWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sndfile.h>

namespace
{
// libsndfile's virtual file over a growing byte vector.
struct MemoryFile
{
    std::vector<uint8_t>* bytes;
    // May lie past the end of the bytes after a seek; Read then returns nothing, and Write grows
    // the vector.
    sf_count_t position;
};

sf_count_t Length(void* userData)
{
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(userData)->bytes->size());
}

sf_count_t Seek(sf_count_t offset, int whence, void* userData)
{
    MemoryFile& file = *static_cast<MemoryFile*>(userData);
    sf_count_t base = 0;
    if (whence == SEEK_CUR)
        base = file.position;
    else if (whence == SEEK_END)
        base = static_cast<sf_count_t>(file.bytes->size());
    // With SEEK_SET the base stays 0. A target before the start is clamped to 0 instead of
    // failing.
    file.position = std::max<sf_count_t>(0, base + offset);
    return file.position;
}

sf_count_t Read(void* buffer, sf_count_t count, void* userData)
{
    MemoryFile& file = *static_cast<MemoryFile*>(userData);
    const sf_count_t size = static_cast<sf_count_t>(file.bytes->size());
    // Clamped because a position past the end would otherwise give a negative count.
    const sf_count_t available = std::max<sf_count_t>(0, size - file.position);
    const sf_count_t read = std::min(count, available);
    if (read > 0)
        std::memcpy(buffer, file.bytes->data() + file.position, static_cast<size_t>(read));
    file.position += read;
    return read;
}

sf_count_t Write(const void* buffer, sf_count_t count, void* userData)
{
    MemoryFile& file = *static_cast<MemoryFile*>(userData);
    // Grows only when the write passes the end, so going back to rewrite a header keeps what
    // follows it. A gap left by a seek is filled with zeros by resize.
    const size_t end = static_cast<size_t>(file.position + count);
    if (end > file.bytes->size())
        file.bytes->resize(end);
    std::memcpy(file.bytes->data() + file.position, buffer, static_cast<size_t>(count));
    file.position += count;
    return count;
}

sf_count_t Tell(void* userData)
{
    return static_cast<MemoryFile*>(userData)->position;
}

int SndfileFormat(SoundEncoding encoding)
{
    switch (encoding)
    {
    case kSoundEncodingVorbis:
        return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    case kSoundEncodingMp3:
        return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    case kSoundEncodingWav:
    default:
        return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    }
}
} // namespace

std::vector<float> SynthesizeTone(const ToneDescription& tone)
{
    // Fractions of a frame are cut off and a negative length gives no frames: 0.5 seconds at 22050
    // Hz make 11025.
    const size_t frames = static_cast<size_t>(std::max(0.0, tone.seconds * tone.rate));
    const size_t channels = static_cast<size_t>(std::max(tone.channels, 1));
    std::vector<float> mono(frames, 0.0F);
    double peak = 0.0;
    for (size_t i = 0; i < frames; ++i)
    {
        const double t = static_cast<double>(i) / tone.rate;
        double sum = 0.0;
        for (double frequency : tone.frequencies)
            sum += std::sin(2.0 * M_PI * frequency * t);
        mono[i] = static_cast<float>(sum);
        peak = std::max(peak, std::fabs(sum));
    }
    // Scales by the measured peak, not by the number of sines: a sum peaking at 1.6 is multiplied
    // by 0.3125. A silent tone has peak 0 and would divide by zero, so it gets scale 0.
    const float scale = peak > 0.0 ? static_cast<float>(0.5 / peak) : 0.0F;
    std::vector<float> interleaved(frames * channels);
    for (size_t i = 0; i < frames; ++i)
        for (size_t c = 0; c < channels; ++c)
            interleaved[i * channels + c] = mono[i] * scale;
    return interleaved;
}

bool EncodeSound(SoundEncoding encoding, int channels, int rate,
                 const std::vector<float>& interleaved, std::vector<uint8_t>* bytes,
                 std::string* error)
{
    bytes->clear();
    MemoryFile file = {bytes, 0};
    SF_VIRTUAL_IO io = {&Length, &Seek, &Read, &Write, &Tell};
    SF_INFO info = {};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SndfileFormat(encoding);
    SNDFILE* sound = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    // Without a handle, the library reports the failed open through its global error, hence the
    // null argument.
    if (sound == nullptr)
    {
        *error = sf_strerror(nullptr);
        return false;
    }
    // A frame is one sample per channel; samples that do not fill a last frame are left out, so 5
    // samples in stereo give 2 frames.
    const sf_count_t frames = static_cast<sf_count_t>(interleaved.size()) / channels;
    // The MPEG writer turns some 16-bit frames into full-scale spikes; its float frames encode
    // cleanly, so every encoding is fed floats.
    const sf_count_t written = sf_writef_float(sound, interleaved.data(), frames);
    // Copied before sf_close, which frees the handle the message is asked from.
    const std::string reason = sf_strerror(sound);
    // Closing can still write through the callbacks, so file and bytes must live until here.
    sf_close(sound);
    if (written != frames)
    {
        *error = reason;
        return false;
    }
    return true;
}

bool EncodeTone(SoundEncoding encoding, const ToneDescription& tone, std::vector<uint8_t>* bytes,
                std::string* error)
{
    return EncodeSound(encoding, tone.channels, tone.rate, SynthesizeTone(tone), bytes, error);
}
