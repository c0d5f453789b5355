// The audio kit's mixer beside a plain loop doing the same work: one second of 32 looping mono
// 16-bit voices at 44,100 Hz, each placed in 3D at its own distance and angle around the
// listener and attenuated by a roll-off callback, mixed to stereo floats.
// - BM_Mix32Voices3D_Kit: the kit on its manual output, the voices' gains worked out by the kit
//   each block.
// - BM_Mix32Voices3D_PlainLoop: a loop summing the same samples with gains worked out once.
// - BM_Mix32VoicesLowPass_Kit and BM_Mix32VoicesLowPass_PlainLoop: the same voices through a
//   low-pass filter at 5 kHz on the master group, the plain loop running the same two-pole filter
//   over its mix.
// Items are output frames; the counters "frames" and "rms" of each pair must agree (the mix's root
// mean square within 2%, within 5% through the filter).

#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/AudioKitTestHooks.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
const int kVoices = 32;
const int kRate = 44100;
const unsigned int kFrames = kRate;
const float kPi = 3.14159265F;

struct Voice
{
    std::vector<int16_t> samples;
    audiokit::Vector3 position;
};

float Attenuation(float distance)
{
    return 1.0F / (1.0F + 0.25F * distance);
}

float KitRolloff(audiokit::Channel, float distance)
{
    return Attenuation(distance);
}

// Tones of different lengths and pitches, quiet enough that the sum never clips.
std::vector<Voice> MakeVoices()
{
    std::vector<Voice> voices(kVoices);
    for (int v = 0; v < kVoices; ++v)
    {
        const int length = 2000 + v * 331;
        const double cycles = 3.0 + v;
        voices[v].samples.resize(length);
        for (int i = 0; i < length; ++i)
            voices[v].samples[i] = static_cast<int16_t>(
                std::lrint(3000.0 * std::sin(2.0 * 3.14159265358979 * cycles * i / length)));
        const float angle = v * (2.0F * kPi / kVoices);
        const float distance = 1.0F + v * 0.75F;
        voices[v].position = {distance * std::sin(angle), 0.0F, distance * std::cos(angle)};
    }
    return voices;
}

double RootMeanSquare(const std::vector<float>& frames)
{
    double sum = 0.0;
    for (float value : frames)
        sum += static_cast<double>(value) * value;
    return frames.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(frames.size()));
}

const float kCutoff = 5000.0F;

void MixVoicesWithKit(benchmark::State& state, bool lowPass)
{
    const std::vector<Voice> voices = MakeVoices();
    audiokit::testhooks::SetDefaultOutput(audiokit::kOutputManual);
    audiokit::System system;
    if (audiokit::CreateSystem(&system) != audiokit::kResultOK ||
        system.init(kVoices, 0, nullptr) != audiokit::kResultOK ||
        system.set3DRolloffCallback(KitRolloff) != audiokit::kResultOK)
    {
        state.SkipWithError("the kit did not start");
        return;
    }
    audiokit::DSP filter;
    if (lowPass)
    {
        audiokit::ChannelGroup master;
        system.getMasterChannelGroup(&master);
        system.createDSPByType(audiokit::kDSPTypeLowPass, &filter);
        filter.setParameter(audiokit::kFilterCutoff, kCutoff);
        master.addDSP(filter);
    }
    std::vector<audiokit::Sound> sounds;
    for (const Voice& voice : voices)
    {
        audiokit::CreateSoundInfo info = {};
        info.size = sizeof(info);
        info.length = static_cast<unsigned int>(voice.samples.size() * sizeof(int16_t));
        info.channels = 1;
        info.defaultFrequency = kRate;
        info.format = audiokit::kFormatPCM16;
        audiokit::Sound sound;
        const unsigned int mode = audiokit::kModeMemory | audiokit::kModeRawPCM |
                                  audiokit::kModeLoop | audiokit::kMode3D |
                                  audiokit::kModeEngineRolloff;
        system.createSound(voice.samples.data(), mode, &info, &sound);
        audiokit::Channel channel;
        system.playSound(-1, sound, true, &channel);
        channel.set3DAttributes(&voice.position, nullptr);
        channel.setPaused(false);
        sounds.push_back(sound);
    }
    // The first second is the one the plain loop mixes; the timed seconds follow it.
    std::vector<float> mixed;
    audiokit::testhooks::MixManualOutput(system, kFrames);
    audiokit::testhooks::GetManualOutput(system, &mixed);
    for (auto _ : state)
    {
        audiokit::testhooks::ClearManualOutput(system);
        audiokit::testhooks::MixManualOutput(system, kFrames);
        benchmark::ClobberMemory();
    }
    state.counters["frames"] = static_cast<double>(mixed.size() / 2);
    state.counters["rms"] = RootMeanSquare(mixed);
    state.SetItemsProcessed(state.iterations() * kFrames);
    for (audiokit::Sound sound : sounds)
        sound.release();
    system.release();
}

void BM_Mix32Voices3D_Kit(benchmark::State& state)
{
    MixVoicesWithKit(state, false);
}
BENCHMARK(BM_Mix32Voices3D_Kit)->Unit(benchmark::kMillisecond);

void BM_Mix32VoicesLowPass_Kit(benchmark::State& state)
{
    MixVoicesWithKit(state, true);
}
BENCHMARK(BM_Mix32VoicesLowPass_Kit)->Unit(benchmark::kMillisecond);

// A two-pole low-pass (a flat one, Q of one over the square root of two) over stereo frames.
class PlainLowPass
{
public:
    explicit PlainLowPass(float cutoff)
    {
        const double omega = 2.0 * 3.14159265358979 * cutoff / kRate;
        const double alpha = std::sin(omega) / (2.0 * 0.70710678118654752);
        const double cosine = std::cos(omega);
        const double a0 = 1.0 + alpha;
        m_B0 = (1.0 - cosine) / 2.0 / a0;
        m_B1 = (1.0 - cosine) / a0;
        m_B2 = m_B0;
        m_A1 = -2.0 * cosine / a0;
        m_A2 = (1.0 - alpha) / a0;
    }

    void Run(std::vector<float>& frames)
    {
        for (size_t i = 0; i < frames.size(); ++i)
        {
            double* state = m_State[i % 2];
            const double x = frames[i];
            const double y = m_B0 * x + state[0];
            state[0] = m_B1 * x - m_A1 * y + state[1];
            state[1] = m_B2 * x - m_A2 * y;
            frames[i] = static_cast<float>(y);
        }
    }

private:
    double m_B0, m_B1, m_B2, m_A1, m_A2;
    double m_State[2][2] = {};
};

void MixVoicesInPlainLoop(benchmark::State& state, bool lowPass)
{
    const std::vector<Voice> voices = MakeVoices();
    std::vector<float> left(kVoices);
    std::vector<float> right(kVoices);
    for (int v = 0; v < kVoices; ++v)
    {
        const audiokit::Vector3& p = voices[v].position;
        const float distance = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        const float angle = (p.x / distance + 1.0F) * kPi * 0.25F;
        left[v] = Attenuation(distance) * std::cos(angle);
        right[v] = Attenuation(distance) * std::sin(angle);
    }
    std::vector<float> mixed(kFrames * 2);
    PlainLowPass filter(kCutoff);
    for (auto _ : state)
    {
        std::fill(mixed.begin(), mixed.end(), 0.0F);
        for (int v = 0; v < kVoices; ++v)
        {
            const std::vector<int16_t>& samples = voices[v].samples;
            size_t position = 0;
            for (unsigned int i = 0; i < kFrames; ++i)
            {
                const float value = samples[position] * (1.0F / 32768.0F);
                mixed[i * 2] += value * left[v];
                mixed[i * 2 + 1] += value * right[v];
                if (++position == samples.size())
                    position = 0;
            }
        }
        if (lowPass)
            filter.Run(mixed);
        benchmark::DoNotOptimize(mixed.data());
        benchmark::ClobberMemory();
    }
    state.counters["frames"] = static_cast<double>(mixed.size() / 2);
    state.counters["rms"] = RootMeanSquare(mixed);
    state.SetItemsProcessed(state.iterations() * kFrames);
}

void BM_Mix32Voices3D_PlainLoop(benchmark::State& state)
{
    MixVoicesInPlainLoop(state, false);
}
BENCHMARK(BM_Mix32Voices3D_PlainLoop)->Unit(benchmark::kMillisecond);

void BM_Mix32VoicesLowPass_PlainLoop(benchmark::State& state)
{
    MixVoicesInPlainLoop(state, true);
}
BENCHMARK(BM_Mix32VoicesLowPass_PlainLoop)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
