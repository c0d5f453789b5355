/*
 * Stands in for a sound device by pulling blocks on a thread at the pace a device would, then
 * discarding them. Start launches Run, and Stop raises a flag under the mutex, wakes the thread
 * and joins it; the source must therefore live until Stop returns.
 */
#include "Platform/AudioKit/PacedOutput.h"

#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/Panning.h"

#include <chrono>
#include <cstdio>

namespace audiokit
{
namespace detail
{
PacedOutput::PacedOutput(int type)
    : m_Type(type)
{
}

PacedOutput::~PacedOutput()
{
    // A std::thread destroyed while still joinable would terminate the program.
    Stop();
}

bool PacedOutput::Driver(int id, DriverDescription* driver)
{
    if (id != 0)
        return false;
    std::snprintf(driver->name, sizeof(driver->name), "%s",
                  m_Type == kOutputNull ? "Null output" : "No sound");
    driver->speakerMode = kSpeakerModeStereo;
    driver->outputRate = 44100;
    return true;
}

bool PacedOutput::Start(BlockSource& source, const OutputFormat& format, int)
{
    Stop();
    m_Stopping = false;
    m_Thread = std::thread([this, &source, format] { Run(source, format); });
    return true;
}

void PacedOutput::Stop()
{
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        m_Stopping = true;
        m_Wake.notify_all();
    }
    if (m_Thread.joinable())
        m_Thread.join();
}

void PacedOutput::Run(BlockSource& source, OutputFormat format)
{
    typedef std::chrono::steady_clock Clock;
    // For example, 1024 frames at 48000 Hz make a period of about 21.3 ms.
    const Clock::duration period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(format.blockLength) / format.rate));
    KitVector<float> block(static_cast<size_t>(format.blockLength) * kMaximumChannels);
    Clock::time_point next = Clock::now();
    std::unique_lock<std::mutex> guard(m_Mutex);
    while (!m_Stopping)
    {
        // Rendering can take long, so the mutex is released meanwhile and Stop can set its flag at
        // once.
        guard.unlock();
        source.Render(block.data(), format.blockLength);
        guard.lock();
        // Advancing from the previous deadline, not from now, keeps small delays from adding up.
        next += period;
        // Far behind (the machine was busy): carry on from now rather than mixing a burst.
        const Clock::time_point now = Clock::now();
        if (now - next > period * format.blockCount)
            next = now;
        m_Wake.wait_until(guard, next, [this] { return m_Stopping; });
    }
}
} // namespace detail
} // namespace audiokit
