#pragma once

#include "Platform/AudioKit/ByteSource.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace audiokit
{
namespace detail
{
// A decoder's position in its bytes, with the file operations decoding libraries call back. A
// read that finds its bytes not arrived yet either answers nothing and is remembered (a decoder
// being opened then fails with kResultNotReady), or, while waiting is on (a stream's decoder in
// the middle of a step), waits for them until cancelled.
class DecoderInput : public KitObject
{
public:
    explicit DecoderInput(ByteSource& source);

    size_t Read(void* buffer, size_t size);
    // whence as for fseek; false (the position unchanged) outside 0 to the size.
    bool Seek(int64_t offset, int whence);
    uint64_t Tell() const { return m_Position; }
    // The bytes' size; kUnknownByteSize while they still arrive with no size announced.
    uint64_t Size() const { return m_Source.Size(); }
    // Whether the bytes still arrive through the engine's callbacks (a decoder then neither looks
    // at their end nor seeks far).
    bool Arriving() const { return m_Source.Size() == kUnknownByteSize || m_Arriving; }
    ByteSource& Source() { return m_Source; }

    // Whether a read since the last clear found its bytes not arrived yet.
    bool MissedBytes() const { return m_Missed; }
    void ClearMissedBytes() { m_Missed = false; }
    void SetWaiting(bool waiting) { m_Waiting = waiting; }
    void SetArriving(bool arriving) { m_Arriving = arriving; }
    // Ends every wait, now and later: the sound is going.
    void Cancel() { m_Cancelled = true; }

private:
    ByteSource& m_Source;
    uint64_t m_Position = 0;
    bool m_Missed = false;
    bool m_Waiting = false;
    bool m_Arriving = false;
    std::atomic<bool> m_Cancelled{false};
};
} // namespace detail
} // namespace audiokit
