/*
 * Drives and inspects a system whose output is a manual one, so that a caller can mix a chosen
 * number of frames, copy them out, clear them and set the clock. Each hook resolves the handle
 * first and answers kResultInvalidHandle when that fails. The mixing hook holds the system's lock
 * only for its checks; the others do their work under it.
 */
#include "Platform/AudioKit/AudioKitTestHooks.h"

#include "Platform/AudioKit/ManualOutput.h"
#include "Platform/AudioKit/StreamReader.h"
#include "Platform/AudioKit/SystemState.h"

#include <algorithm>

namespace audiokit
{
using namespace detail;

namespace
{
ManualOutput* ManualOutputOf(SystemImpl& system)
{
    return system.output != nullptr ? system.output->AsManual() : nullptr;
}
} // namespace

Result testhooks::MixManualOutput(System handle, unsigned int frames)
{
    SystemImpl* system = FindSystem(handle.index, handle.generation);
    if (system == nullptr)
        return kResultInvalidHandle;
    ManualOutput* manual = nullptr;
    {
        MixerLockGuard guard(system->lock);
        if (!system->initialized)
            return kResultUninitialized;
        manual = ManualOutputOf(*system);
        if (manual == nullptr || !manual->IsStarted())
            return kResultWrongMode;
    }
    // The guard has ended by here, so this thread waits for the reader without holding the lock.
    // With a block length of 1024, 2500 frames go as 1024, 1024 and 452.
    while (frames > 0)
    {
        const unsigned int piece = std::min(frames, system->blockLength);
        // Repeated before each piece, so that the mixed result does not hang on the stream
        // thread's timing.
        system->reader->WaitUntilIdle();
        manual->MixPiece(piece);
        frames -= piece;
    }
    return kResultOK;
}

Result testhooks::GetManualOutput(System handle, std::vector<float>* frames)
{
    return WithSystem(handle,
                      [&](SystemImpl& system)
                      {
                          ManualOutput* manual = ManualOutputOf(system);
                          if (manual == nullptr || frames == nullptr)
                              return kResultWrongMode;
                          *frames = manual->Frames();
                          return kResultOK;
                      });
}

Result testhooks::ClearManualOutput(System handle)
{
    return WithSystem(handle,
                      [&](SystemImpl& system)
                      {
                          ManualOutput* manual = ManualOutputOf(system);
                          if (manual == nullptr)
                              return kResultWrongMode;
                          manual->Frames().clear();
                          return kResultOK;
                      });
}

Result testhooks::SetDSPClock(System handle, unsigned int high, unsigned int low)
{
    return WithSystem(handle,
                      [&](SystemImpl& system)
                      {
                          // Widened before the shift, since moving a 32-bit value by 32 bits is
                          // undefined. High 1 and low 5 give 4294967301.
                          system.clock = (static_cast<uint64_t>(high) << 32) | low;
                          return kResultOK;
                      });
}
} // namespace audiokit
