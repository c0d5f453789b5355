#include "Runtime/Allocator/ShardedAllocationCounters.h"

void ShardedAllocationCounters::Attach(Share& share)
{
    Share* head = m_Shares.load(std::memory_order_relaxed);
    do
        share.next = head;
    while (!m_Shares.compare_exchange_weak(head, &share, std::memory_order_release,
                                           std::memory_order_relaxed));
}

size_t ShardedAllocationCounters::Sum(std::atomic<int64_t> Share::*counter) const
{
    int64_t total = 0;
    for (const Share* share = m_Shares.load(std::memory_order_acquire); share != nullptr;
         share = share->next)
        total += (share->*counter).load(std::memory_order_relaxed);
    return total > 0 ? static_cast<size_t>(total) : 0;
}

// The new round is announced before the shares are read, so that a writer that allocates after
// this one looks at the total too: between the two, the later one sees both allocations.
void ShardedAllocationCounters::RaisePeak(Share& share)
{
    const uint64_t round = m_PeakRound.fetch_add(1, std::memory_order_seq_cst) + 1;
    const int64_t total = static_cast<int64_t>(GetAllocatedBytes());
    int64_t peak = m_PeakBytes.load(std::memory_order_relaxed);
    while (total > peak &&
           !m_PeakBytes.compare_exchange_weak(peak, total, std::memory_order_relaxed))
    {
    }
    share.peakMark = share.allocatedBytes.load(std::memory_order_relaxed);
    share.peakRound = round;
}
