/*
 * Synthesises a sine tone for each row of the seed tables, has libsndfile encode it through a
 * temporary file, and stores the encoded bytes three times behind different leading bytes. The
 * build-time AUDIO_CORPUS_KIND decides in main which tables are used and in WriteSeeds which
 * header is written, so both must match the fuzzer that reads the files.
 */
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sndfile.h>
#include <string>
#include <unistd.h>
#include <vector>

// Writes the seed corpus of one audio decoder fuzzer (AUDIO_CORPUS_KIND: 0 WAV and AIFF, 1 Ogg
// Vorbis, 2 MPEG, 3 the stream through file callbacks) into the folder given as the argument:
// short files of one and two channels written with libsndfile, each behind the fuzzer's leading
// bytes.
namespace
{
struct Seed
{
    const char* name;
    int format;
    int channels;
    int rate;
    int frames;
};

const Seed kSndfileSeeds[] = {
    {"wav16-mono", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 1500},
    {"wav24-stereo", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, 44100, 800},
    {"wav8-mono", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 8000, 2000},
    {"wavfloat-stereo", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 48000, 600},
    {"wavadpcm-mono", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 1, 11025, 2000},
    {"aiff16-stereo", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 2, 44100, 1000},
    {"aiff32-mono", SF_FORMAT_AIFF | SF_FORMAT_PCM_32, 1, 32000, 800},
};
const Seed kVorbisSeeds[] = {
    {"ogg-mono", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 22050, 3000},
    {"ogg-stereo", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 44100, 2000},
};
const Seed kMpegSeeds[] = {
    {"mp3-mono", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 1, 22050, 4000},
    {"mp3-stereo", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 2, 44100, 3000},
    {"mp2-stereo", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_II, 2, 32000, 3000},
};

std::vector<uint8_t> Encode(const Seed& seed)
{
    char path[] = "/tmp/vektu-audio-corpus-XXXXXX";
    const int descriptor = mkstemp(path);
    if (descriptor < 0)
        return {};
    // mkstemp only reserves a unique name here; libsndfile opens the path itself.
    close(descriptor);
    SF_INFO info = {};
    info.samplerate = seed.rate;
    info.channels = seed.channels;
    info.format = seed.format;
    SNDFILE* file = sf_open(path, SFM_WRITE, &info);
    if (file != nullptr)
    {
        std::vector<float> samples(static_cast<size_t>(seed.frames) * seed.channels);
        // The index runs over interleaved samples, so the two channels of a stereo frame get
        // neighbouring points of the sine.
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.4F * static_cast<float>(std::sin(static_cast<double>(i) * 0.031));
        sf_writef_float(file, samples.data(), seed.frames);
        // Closing completes the file, so it must come before the bytes are read back.
        sf_close(file);
    }
    std::ifstream stream(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(stream)),
                               std::istreambuf_iterator<char>());
    std::remove(path);
    return bytes;
}

void Write(const std::string& folder, const std::string& name, const std::vector<uint8_t>& head,
           const std::vector<uint8_t>& bytes)
{
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(head.data()),
              static_cast<std::streamsize>(head.size()));
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

template <size_t Count>
void WriteSeeds(const std::string& folder, const Seed (&seeds)[Count], uint8_t streamType)
{
    for (const Seed& seed : seeds)
    {
        const std::vector<uint8_t> bytes = Encode(seed);
        const bool aiff = (seed.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_AIFF;
        // The memory fuzzers take the whole byte modulo 3, so the 0x20 and 0x80 bits shift which
        // creation mode a number means: 0x20, 0x21 and 0x22 leave 2, 0 and 1. The three files
        // still cover all three modes.
        for (uint8_t mode = 0; mode < 3; ++mode)
        {
            const std::string name = std::string(seed.name) + "-" + std::to_string(mode);
            // The third byte, 0, 40 or 80, makes the stream fuzzer hand out at most 1, 2561 or
            // 5121 bytes per read; its clear top bit keeps the size announced.
            if (AUDIO_CORPUS_KIND == 3)
                Write(folder, name, {streamType, mode, static_cast<uint8_t>(mode * 40)}, bytes);
            else
                Write(folder, name, {static_cast<uint8_t>(mode | (aiff ? 0x80 : 0) | 0x20)}, bytes);
        }
    }
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    // The last argument indexes the stream fuzzer's type table: 1 is WAV, 3 Ogg Vorbis, 4 MPEG.
    // The other kinds ignore it.
    if (AUDIO_CORPUS_KIND == 0 || AUDIO_CORPUS_KIND == 3)
        WriteSeeds(folder, kSndfileSeeds, 1);
    if (AUDIO_CORPUS_KIND == 1 || AUDIO_CORPUS_KIND == 3)
        WriteSeeds(folder, kVorbisSeeds, 3);
    if (AUDIO_CORPUS_KIND == 2 || AUDIO_CORPUS_KIND == 3)
        WriteSeeds(folder, kMpegSeeds, 4);
    return 0;
}
