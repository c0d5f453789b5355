#pragma once

#include "Platform/AudioKit/KitMemory.h"

#include <mutex>
#include <thread>

namespace audiokit
{
namespace detail
{
struct SystemImpl;
struct StreamBuffer;

// The stream thread of a system: it reads every stream ahead into its buffer, a read of at most
// 4,096 samples at a time, without the mixer lock (only the stream mutex around each buffer),
// seeks where the mixer asks, starts a looping stream over at its end and retries a source that
// was not ready.
class StreamReader : public KitObject
{
public:
    explicit StreamReader(SystemImpl& system);
    ~StreamReader();

    // Under the stream mutex.
    void Add(StreamBuffer* stream);
    void Remove(StreamBuffer* stream);
    // Without the mixer lock held by this thread.
    void Stop();
    // Returns once every stream has read all it can for now (the manual output's step).
    void WaitUntilIdle();

private:
    void Run();
    // One read or seek of a stream, with the stream mutex held but during the source's call;
    // false when it had nothing to do.
    bool Step(std::unique_lock<std::mutex>& guard, size_t index);

    SystemImpl& m_System;
    KitVector<StreamBuffer*> m_Streams;
    KitVector<uint8_t> m_Chunk;
    std::thread m_Thread;
    bool m_Stopping = false;
    // Idle requests and answers, under the stream mutex.
    uint64_t m_IdleRequested = 0;
    uint64_t m_IdleAnswered = 0;
};
} // namespace detail
} // namespace audiokit
