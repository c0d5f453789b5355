#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

// The download buffers of every stream container: each stream holds at most
// kMaxBuffersPerStream of them at a time, which throttles its feeder while decoding falls
// behind, and up to kMaxSpareBuffers returned ones are kept for all streams together (the last
// returned is handed out first). Buffers are kBufferSize bytes under kMemFile; the spares are
// freed at exit.
class CacheDownloadBuffers
{
public:
    static constexpr int kBufferSize = 0x20000;
    static constexpr int kMaxBuffersPerStream = 9;
    static constexpr int kMaxSpareBuffers = 4;
    // How long a feeder waits for a returned buffer before it looks at the stream's error again.
    static constexpr double kPollSeconds = 0.05;

    CacheDownloadBuffers() = default;
    ~CacheDownloadBuffers();
    CacheDownloadBuffers(const CacheDownloadBuffers&) = delete;
    CacheDownloadBuffers& operator=(const CacheDownloadBuffers&) = delete;

    // A buffer counted in the stream's buffers in use. While the stream holds the most it may,
    // waits until one is returned, unless the stream has an error: then null, at once.
    unsigned char* AllocateBuffer(std::atomic<int>& buffersInUse,
                                  const std::atomic<bool>& hasError);
    void DeallocateBuffer(std::atomic<int>& buffersInUse, unsigned char* buffer);
    // Wakes the feeders that wait, so that one whose stream has just failed stops waiting.
    void WakeWaitingFeeders();

    int GetSpareCount();

private:
    std::mutex m_Mutex;
    std::condition_variable m_BufferReturned;
    // Counts returns and wakes, so that a waiter sees one that came before it slept.
    uint64_t m_WakeCount = 0;
    std::vector<unsigned char*> m_Spares;
};

CacheDownloadBuffers& GetCacheDownloadBuffers();
