#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// The counters of an allocator that many threads use at once without a lock: every writer (a
// thread's heap) keeps its own share of the allocated bytes, bookkeeping bytes and live
// allocations, written with plain stores, and a read sums the shares. A share may go below zero
// when its thread frees what another one allocated; the sums stay exact. The peak is kept exact
// as well without a shared write per allocation: a writer whose share has not passed the value it
// had when it last looked at the total, while no other writer has allocated since, cannot have
// raised the total beyond the peak; in every other case it adds up the shares and raises the peak
// itself, and tells the other writers to look again. Allocations that race on two threads at the
// same instant may each miss the other's bytes, as any read of counters being changed would.
class ShardedAllocationCounters
{
public:
    // One writer's share. Each share is written by one thread at a time, and lives as long as the
    // counters do.
    struct Share
    {
        std::atomic<int64_t> allocatedBytes{0};
        std::atomic<int64_t> bookKeepingBytes{0};
        std::atomic<int64_t> allocations{0};
        // The share's allocated bytes and the round of looking when it last added up the shares.
        int64_t peakMark = 0;
        uint64_t peakRound = 0;
        Share* next = nullptr;
    };

    constexpr ShardedAllocationCounters() = default;
    ShardedAllocationCounters(const ShardedAllocationCounters&) = delete;
    ShardedAllocationCounters& operator=(const ShardedAllocationCounters&) = delete;

    // Adds a share to the sums; any thread, once per share.
    void Attach(Share& share);

    void RegisterAllocation(Share& share, size_t size, size_t overhead)
    {
        const bool belowPeakMark = IsBelowPeakMark(share, size);
        RegisterAllocationBelowPeakMark(share, size, overhead);
        if (__builtin_expect(!belowPeakMark, 0))
            RaisePeak(share);
    }
    // Whether an allocation of this size leaves the peak as it is, so that registering it needs
    // no look at the other shares.
    bool IsBelowPeakMark(const Share& share, size_t size) const
    {
        return share.allocatedBytes.load(std::memory_order_relaxed) + static_cast<int64_t>(size) <=
                   share.peakMark &&
               m_PeakRound.load(std::memory_order_relaxed) == share.peakRound;
    }
    // RegisterAllocation of an allocation that IsBelowPeakMark answered true for.
    void RegisterAllocationBelowPeakMark(Share& share, size_t size, size_t overhead)
    {
        Add(share.allocatedBytes, static_cast<int64_t>(size));
        Add(share.bookKeepingBytes, static_cast<int64_t>(overhead));
        Add(share.allocations, 1);
    }
    void RegisterDeallocation(Share& share, size_t size, size_t overhead)
    {
        Subtract(share.allocatedBytes, static_cast<int64_t>(size));
        Subtract(share.bookKeepingBytes, static_cast<int64_t>(overhead));
        Subtract(share.allocations, 1);
    }
    // Tracking structures that are not a block's overhead (a signed change in bytes).
    void AddBookKeeping(Share& share, ptrdiff_t bytes) { Add(share.bookKeepingBytes, bytes); }

    size_t GetAllocatedBytes() const { return Sum(&Share::allocatedBytes); }
    size_t GetBookKeepingBytes() const { return Sum(&Share::bookKeepingBytes); }
    size_t GetAllocations() const { return Sum(&Share::allocations); }
    size_t GetPeakAllocatedBytes() const
    {
        return static_cast<size_t>(m_PeakBytes.load(std::memory_order_relaxed));
    }

private:
    // The share's own writer alone changes it, so no locked instruction is needed. On x86-64 it
    // is one add or subtract on memory, whose aligned 8-byte store readers on other threads see
    // whole (the compiler turns an atomic load and store into three instructions, and a negation
    // before them); the thread sanitizer must see the store, so it gets the portable form.
    template <bool kSubtract>
    static void Change(std::atomic<int64_t>& counter, int64_t value)
    {
#if defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
        static_assert(sizeof(counter) == sizeof(int64_t) && alignof(std::atomic<int64_t>) == 8);
        if constexpr (kSubtract)
            asm volatile("subq %1, %0" : "+m"(counter) : "er"(value) : "cc");
        else
            asm volatile("addq %1, %0" : "+m"(counter) : "er"(value) : "cc");
#else
        const int64_t change = kSubtract ? -value : value;
        counter.store(counter.load(std::memory_order_relaxed) + change, std::memory_order_relaxed);
#endif
    }
    static void Add(std::atomic<int64_t>& counter, int64_t value)
    {
        Change<false>(counter, value);
    }
    static void Subtract(std::atomic<int64_t>& counter, int64_t value)
    {
        Change<true>(counter, value);
    }
    // The total over every share, never below zero (a read racing with a free on one thread of
    // what another allocated may see the free first).
    size_t Sum(std::atomic<int64_t> Share::*counter) const;
    __attribute__((noinline)) void RaisePeak(Share& share);

    std::atomic<Share*> m_Shares{nullptr};
    // Starts above every new share's round, so that each share adds up the total once first.
    std::atomic<uint64_t> m_PeakRound{1};
    std::atomic<int64_t> m_PeakBytes{0};
};
