// A stored Ogg Vorbis clip decoded when loaded and read back whole as floats, beside vorbisfile
// decoding the same bytes and converting them: ten seconds of a 44,100 Hz stereo tone, encoded at
// set-up.
// - BM_DecodeVorbisClip_Clip: a clip given the bytes ("m_Stream" 0) makes its sample on the
//   kit's manual output, GetData reads every frame, and the clip is destroyed.
// - BM_DecodeVorbisClip_Vorbisfile: ov_read of the same bytes into 16-bit frames, each sample
//   then divided by 32,768 into one float buffer.
// Items are frames; the counters "frames" (equal) and "rms" (within 0.1%) of the two must agree.

#include "Bench/Support/BenchmarkMain.h"
#include "Platform/AudioKit/AudioKitTestHooks.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/ObjectModelInitialization.h"
#include "Tools/SoundFileWriter/SoundFileWriter.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>
#include <vorbis/vorbisfile.h>

namespace
{
const int kRate = 44100;
const int kFrames = kRate * 10;

// Encodes on the first call and keeps the bytes for the rest of the program, so both benchmarks
// decode identical input. The callers treat an empty vector as a failed set-up.
const std::vector<uint8_t>& ToneBytes()
{
    static const std::vector<uint8_t> bytes = []
    {
        std::vector<uint8_t> encoded;
        std::string error;
        EncodeTone(kSoundEncodingVorbis, {{440.0, 660.0}, 10.0, kRate, 2}, &encoded, &error);
        return encoded;
    }();
    return bytes;
}

// The audio manager of the program, on the kit's manual output.
AudioManager* StartAudio()
{
    // A function-local static makes the manager once, however often the benchmark function is
    // entered.
    static AudioManager* manager = []
    {
        InitializeObjectModelClasses();
        InitializeObjectModelHandlers();
        // The output is chosen before the manager is made and awoken; keep that order, as this
        // sets the default output.
        audiokit::testhooks::SetDefaultOutput(audiokit::kOutputManual);
        AudioManager* made = static_cast<AudioManager*>(
            Object::Produce(ClassID(AudioManager), 0, kMemBaseObject, kCreateOnMainThread));
        made->AwakeFromLoad(kDefaultAwakeFromLoad);
        SetManagerPtrInContext(ManagerContext::kAudioManager, made);
        return made;
    }();
    return manager;
}

// Sums the squares in double, since adding 882,000 float squares in float would lose precision. No
// samples give 0 instead of a division by zero.
double RootMeanSquare(const std::vector<float>& samples)
{
    double sum = 0.0;
    for (float sample : samples)
        sum += static_cast<double>(sample) * sample;
    return samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

// Takes the frames of one iteration, not the total. A frame is one sample per channel, so 441,000
// stereo frames come with 882,000 samples.
void SetCounters(benchmark::State& state, size_t frames, const std::vector<float>& samples)
{
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(frames));
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["rms"] = RootMeanSquare(samples);
}

void BM_DecodeVorbisClip_Clip(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = ToneBytes();
    AudioManager* manager = StartAudio();
    if (bytes.empty() || manager->GetKitSystem().isNull())
    {
        state.SkipWithError("no tone or no kit");
        return;
    }
    // Declared outside the loop so that its storage is reused: after the first iteration the
    // resize need not allocate.
    std::vector<float> samples;
    size_t frames = 0;
    for (auto _ : state)
    {
        AudioClip* clip = static_cast<AudioClip*>(
            Object::Produce(ClassID(AudioClip), 0, kMemBaseObject, kCreateOnMainThread));
        // The bytes have static storage, so the pointer stays valid for as long as the clip lives.
        clip->SetAudioData(bytes.data(), static_cast<unsigned int>(bytes.size()), false, false,
                           AudioClip::kDecompressOnLoad, false, audiokit::kSoundTypeOggVorbis,
                           audiokit::kFormatPCM16);
        frames = clip->GetSampleCount();
        // GetData counts in frames but writes interleaved floats, so the buffer needs frames times
        // channels.
        samples.resize(frames * static_cast<size_t>(clip->GetChannelCount()));
        clip->GetData(samples.data(), static_cast<uint32_t>(frames), 0);
        benchmark::DoNotOptimize(samples.data());
        // Destroying the clip inside the loop makes each iteration decode afresh and counts the
        // release in the time.
        DestroySingleObject(clip);
    }
    SetCounters(state, frames, samples);
}

// A read cursor over bytes it does not own. ReadMemory and SeekMemory keep the position between 0
// and the size, so the subtraction in ReadMemory cannot wrap.
struct MemoryFile
{
    const std::vector<uint8_t>* bytes;
    size_t position;
};

// Follows the contract of fread: a request past the end is cut to what is left, and the result
// counts items, not bytes. At the end it returns 0, which vorbisfile takes as end of file.
size_t ReadMemory(void* buffer, size_t size, size_t count, void* source)
{
    MemoryFile& file = *static_cast<MemoryFile*>(source);
    const size_t wanted = size * count;
    const size_t left = file.bytes->size() - file.position;
    const size_t read = std::min(wanted, left);
    std::memcpy(buffer, file.bytes->data() + file.position, read);
    file.position += read;
    return size == 0 ? 0 : read / size;
}

// Follows fseek: 0 on success, -1 on failure with the position unchanged. Seeking exactly to the
// end is allowed, which vorbisfile needs to find the length of the stream.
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

void BM_DecodeVorbisClip_Vorbisfile(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = ToneBytes();
    if (bytes.empty())
    {
        state.SkipWithError("no tone");
        return;
    }
    // The null entry is the close callback: ov_clear then has nothing to close, as the bytes
    // belong to ToneBytes.
    const ov_callbacks callbacks = {&ReadMemory, &SeekMemory, nullptr, &TellMemory};
    // Room for eleven seconds, 970,200 samples, while the tone needs about 882,000, so the buffer
    // should not have to grow during timing.
    std::vector<int16_t> pcm(static_cast<size_t>(kFrames + kRate) * 2);
    std::vector<float> samples;
    size_t frames = 0;
    for (auto _ : state)
    {
        // A new cursor for each iteration starts again from the first byte.
        MemoryFile file = {&bytes, 0};
        OggVorbis_File vorbis;
        if (ov_open_callbacks(&file, &vorbis, nullptr, 0, callbacks) != 0)
        {
            state.SkipWithError("vorbisfile refused the tone");
            return;
        }
        size_t read = 0;
        int section = 0;
        for (;;)
        {
            // A full buffer is doubled before reading, so ov_read is never asked for zero bytes.
            const size_t room = (pcm.size() - read) * sizeof(int16_t);
            if (room == 0)
                pcm.resize(pcm.size() * 2);
            // One call may return far less than asked for, hence the loop. The arguments 0, 2, 1
            // ask for little-endian, 16-bit, signed samples.
            const long got = ov_read(
                &vorbis, reinterpret_cast<char*>(pcm.data() + read),
                static_cast<int>(std::min<size_t>((pcm.size() - read) * sizeof(int16_t), 65536)), 0,
                2, 1, &section);
            // Zero is the end of the stream and a negative value an error; either ends the loop.
            if (got <= 0)
                break;
            // ov_read reports bytes: 4096 of them are 2048 samples, or 1024 stereo frames.
            read += static_cast<size_t>(got) / sizeof(int16_t);
        }
        ov_clear(&vorbis);
        samples.resize(read);
        // Maps the 16-bit range to -1 up to just under 1: 16384 becomes 0.5.
        for (size_t i = 0; i < read; ++i)
            samples[i] = static_cast<float>(pcm[i]) / 32768.0F;
        frames = read / 2;
        benchmark::DoNotOptimize(samples.data());
    }
    SetCounters(state, frames, samples);
}
} // namespace

BENCHMARK(BM_DecodeVorbisClip_Clip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeVorbisClip_Vorbisfile)->Unit(benchmark::kMillisecond);

VEKTU_BENCHMARK_MAIN()
