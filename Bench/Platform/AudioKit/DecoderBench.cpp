// The audio kit's Ogg Vorbis decoding beside vorbisfile's own: ten seconds of a 44,100 Hz stereo
// tone, written with libsndfile, decoded from memory into 16-bit frames.
// - BM_DecodeVorbisSound_Kit: a sample made by the kit from the bytes and released.
// - BM_DecodeVorbisSound_Vorbisfile: ov_read of the same bytes into one buffer.
// Items are frames; the counters "frames" (equal) and "rms" (within 0.1%) of the two must agree.

#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/AudioKitTestHooks.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sndfile.h>
#include <unistd.h>
#include <vector>
#include <vorbis/vorbisfile.h>

namespace
{
const int kRate = 44100;
// Counts frames, not samples: 441,000 frames are 882,000 samples in stereo.
const int kFrames = kRate * 10;

// Encodes through a temporary file and reads it back whole. When the file cannot be created or
// encoded the result is empty, which the kit's benchmark tests for and the vorbisfile one meets as
// a failed open.
std::vector<uint8_t> EncodeTone()
{
    char path[] = "/tmp/vektu-decoder-bench-XXXXXX";
    const int descriptor = mkstemp(path);
    if (descriptor < 0)
        return {};
    // Only the unique name is needed from here on, as libsndfile opens the path itself.
    close(descriptor);
    SF_INFO info = {};
    info.samplerate = kRate;
    info.channels = 2;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* file = sf_open(path, SFM_WRITE, &info);
    if (file != nullptr)
    {
        std::vector<float> samples(static_cast<size_t>(kFrames) * 2);
        for (int i = 0; i < kFrames; ++i)
        {
            // The channels differ in pitch and level. The root mean square over both is about
            // sqrt((0.4² / 2 + 0.3² / 2) / 2) = 0.25, which the "rms" counters should come near.
            samples[i * 2] = 0.4F * static_cast<float>(std::sin(2.0 * M_PI * 440.0 * i / kRate));
            samples[i * 2 + 1] =
                0.3F * static_cast<float>(std::sin(2.0 * M_PI * 660.0 * i / kRate));
        }
        sf_writef_float(file, samples.data(), kFrames);
        // Closing finishes the Ogg stream on disk, so it has to come before the read below.
        sf_close(file);
    }
    std::ifstream stream(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(stream)),
                               std::istreambuf_iterator<char>());
    std::remove(path);
    return bytes;
}

// Takes interleaved samples of both channels together and scales the result so that 1.0 is 16-bit
// full scale; no samples give 0.
double RootMeanSquare(const int16_t* samples, size_t count)
{
    double sum = 0.0;
    for (size_t i = 0; i < count; ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    return count == 0 ? 0.0 : std::sqrt(sum / static_cast<double>(count)) / 32768.0;
}

void BM_DecodeVorbisSound_Kit(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = EncodeTone();
    audiokit::testhooks::SetDefaultOutput(audiokit::kOutputManual);
    audiokit::System system;
    if (bytes.empty() || audiokit::CreateSystem(&system) != audiokit::kResultOK ||
        system.init(8, 0, nullptr) != audiokit::kResultOK)
    {
        state.SkipWithError("the kit did not start");
        return;
    }
    audiokit::CreateSoundInfo info = {};
    info.size = sizeof(info);
    info.length = static_cast<uint32_t>(bytes.size());
    info.suggestedSoundType = audiokit::kSoundTypeOggVorbis;
    unsigned int frames = 0;
    double rms = 0.0;
    for (auto _ : state)
    {
        audiokit::Sound sound;
        if (system.createSound(bytes.data(), audiokit::kModeMemory | audiokit::kModeSample, &info,
                               &sound) != audiokit::kResultOK)
        {
            // SkipWithError does not leave the loop by itself; the break does, and the system is
            // still released below.
            state.SkipWithError("the kit did not decode the tone");
            break;
        }
        // The measuring of the result is kept out of the time, while making and releasing the
        // sound stay in it.
        state.PauseTiming();
        sound.getLength(&frames, audiokit::kTimeUnitPCMFrames);
        void* part1 = nullptr;
        void* part2 = nullptr;
        unsigned int length1 = 0;
        unsigned int length2 = 0;
        // A frame is two 16-bit samples, so 4 bytes: 441,000 frames lock 1,764,000 bytes. The
        // lengths come back in bytes too, hence the halving for the sample count.
        sound.lock(0, frames * 4, &part1, &part2, &length1, &length2);
        rms = RootMeanSquare(static_cast<const int16_t*>(part1), length1 / 2);
        sound.unlock(part1, part2, length1, length2);
        state.ResumeTiming();
        sound.release();
    }
    state.counters["frames"] = frames;
    state.counters["rms"] = rms;
    state.SetItemsProcessed(state.iterations() * frames);
    system.release();
}
BENCHMARK(BM_DecodeVorbisSound_Kit)->Unit(benchmark::kMillisecond);

// A read position over bytes it does not own. It stays between 0 and the size, which keeps the
// subtraction in ReadMemory from wrapping.
struct MemoryFile
{
    const std::vector<uint8_t>* bytes;
    size_t position;
};

// Follows fread: near the end it copies what is left, and at the end it returns 0.
size_t ReadMemory(void* buffer, size_t size, size_t count, void* source)
{
    MemoryFile& file = *static_cast<MemoryFile*>(source);
    const size_t wanted = size * count;
    const size_t available = file.bytes->size() - file.position;
    const size_t copied = wanted < available ? wanted : available;
    std::memcpy(buffer, file.bytes->data() + file.position, copied);
    file.position += copied;
    return copied / size;
}

// Follows fseek: 0 on success, -1 for a target outside the data, with the position left as it was.
// The end itself is a valid target, so seeking there and asking TellMemory gives the size.
int SeekMemory(void* source, ogg_int64_t offset, int whence)
{
    MemoryFile& file = *static_cast<MemoryFile*>(source);
    const ogg_int64_t base = whence == SEEK_SET   ? 0
                             : whence == SEEK_CUR ? static_cast<ogg_int64_t>(file.position)
                                                  : static_cast<ogg_int64_t>(file.bytes->size());
    const ogg_int64_t target = base + offset;
    if (target < 0 || target > static_cast<ogg_int64_t>(file.bytes->size()))
        return -1;
    file.position = static_cast<size_t>(target);
    return 0;
}

long TellMemory(void* source)
{
    return static_cast<long>(static_cast<MemoryFile*>(source)->position);
}

void BM_DecodeVorbisSound_Vorbisfile(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = EncodeTone();
    // The null entry is the close callback: the bytes and the MemoryFile belong to this function,
    // so ov_clear has nothing to close.
    const ov_callbacks callbacks = {ReadMemory, SeekMemory, nullptr, TellMemory};
    size_t frames = 0;
    double rms = 0.0;
    for (auto _ : state)
    {
        MemoryFile file = {&bytes, 0};
        OggVorbis_File vorbis;
        if (ov_open_callbacks(&file, &vorbis, nullptr, 0, callbacks) != 0)
        {
            state.SkipWithError("vorbisfile did not open the tone");
            break;
        }
        // The total over the whole stream, in frames, doubled for the two channels.
        std::vector<int16_t> samples(static_cast<size_t>(ov_pcm_total(&vorbis, -1)) * 2);
        size_t done = 0;
        for (;;)
        {
            int link = 0;
            // ov_read returns only a part of the stream per call and counts in bytes, so the
            // offset and the room left are in bytes. The arguments 0, 2, 1 ask for little-endian,
            // 16-bit, signed samples.
            const long read = ov_read(&vorbis, reinterpret_cast<char*>(samples.data()) + done,
                                      static_cast<int>(samples.size() * 2 - done), 0, 2, 1, &link);
            // Zero is the end of the stream and a negative value an error; either ends the loop,
            // and frames counts what was decoded until then.
            if (read <= 0)
                break;
            done += static_cast<size_t>(read);
        }
        ov_clear(&vorbis);
        frames = done / 4;
        state.PauseTiming();
        rms = RootMeanSquare(samples.data(), done / 2);
        state.ResumeTiming();
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["rms"] = rms;
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(frames));
}
BENCHMARK(BM_DecodeVorbisSound_Vorbisfile)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
