/*
 * Keeps a decoder's read position over a ByteSource and decides what a read does when its bytes
 * are late: wait and retry, or note the miss and return 0.
 */
#include "Platform/AudioKit/DecoderInput.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

namespace audiokit
{
namespace detail
{
namespace
{
const std::chrono::milliseconds kWaitInterval(2);
}

DecoderInput::DecoderInput(ByteSource& source)
    : m_Source(source)
{
}

size_t DecoderInput::Read(void* buffer, size_t size)
{
    // ReadAt counts in 32 bits, so a larger request is cut to UINT32_MAX and comes back short.
    const uint32_t wanted = static_cast<uint32_t>(std::min<size_t>(size, UINT32_MAX));
    uint32_t read = 0;
    Result result = m_Source.ReadAt(m_Position, buffer, wanted, &read);
    while (result == kResultNotReady && m_Waiting && !m_Cancelled)
    {
        std::this_thread::sleep_for(kWaitInterval);
        result = m_Source.ReadAt(m_Position, buffer, wanted, &read);
    }
    // Reached when waiting is off or was cancelled; the position stays, so the same read can be
    // repeated.
    if (result == kResultNotReady)
    {
        m_Missed = true;
        return 0;
    }
    m_Position += read;
    return read;
}

bool DecoderInput::Seek(int64_t offset, int whence)
{
    int64_t base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<int64_t>(m_Position);
    else if (whence == SEEK_END)
    {
        if (Size() == kUnknownByteSize)
            return false;
        base = static_cast<int64_t>(Size());
    }
    else if (whence != SEEK_SET)
        return false;
    // The first test keeps the sum from overflowing, the second refuses a target before the start.
    if ((offset > 0 && base > INT64_MAX - offset) || base + offset < 0)
        return false;
    const uint64_t target = static_cast<uint64_t>(base + offset);
    if (Size() != kUnknownByteSize && target > Size())
        return false;
    m_Position = target;
    return true;
}
} // namespace detail
} // namespace audiokit
