/*
 * Renders a block by walking the group tree from its roots: channels and child groups are summed
 * into a scratch buffer for their depth, run through effects, scaled and handed to the parent.
 * Voices read a sample, a stream or a generator and add to the buffer they are given, so many can
 * share one. Prepare must size the scratch buffers before Mix, and EnsureDepth must cover the
 * depth of the tree. A voice that reaches its end is only marked during the walk and freed after
 * it.
 */
#include "Platform/AudioKit/Mixer.h"

#include "Platform/AudioKit/SampleFormat.h"
#include "Platform/AudioKit/SignalTap.h"
#include "Platform/AudioKit/StreamBuffer.h"
#include "Platform/AudioKit/SystemState.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace audiokit
{
namespace detail
{
namespace
{
// Positions are fixed point, a whole frame number with a 32-bit fraction, so this step moves one
// source frame per output frame.
const int64_t kUnitStep = int64_t(1) << 32;
const float kFractionScale = 1.0F / 4294967296.0F;
const size_t kMaximumBuiltinParameters = 16;
// A sample is read at most 256 frames per output frame, a stream at most 4.
const int64_t kMaximumSampleStep = kUnitStep * 256;
const int64_t kMaximumStreamStep = kUnitStep * 4;

// Negative steps work too: from frame 5 and fraction 0, half a frame back gives a total of
// -2147483648. The shift makes that -1 and the low bits make one half, so the position becomes
// 4.5.
void Advance(int64_t* frame, uint32_t* fraction, int64_t step)
{
    const int64_t total = static_cast<int64_t>(*fraction) + step;
    *frame += total >> 32;
    *fraction = static_cast<uint32_t>(total & 0xffffffff);
}

// The fast case of a mono sample at its own rate into stereo, as most voices are.
template <int Format>
bool MixMonoAtRate(const uint8_t* data, int64_t length, bool loop, const ChannelMix& mix,
                   float* buffer, unsigned int first, unsigned int frames, int64_t* frame)
{
    const float left = mix.gains[0][0];
    const float right = mix.gains[0][1];
    unsigned int i = first;
    int64_t position = *frame;
    while (i < frames)
    {
        if (position >= length)
        {
            if (!loop)
                break;
            position = 0;
        }
        // Each run stops at the end of the block or of the sound, whichever is nearer, so the
        // inner loop needs no wrap test. With 256 frames to fill and 100 left in a looping sound,
        // it mixes 100 and goes on from frame 0.
        const int64_t run = std::min<int64_t>(frames - i, length - position);
        float* out = buffer + static_cast<size_t>(i) * 2;
        for (int64_t k = 0; k < run; ++k)
        {
            const float value = ReadSample<Format>(data, static_cast<size_t>(position + k));
            out[k * 2] += value * left;
            out[k * 2 + 1] += value * right;
        }
        i += static_cast<unsigned int>(run);
        position += run;
    }
    *frame = position;
    // A one-shot that lands exactly on its last frame's end reports so in this block, not in the
    // next one.
    return loop || position < length;
}

template <int Format>
bool MixInterpolated(const uint8_t* data, int channels, int64_t length, bool loop,
                     const ChannelMix& mix, int outputChannels, int64_t step, SignalTap* tap,
                     float* buffer, unsigned int first, unsigned int frames, int64_t* frame,
                     uint32_t* fraction)
{
    int64_t position = *frame;
    uint32_t part = *fraction;
    float values[kMaximumChannels];
    for (unsigned int i = first; i < frames; ++i)
    {
        if (position >= length || position < 0)
        {
            if (!loop)
                break;
            // The second modulo brings back positions before the start, as backward play produces:
            // -3 in a sound of 10 frames becomes 7.
            position = ((position % length) + length) % length;
        }
        int64_t next = position + 1;
        // At the last frame a loop blends toward its first frame, which keeps the seam smooth. A
        // one-shot blends the frame with itself, so nothing past the data is read.
        if (next >= length)
            next = loop ? 0 : position;
        const float t = static_cast<float>(part) * kFractionScale;
        float* out = buffer + static_cast<size_t>(i) * static_cast<size_t>(outputChannels);
        for (int c = 0; c < channels; ++c)
        {
            const float a = ReadSample<Format>(data, static_cast<size_t>(position * channels + c));
            const float b = ReadSample<Format>(data, static_cast<size_t>(next * channels + c));
            const float value = a + (b - a) * t;
            for (int o = 0; o < outputChannels; ++o)
                out[o] += value * mix.gains[c][o];
            // The tap gets the voice in the sound's own channels, scaled by the level but not
            // panned.
            values[c] = value * mix.level;
        }
        if (tap != nullptr)
            tap->WriteFrame(values);
        Advance(&position, &part, step);
    }
    *frame = position;
    *fraction = part;
    return loop || (position < length && position >= 0);
}

template <int Format>
bool MixSampleFrames(const SoundImpl& sound, ChannelImpl& channel, const ChannelMix& mix,
                     int outputChannels, int64_t step, float* buffer, unsigned int first,
                     unsigned int frames)
{
    const int64_t length = static_cast<int64_t>(sound.lengthFrames);
    const bool loop = (channel.mode & kModeLoop) != 0;
    // The fast path neither interpolates nor feeds a tap nor wraps a negative position, so all of
    // these must hold. A channel left between two frames by an earlier pitch change takes the
    // general path even at a step of one.
    if (step == kUnitStep && channel.fraction == 0 && sound.channels == 1 && outputChannels == 2 &&
        channel.tap == nullptr && channel.frame >= 0)
        return MixMonoAtRate<Format>(sound.data, length, loop, mix, buffer, first, frames,
                                     &channel.frame);
    return MixInterpolated<Format>(sound.data, sound.channels, length, loop, mix, outputChannels,
                                   step, channel.tap, buffer, first, frames, &channel.frame,
                                   &channel.fraction);
}

void MixFloatFrames(const float* source, int channels, const ChannelMix& mix, int outputChannels,
                    SignalTap* tap, float* buffer, unsigned int frames)
{
    float values[kMaximumChannels];
    for (unsigned int i = 0; i < frames; ++i)
    {
        const float* in = source + static_cast<size_t>(i) * static_cast<size_t>(channels);
        float* out = buffer + static_cast<size_t>(i) * static_cast<size_t>(outputChannels);
        for (int c = 0; c < channels; ++c)
        {
            for (int o = 0; o < outputChannels; ++o)
                out[o] += in[c] * mix.gains[c][o];
            values[c] = in[c] * mix.level;
        }
        if (tap != nullptr)
            tap->WriteFrame(values);
    }
}

// Overwrites the output instead of adding to it, and reads a whole input frame for each output
// channel, so the two buffers must be different.
void Remap(const float* input, int inputChannels, float* output, int outputChannels,
           unsigned int frames)
{
    GainMatrix gains;
    PanGains2D(inputChannels, outputChannels, 0.0F, gains);
    for (unsigned int i = 0; i < frames; ++i)
    {
        const float* in = input + static_cast<size_t>(i) * static_cast<size_t>(inputChannels);
        float* out = output + static_cast<size_t>(i) * static_cast<size_t>(outputChannels);
        for (int o = 0; o < outputChannels; ++o)
        {
            float sum = 0.0F;
            for (int c = 0; c < inputChannels; ++c)
                sum += in[c] * gains[c][o];
            out[o] = sum;
        }
    }
}

// An active effect may make sound out of silence, such as a tail that still rings, so a group with
// one must not be skipped. Bypassed effects do not count.
bool RunsAnyEffect(const GroupImpl& group)
{
    for (size_t i = 0; i < group.effects.size(); ++i)
        if (!group.effects[i]->bypass)
            return true;
    return false;
}
} // namespace

Mixer::Mixer(SystemImpl& system)
    : m_System(system)
{
}

void Mixer::Prepare()
{
    const size_t block = static_cast<size_t>(m_System.blockLength) * kMaximumChannels;
    // Sized for the hungriest stream: at the top step of 4, a block of 512 frames can ask for 2050
    // source frames, in as many channels as the kit allows.
    m_Source.assign(block * 4 + kMaximumChannels * 2, 0.0F);
    m_Silence.assign(block, 0.0F);
    m_ChannelFrames.assign(block, 0.0F);
    m_Reverb.Prepare(block);
    // Dropping the levels makes EnsureDepth build them again, since the old ones may have been
    // sized for another block length.
    m_Levels.clear();
    EnsureDepth(1);
}

void Mixer::EnsureDepth(int depth)
{
    const size_t block = static_cast<size_t>(m_System.blockLength) * kMaximumChannels;
    // Levels are only added here, so asking for a smaller depth changes nothing.
    while (m_Levels.size() < static_cast<size_t>(depth))
    {
        m_Levels.push_back(Level());
        m_Levels.back().mix.assign(block, 0.0F);
        m_Levels.back().effect.assign(block, 0.0F);
    }
}

void Mixer::Mix(float* output, unsigned int frames)
{
    const int channels = m_System.outputChannels;
    const size_t samples = static_cast<size_t>(frames) * static_cast<size_t>(channels);
    std::memset(output, 0, samples * sizeof(float));
    m_System.mixing = true;
    m_Reverb.Begin(m_System);
    // Effects and callbacks may change the tree while it is mixed: walk it by index, so that a
    // change costs at most a glitch in this block, never a dangling element.
    for (size_t i = 0; i < m_System.roots.size(); ++i)
    {
        const float* mixed = MixGroup(*m_System.roots[i], frames, 0);
        if (mixed == nullptr)
            continue;
        for (size_t s = 0; s < samples; ++s)
            output[s] += mixed[s];
    }
    // Runs after the whole tree, when each sending channel has been added to the reverb, and
    // before the limiting so that the final output is covered by it.
    m_Reverb.Finish(output, frames, channels, m_System.rate);
    SanitizeSamples(output, samples);
    // Freeing waits until no group is walking its channel list. A generation of zero marks a
    // channel slot that is not in use.
    for (ChannelImpl& channel : m_System.channels)
        if (channel.generation != 0 && channel.ended)
            m_System.FreeChannel(channel);
    m_System.mixing = false;
    m_System.DeleteDeferred();
}

const float* Mixer::MixGroup(GroupImpl& group, unsigned int frames, size_t depth)
{
    // A group deeper than the prepared levels is left out, along with its children, because there
    // is no buffer to mix it into.
    if (depth >= m_Levels.size())
        return nullptr;
    const int outputChannels = m_System.outputChannels;
    const size_t samples = static_cast<size_t>(frames) * static_cast<size_t>(outputChannels);
    // Each depth has its own pair of buffers, so a group's sum survives while its children are
    // mixed. Siblings share a pair, so a returned block must be added before the next group of
    // that depth overwrites it.
    float* current = m_Levels[depth].mix.data();
    float* other = m_Levels[depth].effect.data();
    std::memset(current, 0, samples * sizeof(float));
    bool sounding = false;
    for (size_t i = 0; i < group.channels.size(); ++i)
    {
        ChannelImpl& channel = *group.channels[i];
        if (channel.generation == 0 || channel.ended)
            continue;
        // Paused and delayed channels count as well, although they add nothing, so their group
        // returns a block and not null.
        sounding = true;
        // While the reverb is sending, a 3D channel is first mixed alone so that the reverb can be
        // given just that voice. What it takes is therefore the sound before this group's effects
        // and the volume applied below.
        if (!m_Reverb.Sending() || (channel.mode & kMode3D) == 0)
        {
            MixChannel(channel, current, frames);
            continue;
        }
        std::memset(m_ChannelFrames.data(), 0, samples * sizeof(float));
        MixChannel(channel, m_ChannelFrames.data(), frames);
        for (size_t s = 0; s < samples; ++s)
            current[s] += m_ChannelFrames[s];
        m_Reverb.Add(m_ChannelFrames.data(), samples);
    }
    for (size_t i = 0; i < group.children.size(); ++i)
    {
        const float* child = MixGroup(*group.children[i], frames, depth + 1);
        if (child == nullptr)
            continue;
        sounding = true;
        for (size_t s = 0; s < samples; ++s)
            current[s] += child[s];
    }
    // Most groups are quiet most of the time: a block of silence that no effect and no tap takes
    // stays silence through the volume, so the parent is spared adding it.
    if (!sounding && group.tap == nullptr && !RunsAnyEffect(group))
        return nullptr;
    // Loud voices at large volumes may sum past what a float holds: effects, taps and the parent
    // are never given more than the sample limit.
    SanitizeSamples(current, samples);
    int channels = outputChannels;
    // Each effect reads one buffer and writes the other, and the swap turns its output into the
    // next one's input. The channel count travels along: if an effect widens stereo to six
    // channels, the next one is handed six.
    for (size_t i = 0; i < group.effects.size(); ++i)
    {
        DSPUnit& effect = *group.effects[i];
        if (effect.bypass)
            continue;
        channels = RunEffect(effect, current, other, frames, channels);
        std::swap(current, other);
    }
    // The last effect may leave a different channel count from the output's, but the volume loop,
    // the tap and the parent all count samples in the output's layout.
    if (channels != outputChannels)
    {
        Remap(current, channels, other, outputChannels, frames);
        std::swap(current, other);
    }
    for (size_t s = 0; s < samples; ++s)
        current[s] *= group.volume;
    // A volume above 1 can lift samples over the limit again, so the earlier pass does not cover
    // the tap and the parent.
    SanitizeSamples(current, samples);
    if (group.tap != nullptr)
        group.tap->Write(current, frames);
    return current;
}

void Mixer::MixChannel(ChannelImpl& channel, float* buffer, unsigned int frames)
{
    // Returns before the start time is looked at, so a delayed channel stays delayed during a
    // pause. If its time passes meanwhile, it starts at the first frame of the block that follows.
    if (channel.paused)
        return;
    unsigned int first = 0;
    if (channel.delayed)
    {
        // With the clock at 1000 and 256 frames to mix, a start at 1256 waits for the next block,
        // one at 1100 begins at frame 100, and one at 900 begins at once.
        if (channel.startClock >= m_System.clock + frames)
            return;
        if (channel.startClock > m_System.clock)
            first = static_cast<unsigned int>(channel.startClock - m_System.clock);
        channel.delayed = false;
    }
    // A streamed channel has a sound too, so the stream must be tested before the sample.
    if (channel.dsp != nullptr)
        MixGenerator(channel, buffer, first, frames);
    else if (channel.PlayedStream() != nullptr)
        MixStream(channel, buffer, first, frames);
    else if (channel.sound != nullptr)
        MixSample(channel, buffer, first, frames);
}

int64_t Mixer::StepOf(const ChannelImpl& channel, float pitch) const
{
    // A 22050 Hz sound at pitch 1 in a 44100 Hz mix gives 2147483648, half a frame per output
    // frame. A negative frequency or pitch gives a backward step. The clamp comes before the
    // conversion because a double beyond the integer's range has no defined result.
    const double step = static_cast<double>(channel.frequency) * pitch /
                        static_cast<double>(m_System.rate) * static_cast<double>(kUnitStep);
    return static_cast<int64_t>(std::clamp(step, -static_cast<double>(kMaximumSampleStep),
                                           static_cast<double>(kMaximumSampleStep)));
}

void Mixer::MixSample(ChannelImpl& channel, float* buffer, unsigned int first, unsigned int frames)
{
    const SoundImpl& sound = *channel.sound;
    ChannelMix mix;
    ComputeChannelMix(m_System, channel, sound.channels, &mix);
    const int64_t step = StepOf(channel, mix.pitch);
    // A step of zero holds the channel in place, silent but not ended. An empty sound must not go
    // further, since looping over no frames would never advance and the wrap would divide by zero.
    if (step == 0 || sound.lengthFrames == 0)
        return;
    const int outputChannels = m_System.outputChannels;
    bool playing = true;
    // The format is chosen once per block and passed on as a template argument, so the inner loops
    // do not test it for each sample.
    switch (sound.format)
    {
    case kFormatPCM8:
        playing =
            MixSampleFrames<1>(sound, channel, mix, outputChannels, step, buffer, first, frames);
        break;
    case kFormatPCM16:
        playing =
            MixSampleFrames<2>(sound, channel, mix, outputChannels, step, buffer, first, frames);
        break;
    case kFormatPCM24:
        playing =
            MixSampleFrames<3>(sound, channel, mix, outputChannels, step, buffer, first, frames);
        break;
    case kFormatPCM32:
        playing =
            MixSampleFrames<4>(sound, channel, mix, outputChannels, step, buffer, first, frames);
        break;
    case kFormatPCMFloat:
        playing =
            MixSampleFrames<5>(sound, channel, mix, outputChannels, step, buffer, first, frames);
        break;
    default:
        break;
    }
    if (!playing)
        channel.ended = true;
}

void Mixer::MixStream(ChannelImpl& channel, float* buffer, unsigned int first, unsigned int frames)
{
    SoundImpl& sound = *channel.sound;
    StreamBuffer& stream = *channel.PlayedStream();
    ChannelMix mix;
    ComputeChannelMix(m_System, channel, sound.channels, &mix);
    // Frames leave the ring in order, so a stream cannot run backward: a negative step becomes
    // zero and consumes nothing.
    const int64_t step = std::clamp<int64_t>(StepOf(channel, mix.pitch), 0, kMaximumStreamStep);
    const int channels = sound.channels;
    const size_t capacity = m_Source.size() / static_cast<size_t>(channels);
    // The whole frames the steps will cross, plus two so that interpolation finds its next frame.
    // For 256 output frames at a step of 1.5 from fraction 0, that is 384 + 2 = 386.
    const uint64_t wanted = ((static_cast<uint64_t>(channel.fraction) +
                              static_cast<uint64_t>(step) * (frames - first)) >>
                             32) +
                            2;
    uint32_t available = 0;
    {
        // Frames are copied out under the lock and mixed without it, so other users of the stream
        // wait only for the copy. They stay counted in the ring until the amount consumed is
        // known.
        std::lock_guard<std::mutex> guard(m_System.streamMutex);
        available = static_cast<uint32_t>(std::min<uint64_t>({stream.count, wanted, capacity}));
        for (uint32_t k = 0; k < available; ++k)
        {
            // The ring wraps: with a capacity of 1000 and the first frame at 990, the eleventh
            // frame comes from position 0.
            const size_t from = static_cast<size_t>((stream.first + k) % stream.capacity) *
                                static_cast<size_t>(channels);
            std::memcpy(&m_Source[static_cast<size_t>(k) * static_cast<size_t>(channels)],
                        &stream.ring[from], static_cast<size_t>(channels) * sizeof(float));
        }
    }
    int64_t consumed = 0;
    uint32_t fraction = channel.fraction;
    const int outputChannels = m_System.outputChannels;
    float values[kMaximumChannels];
    // If the frames run out early, the rest of the block gets nothing from this stream and the
    // channel's position stops with them.
    for (unsigned int i = first; i < frames && step > 0 && consumed < available; ++i)
    {
        const float t = static_cast<float>(fraction) * kFractionScale;
        const int64_t next = consumed + 1 < available ? consumed + 1 : consumed;
        float* out = buffer + static_cast<size_t>(i) * static_cast<size_t>(outputChannels);
        for (int c = 0; c < channels; ++c)
        {
            const float a = m_Source[static_cast<size_t>(consumed * channels + c)];
            const float b = m_Source[static_cast<size_t>(next * channels + c)];
            const float value = a + (b - a) * t;
            for (int o = 0; o < outputChannels; ++o)
                out[o] += value * mix.gains[c][o];
            values[c] = value * mix.level;
        }
        if (channel.tap != nullptr)
            channel.tap->WriteFrame(values);
        Advance(&consumed, &fraction, step);
    }
    // The last step can pass the end of the copy: with 10 frames at a step of 4, reads fall on 0,
    // 4 and 8 and the position ends at 12. Only 10 may be taken off, or the ring's unsigned count
    // would wrap.
    consumed = std::min<int64_t>(consumed, available);
    channel.fraction = fraction;
    channel.frame += consumed;
    if (sound.lengthFrames != 0 && (channel.mode & kModeLoop) != 0)
        channel.frame %= static_cast<int64_t>(sound.lengthFrames);
    std::lock_guard<std::mutex> guard(m_System.streamMutex);
    stream.first = static_cast<uint32_t>((stream.first + consumed) % stream.capacity);
    stream.count -= static_cast<uint32_t>(consumed);
    // An empty ring alone does not end the channel, because the source may still deliver more or a
    // pending seek may bring new frames.
    if (stream.count == 0 && stream.sourceEnded && !stream.seekPending)
        channel.ended = true;
    m_System.streamChanged.notify_all();
}

void Mixer::MixGenerator(ChannelImpl& channel, float* buffer, unsigned int first,
                         unsigned int frames)
{
    DSPUnit& effect = *channel.dsp;
    const unsigned int count = frames - first;
    const int inputChannels = effect.channels != 0 ? effect.channels : m_System.outputChannels;
    // The effect receives this buffer through a writable pointer and may have changed it in an
    // earlier run, so it is cleared each time.
    std::fill(m_Silence.begin(), m_Silence.end(), 0.0F);
    const int channels = RunEffect(effect, m_Silence.data(), m_Source.data(), count, inputChannels);
    // The effect's callback may have stopped this channel or given it another effect, and then the
    // result no longer belongs to it.
    if (channel.generation == 0 || channel.dsp != &effect)
        return;
    ChannelMix mix;
    ComputeChannelMix(m_System, channel, channels, &mix);
    MixFloatFrames(m_Source.data(), channels, mix, m_System.outputChannels, channel.tap,
                   buffer + static_cast<size_t>(first) * m_System.outputChannels, count);
    channel.frame += count;
}

int Mixer::RunEffect(DSPUnit& effect, float* input, float* output, unsigned int frames,
                     int channels)
{
    const int outputChannels = effect.OutputChannels(channels);
    const size_t samples = static_cast<size_t>(frames) * static_cast<size_t>(outputChannels);
    // Starting from a copy of the input lets sound pass through when the effect has nothing to run
    // or its callback writes nothing. When the channel counts differ the samples do not line up,
    // so the start is silence.
    if (outputChannels == channels)
        std::memcpy(output, input, samples * sizeof(float));
    else
        std::memset(output, 0, samples * sizeof(float));
    if (effect.builtin != nullptr && outputChannels == channels)
    {
        // The values sit inside larger parameter records, while a builtin effect reads them as one
        // plain array indexed by parameter.
        float parameters[kMaximumBuiltinParameters];
        const size_t count = std::min(effect.parameters.size(), kMaximumBuiltinParameters);
        for (size_t i = 0; i < count; ++i)
            parameters[i] = effect.parameters[i].value;
        effect.builtin->Run(input, output, frames, channels, m_System.rate, parameters);
        SanitizeSamples(output, samples);
    }
    else if (effect.read != nullptr)
    {
        DSPState state = {m_System.HandleOf(effect), reinterpret_cast<void*>(effect.userData)};
        effect.read(&state, input, output, frames, channels, outputChannels);
        // A callback may write whatever it likes, so its samples are limited before another effect
        // or the mix reads them.
        SanitizeSamples(output, samples);
    }
    return outputChannels;
}
} // namespace detail
} // namespace audiokit
