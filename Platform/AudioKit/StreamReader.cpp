/*
 * Runs the thread that keeps the streams' ring buffers filled. Run goes round the streams, giving
 * each one Step, and sleeps on streamChanged only after a round in which no stream moved. Step
 * lets go of the stream mutex while the source works, so whatever it knew of the stream before
 * must be checked again afterwards, through the epoch and the dying flag. The same condition
 * variable wakes the thread for new work and tells waiters that a read or an idle round is over.
 */
#include "Platform/AudioKit/StreamReader.h"

#include "Platform/AudioKit/SampleFormat.h"
#include "Platform/AudioKit/StreamBuffer.h"
#include "Platform/AudioKit/SystemState.h"

#include <algorithm>
#include <chrono>

namespace audiokit
{
namespace detail
{
namespace
{
// How often a source that was not ready is asked again.
const std::chrono::milliseconds kRetryInterval(5);
// A stream's framesPerRead times its channels has to stay within this, since a read goes into
// m_Chunk in one go.
const size_t kMaximumReadSamples = 4096;

void AppendFrames(StreamBuffer& stream, const uint8_t* chunk, uint32_t frames)
{
    uint32_t done = 0;
    while (done < frames)
    {
        // The free part may wrap round the ring's end. With capacity 1,000, first 900 and count
        // 50, 200 frames go in as 50 at 950 and then 150 at 0.
        const uint32_t at = (stream.first + stream.count) % stream.capacity;
        const uint32_t piece = std::min(frames - done, stream.capacity - at);
        ConvertToFloat(
            stream.format, chunk + static_cast<size_t>(done) * stream.frameBytes,
            static_cast<size_t>(piece) * static_cast<size_t>(stream.channels),
            &stream.ring[static_cast<size_t>(at) * static_cast<size_t>(stream.channels)]);
        stream.count += piece;
        done += piece;
    }
    stream.sourceFrame += frames;
}

// The source reached its end: a looping stream that gave frames goes on from its start without a
// gap; any other, and one whose source failed, ends once its frames are played.
void EndSource(StreamBuffer& stream, bool failed)
{
    // The test on sourceFrame stops a looping source that gives nothing from being sought and read
    // without end.
    const bool again = stream.loop && !failed && stream.sourceFrame > 0;
    stream.seekPending = again;
    stream.seekFrame = 0;
    stream.sourceEnded = !again;
}
} // namespace

StreamReader::StreamReader(SystemImpl& system)
    : m_System(system)
{
    // Room for samples of up to 4 bytes. Only the stream thread uses the chunk, so it needs no
    // lock during a read.
    m_Chunk.assign(kMaximumReadSamples * 4, 0);
    // Started in the body, once the members declared after m_Thread are set, because Run reads
    // them at once.
    m_Thread = std::thread([this] { Run(); });
}

StreamReader::~StreamReader()
{
    Stop();
}

void StreamReader::Add(StreamBuffer* stream)
{
    m_Streams.push_back(stream);
    m_System.streamChanged.notify_all();
}

void StreamReader::Remove(StreamBuffer* stream)
{
    m_Streams.erase(std::remove(m_Streams.begin(), m_Streams.end(), stream), m_Streams.end());
}

void StreamReader::Stop()
{
    {
        std::lock_guard<std::mutex> guard(m_System.streamMutex);
        // Set under the mutex, so that the thread cannot miss it between its test and its wait.
        m_Stopping = true;
        m_System.streamChanged.notify_all();
    }
    if (m_Thread.joinable())
        m_Thread.join();
}

void StreamReader::WaitUntilIdle()
{
    std::unique_lock<std::mutex> guard(m_System.streamMutex);
    // Requests are numbered so that each waiter gets a round begun after it asked; stopping frees
    // the waiters too.
    const uint64_t request = ++m_IdleRequested;
    m_System.streamChanged.notify_all();
    m_System.streamChanged.wait(guard, [&] { return m_IdleAnswered >= request || m_Stopping; });
}

void StreamReader::Run()
{
    std::unique_lock<std::mutex> guard(m_System.streamMutex);
    while (!m_Stopping)
    {
        // Taken before the round: a request that comes during it may concern a stream already
        // passed, and is left to the next round.
        const uint64_t requestAtStart = m_IdleRequested;
        bool progressed = false;
        // The size is read anew each time, since streams may be added or removed while Step has
        // the mutex released.
        for (size_t i = 0; i < m_Streams.size() && !m_Stopping; ++i)
        {
            // Step stands first, so that earlier progress does not short-circuit the call.
            progressed = Step(guard, i) || progressed;
        }
        if (progressed)
            continue;
        if (requestAtStart > m_IdleAnswered)
        {
            m_IdleAnswered = requestAtStart;
            m_System.streamChanged.notify_all();
        }
        m_System.streamChanged.wait_for(guard, kRetryInterval);
    }
}

bool StreamReader::Step(std::unique_lock<std::mutex>& guard, size_t index)
{
    StreamBuffer& stream = *m_Streams[index];
    if (stream.dying)
        return false;
    const uint32_t epoch = stream.epoch;
    Result result = kResultOK;
    if (stream.seekPending)
    {
        const uint64_t frame = stream.seekFrame;
        stream.seekPending = false;
        stream.readInProgress = true;
        guard.unlock();
        result = stream.source->Seek(frame);
        guard.lock();
        stream.readInProgress = false;
        m_System.streamChanged.notify_all();
        // A changed epoch means that a newer seek was asked for meanwhile; its request stands and
        // the next step serves it.
        if (epoch == stream.epoch)
        {
            stream.sourceFrame = frame;
            stream.sourceEnded = result != kResultOK;
        }
        return true;
    }
    if (stream.sourceEnded)
        return false;
    if (stream.lengthFrames != 0 && stream.sourceFrame >= stream.lengthFrames)
    {
        EndSource(stream, false);
        return true;
    }
    uint64_t frames = std::min<uint64_t>(stream.capacity - stream.count, stream.framesPerRead);
    if (stream.lengthFrames != 0)
        frames = std::min<uint64_t>(frames, stream.lengthFrames - stream.sourceFrame);
    if (frames == 0)
        return false;
    stream.readInProgress = true;
    guard.unlock();
    unsigned int read = 0;
    result = stream.source->Read(m_Chunk.data(), static_cast<unsigned int>(frames), &read);
    guard.lock();
    stream.readInProgress = false;
    m_System.streamChanged.notify_all();
    // Frames read from before a seek are dropped. Answering true has the thread come round at once
    // for that seek.
    if (stream.dying || epoch != stream.epoch)
        return !stream.dying;
    if (result == kResultNotReady)
        return false;
    // Frames given along with an end or a failure are still kept and played.
    AppendFrames(stream, m_Chunk.data(), std::min<uint32_t>(read, static_cast<uint32_t>(frames)));
    if (result != kResultOK)
        EndSource(stream, result != kResultEndOfFile);
    return true;
}
} // namespace detail
} // namespace audiokit
