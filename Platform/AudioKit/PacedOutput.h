#pragma once

#include "Platform/AudioKit/Output.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace audiokit
{
namespace detail
{
// The no-sound and null outputs: a thread of the kit mixes a block every block's duration, on a
// steady clock, and drops it. The no-sound output's one driver is a pseudo-device; the null
// output offers one stereo driver.
class PacedOutput : public Output
{
public:
    explicit PacedOutput(int type);
    ~PacedOutput() override;

    int Type() const override { return m_Type; }
    int DriverCount() override { return 1; }
    bool Driver(int id, DriverDescription* driver) override;
    bool Start(BlockSource& source, const OutputFormat& format, int driver) override;
    void Stop() override;

private:
    void Run(BlockSource& source, OutputFormat format);

    int m_Type;
    std::thread m_Thread;
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    bool m_Stopping = false;
};
} // namespace detail
} // namespace audiokit
