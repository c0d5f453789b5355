#pragma once

#include "Platform/AudioKit/KitMemory.h"
#include "Platform/AudioKit/RecordDrivers.h"

#include <cstdint>
#include <mutex>

namespace audiokit
{
namespace detail
{
struct SystemImpl;
struct SoundImpl;

// One driver recording into a sample: captured frames, resampled linearly to the sound's
// frequency, written in its format into every one of its channels as the mixing clock advances.
// A test's driver captures its sine then; an SDL2 capture device queues what its own thread
// captures (under the recording's own mutex, never the system's lock) until then.
class Recording : public KitObject
{
public:
    ~Recording();
    // Refused (kResultFormat) when the SDL2 device does not open.
    static Result Start(int id, const RecordDriver& driver, SoundImpl& sound, bool loop,
                        Recording** recording);

    int Id() const { return m_Id; }
    SoundImpl* Sound() const { return m_Sound; }
    bool Active() const { return m_Active; }
    uint32_t Position() const { return m_Position; }
    // The mixing clock advanced by that many output frames at the rate, under the system's lock.
    void Advance(unsigned int outputFrames, int outputRate);
    // What an SDL2 capture device captured, on its thread.
    void Queue(const float* frames, size_t count);

private:
    Recording(int id, const RecordDriver& driver, SoundImpl& sound, bool loop);
    // Captured frames at the driver's rate.
    void Write(const float* frames, size_t count);
    void WriteFrame(float value);

    int m_Id;
    RecordDriver m_Driver;
    SoundImpl* m_Sound;
    bool m_Loop;
    bool m_Active = true;
    uint32_t m_Position = 0;
    // Where the next sound frame falls after the last captured frame but one, and the captured
    // frames between sound frames.
    double m_Step = 1.0;
    double m_Phase = 0.0;
    float m_Previous = 0.0F;
    bool m_HasPrevious = false;
    int m_Rate = 0;
    double m_SinePhase = 0.0;
    double m_CaptureDebt = 0.0;
    uint32_t m_Device = 0;
    std::mutex m_QueueMutex;
    KitVector<float> m_Queue;
};
} // namespace detail
} // namespace audiokit
