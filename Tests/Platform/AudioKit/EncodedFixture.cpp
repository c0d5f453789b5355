/*
 * Turns 16-bit samples into encoded bytes by having libsndfile write a temporary file and reading
 * that back, and decodes such bytes to 16-bit samples through libsndfile for comparison. Both
 * directions pass through a file on disk because libsndfile is opened by path here.
 * WriteStereoTone feeds StereoTone into WriteEncoded, while ReadWithSndfile keeps its input in a
 * TemporaryFile that lasts for the call. Failed opens are reported as non-fatal gtest
 * expectations, so a value is still returned.
 */
#include "Tests/Platform/AudioKit/EncodedFixture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sndfile.h>
#include <unistd.h>

namespace
{
std::string MakeTemporaryPath()
{
    // mkstemp replaces the X's in place, so the path has to be a writable array. It also creates
    // the file, which reserves the name until it is removed.
    char path[] = "/tmp/vektu-audio-XXXXXX";
    const int descriptor = mkstemp(path);
    EXPECT_GE(descriptor, 0);
    if (descriptor >= 0)
        close(descriptor);
    return path;
}

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream stream(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(stream),
                                std::istreambuf_iterator<char>());
}
// libsndfile's MPEG writer turns some 16-bit frames into full-scale spikes; its float frames
// encode cleanly, so lossy files are written from floats.
bool IsLossy(int sndfileFormat)
{
    // The submask drops the container, so Vorbis and MPEG audio are recognised whatever major
    // format is combined with them.
    const int minor = sndfileFormat & SF_FORMAT_SUBMASK;
    return minor == SF_FORMAT_VORBIS || minor == SF_FORMAT_MPEG_LAYER_I ||
           minor == SF_FORMAT_MPEG_LAYER_II || minor == SF_FORMAT_MPEG_LAYER_III;
}

std::vector<float> AsFloats(const std::vector<int16_t>& samples)
{
    // Dividing by 32768 maps -32768 to exactly -1.0 and 16384 to 0.5, and keeps 32767 just below
    // 1.0.
    std::vector<float> floats(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        floats[i] = static_cast<float>(samples[i]) / 32768.0F;
    return floats;
}
} // namespace

TemporaryFile::TemporaryFile(const std::vector<uint8_t>& bytes)
    : m_Path(MakeTemporaryPath())
{
    std::ofstream stream(m_Path, std::ios::binary);
    stream.write(reinterpret_cast<const char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()));
}

TemporaryFile::~TemporaryFile()
{
    std::remove(m_Path.c_str());
}

EncodedFile WriteEncoded(int sndfileFormat, int channels, int rate,
                         const std::vector<int16_t>& interleaved)
{
    const std::string path = MakeTemporaryPath();
    SF_INFO info = {};
    info.samplerate = rate;
    info.channels = channels;
    info.format = sndfileFormat;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    EXPECT_NE(nullptr, file) << sf_strerror(nullptr);
    EncodedFile encoded;
    encoded.channels = channels;
    encoded.rate = rate;
    // The vector counts samples, not frames: 2,000 samples in 2 channels are 1,000 frames.
    // channels must not be zero.
    encoded.frames = static_cast<int>(interleaved.size()) / channels;
    if (file != nullptr)
    {
        EXPECT_EQ(encoded.frames,
                  IsLossy(sndfileFormat)
                      ? sf_writef_float(file, AsFloats(interleaved).data(), encoded.frames)
                      : sf_writef_short(file, interleaved.data(), encoded.frames));
        // Closing completes the header and flushes the data, so it has to come before the file is
        // read back.
        sf_close(file);
    }
    encoded.bytes = ReadFile(path);
    std::remove(path.c_str());
    return encoded;
}

std::vector<int16_t> StereoTone(int frames, double amplitude)
{
    std::vector<int16_t> samples(static_cast<size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i)
    {
        const double t = static_cast<double>(i) / 44100.0;
        // Scaling by 32767 keeps an amplitude of 1.0 within int16_t; at 0.5 no sample exceeds
        // 16,384.
        samples[static_cast<size_t>(i) * 2] =
            static_cast<int16_t>(std::lround(amplitude * 32767.0 * std::sin(2.0 * M_PI * 440 * t)));
        samples[static_cast<size_t>(i) * 2 + 1] =
            static_cast<int16_t>(std::lround(amplitude * 32767.0 * std::sin(2.0 * M_PI * 660 * t)));
    }
    return samples;
}

EncodedFile WriteStereoTone(int sndfileFormat, int frames)
{
    return WriteEncoded(sndfileFormat, 2, 44100, StereoTone(frames));
}

std::vector<int16_t> ReadWithSndfile(const std::vector<uint8_t>& bytes)
{
    TemporaryFile file(bytes);
    SF_INFO info = {};
    SNDFILE* sound = sf_open(file.Path().c_str(), SFM_READ, &info);
    EXPECT_NE(nullptr, sound);
    std::vector<int16_t> samples;
    if (sound == nullptr)
        return samples;
    // The buffer is sized from the header's frame count, then cut to the frames really decoded,
    // which can be fewer.
    samples.resize(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    const sf_count_t read = sf_readf_short(sound, samples.data(), info.frames);
    samples.resize(static_cast<size_t>(read) * static_cast<size_t>(info.channels));
    sf_close(sound);
    return samples;
}
