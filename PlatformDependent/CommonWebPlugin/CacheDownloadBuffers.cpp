/*
 * Hands out fixed-size download buffers with a limit per stream and keeps some returned ones for
 * reuse. Each stream brings its own counter; AllocateBuffer waits while that counter is at the
 * limit, and DeallocateBuffer or WakeWaitingFeeders wakes the waiters through m_WakeCount.
 */
#include "PlatformDependent/CommonWebPlugin/CacheDownloadBuffers.h"

#include "Runtime/Allocator/MemoryMacros.h"

#include <chrono>

CacheDownloadBuffers::~CacheDownloadBuffers()
{
    for (unsigned char* buffer : m_Spares)
        VEKTU_FREE(kMemFile, buffer);
}

unsigned char* CacheDownloadBuffers::AllocateBuffer(std::atomic<int>& buffersInUse,
                                                    const std::atomic<bool>& hasError)
{
    const auto poll = std::chrono::duration<double>(kPollSeconds);
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;)
    {
        const uint64_t wakeCount = m_WakeCount;
        // Taking a slot first and giving it back when over the limit keeps check and count one
        // atomic step.
        if (buffersInUse.fetch_add(1, std::memory_order_acq_rel) < kMaxBuffersPerStream)
            break;
        buffersInUse.fetch_sub(1, std::memory_order_acq_rel);
        if (hasError.load(std::memory_order_acquire))
            return nullptr;
        // The count was read under the same lock, so any wake after that read ends the wait; the
        // timeout gets hasError checked again without one.
        m_BufferReturned.wait_for(lock, poll, [&] { return m_WakeCount != wakeCount; });
    }
    if (!m_Spares.empty())
    {
        unsigned char* buffer = m_Spares.back();
        m_Spares.pop_back();
        return buffer;
    }
    lock.unlock();
    return static_cast<unsigned char*>(VEKTU_MALLOC_ALIGNED(kMemFile, kBufferSize, 16));
}

void CacheDownloadBuffers::DeallocateBuffer(std::atomic<int>& buffersInUse, unsigned char* buffer)
{
    // The slot is given back before the wake, so a woken feeder can take it.
    buffersInUse.fetch_sub(1, std::memory_order_acq_rel);
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        ++m_WakeCount;
        if (m_Spares.size() < kMaxSpareBuffers)
        {
            m_Spares.push_back(buffer);
            buffer = nullptr;
        }
    }
    m_BufferReturned.notify_all();
    VEKTU_FREE(kMemFile, buffer);
}

void CacheDownloadBuffers::WakeWaitingFeeders()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        ++m_WakeCount;
    }
    m_BufferReturned.notify_all();
}

int CacheDownloadBuffers::GetSpareCount()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return static_cast<int>(m_Spares.size());
}

CacheDownloadBuffers& GetCacheDownloadBuffers()
{
    static CacheDownloadBuffers buffers;
    return buffers;
}
