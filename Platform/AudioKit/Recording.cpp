/*
 * Records one mono stream into a sound's own sample memory. Start picks the capture rate and,
 * unless the driver is a test's sine, opens an SDL device whose callback only queues frames.
 * Advance, driven by the mixing clock, takes the queue or generates the sine and passes it to
 * Write, which resamples, and WriteFrame, which stores and moves the position. The queue is the
 * one thing the device's thread shares with the mixer, so it alone has a mutex.
 */
#include "Platform/AudioKit/Recording.h"

#include "Platform/AudioKit/SampleFormat.h"
#include "Platform/AudioKit/SystemState.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>

namespace audiokit
{
namespace detail
{
namespace
{
const int kCaptureBlock = 512;
// A second of capture at most waits for the mix; more is dropped.
const size_t kLongestQueue = 192000;

void CaptureFromDevice(void* userData, Uint8* stream, int length)
{
    static_cast<Recording*>(userData)->Queue(reinterpret_cast<const float*>(stream),
                                             static_cast<size_t>(length) / sizeof(float));
}

// 24-bit samples are packed here into three bytes, lowest first: 1.0 becomes 8388607, stored as FF
// FF 7F. The clamp keeps louder input from wrapping round.
void StoreSample(int format, float value, uint8_t* destination)
{
    if (format != kFormatPCM24)
    {
        ConvertFromFloat(format, &value, 1, destination);
        return;
    }
    const int32_t scaled =
        static_cast<int32_t>(std::lrint(std::clamp(value, -1.0F, 1.0F) * 8388607.0F));
    destination[0] = static_cast<uint8_t>(scaled);
    destination[1] = static_cast<uint8_t>(scaled >> 8);
    destination[2] = static_cast<uint8_t>(scaled >> 16);
}
} // namespace

Recording::Recording(int id, const RecordDriver& driver, SoundImpl& sound, bool loop)
    : m_Id(id)
    , m_Driver(driver)
    , m_Sound(&sound)
    , m_Loop(loop)
{
}

Recording::~Recording()
{
    if (m_Device == 0)
        return;
    // Closing the device ends its callback, so Queue cannot run on a recording being destroyed. A
    // device that is open also means this recording holds one start of the subsystem, given back
    // next.
    SDL_CloseAudioDevice(m_Device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Result Recording::Start(int id, const RecordDriver& driver, SoundImpl& sound, bool loop,
                        Recording** recording)
{
    *recording = new Recording(id, driver, sound, loop);
    if (*recording == nullptr)
        return kResultOutOfMemory;
    Recording& made = **recording;
    // The sound's own frequency is used where the driver reaches it. A 96000 Hz sound on a driver
    // of 8000 to 48000 Hz is captured at 48000. The floor of 1 keeps the rate from being zero, as
    // Advance divides by it.
    made.m_Rate = std::clamp(static_cast<int>(sound.frequency), std::max(driver.minFrequency, 1),
                             std::max(driver.maxFrequency, 1));
    if (driver.sineFrequency > 0.0)
        made.m_Rate = std::max(driver.maxFrequency, 1);
    // Captured frames per sound frame: 48000 captured for a 96000 Hz sound gives 0.5, so two sound
    // frames for each captured one.
    made.m_Step = made.m_Rate / static_cast<double>(sound.frequency);
    if (driver.sineFrequency > 0.0)
        return kResultOK;
    SDL_AudioSpec wanted = {};
    wanted.freq = made.m_Rate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = kCaptureBlock;
    wanted.callback = CaptureFromDevice;
    // The callback keeps this bare pointer, so the recording must stay at its address until the
    // device is closed.
    wanted.userdata = &made;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
    {
        // With no obtained spec asked for, SDL converts to the wanted one, so the callback gets
        // mono floats at m_Rate.
        made.m_Device = SDL_OpenAudioDevice(driver.name, 1, &wanted, nullptr, 0);
        if (made.m_Device == 0)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (made.m_Device == 0)
    {
        // m_Device is still 0 here, so the destructor does not quit the subsystem a second time.
        delete *recording;
        *recording = nullptr;
        return kResultFormat;
    }
    // SDL opens devices paused; capture begins only here, once the rate and step are set.
    SDL_PauseAudioDevice(made.m_Device, 0);
    return kResultOK;
}

void Recording::Queue(const float* frames, size_t count)
{
    std::lock_guard<std::mutex> guard(m_QueueMutex);
    // The newest frames are the ones dropped: with 191800 queued, a block of 512 keeps its first
    // 200. The inner min stops the unsigned subtraction from wrapping.
    const size_t room = kLongestQueue - std::min(kLongestQueue, m_Queue.size());
    m_Queue.insert(m_Queue.end(), frames, frames + std::min(count, room));
}

void Recording::Advance(unsigned int outputFrames, int outputRate)
{
    if (!m_Active)
        return;
    if (m_Device != 0)
    {
        KitVector<float> captured;
        {
            std::lock_guard<std::mutex> guard(m_QueueMutex);
            // Swapping keeps the lock short: the device's thread never waits for resampling.
            captured.swap(m_Queue);
        }
        Write(captured.data(), captured.size());
        return;
    }
    // The fraction of a frame is carried to the next call, so the sine does not drift from the
    // clock. 512 output frames at 48000 Hz make 470.4 frames at 44100 Hz: 470 are generated now
    // and 0.4 is kept.
    m_CaptureDebt += static_cast<double>(outputFrames) * m_Rate / outputRate;
    float block[kCaptureBlock];
    while (m_CaptureDebt >= 1.0 && m_Active)
    {
        const size_t count = std::min<size_t>(kCaptureBlock, static_cast<size_t>(m_CaptureDebt));
        const double step = 2.0 * M_PI * m_Driver.sineFrequency / m_Rate;
        for (size_t i = 0; i < count; ++i)
        {
            block[i] = m_Driver.amplitude * static_cast<float>(std::sin(m_SinePhase));
            // Wrapping the phase keeps it small, so precision does not fall in a long recording.
            m_SinePhase = std::fmod(m_SinePhase + step, 2.0 * M_PI);
        }
        m_CaptureDebt -= static_cast<double>(count);
        Write(block, count);
    }
}

// Linear resampling that keeps its state between calls, so block boundaries leave no seam. With a
// step of 0.5, each new captured frame yields sound frames at phases 0 and 0.5. With a step of 2,
// a frame is written at phase 0, the phase ends at 1, and the next captured frame writes none.
void Recording::Write(const float* frames, size_t count)
{
    for (size_t i = 0; i < count && m_Active; ++i)
    {
        // The first frame has nothing before it to interpolate from, so it writes no sound frame.
        if (!m_HasPrevious)
        {
            m_Previous = frames[i];
            m_HasPrevious = true;
            continue;
        }
        // Sound frames that fall between the previous captured frame and this one.
        while (m_Phase < 1.0 && m_Active)
        {
            WriteFrame(m_Previous + (frames[i] - m_Previous) * static_cast<float>(m_Phase));
            m_Phase += m_Step;
        }
        m_Phase -= 1.0;
        m_Previous = frames[i];
    }
}

void Recording::WriteFrame(float value)
{
    SoundImpl& sound = *m_Sound;
    const size_t frameBytes = static_cast<size_t>(sound.FrameBytes());
    const size_t sampleBytes = frameBytes / static_cast<size_t>(sound.channels);
    uint8_t* frame = sound.data + static_cast<size_t>(m_Position) * frameBytes;
    for (int c = 0; c < sound.channels; ++c)
        StoreSample(sound.format, value, frame + static_cast<size_t>(c) * sampleBytes);
    // A recording that does not loop ends with its position at the sound's length and inactive,
    // which also stops the loops in Write and Advance before they write past the data.
    if (++m_Position < sound.lengthFrames)
        return;
    if (m_Loop)
        m_Position = 0;
    else
        m_Active = false;
}
} // namespace detail
} // namespace audiokit
