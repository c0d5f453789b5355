/*
 * Checks how download buffers are handed out and taken back. The pool is shared, while the count
 * of buffers in use and the error flag belong to the stream and are passed in with each call. A
 * stream at its limit waits until a buffer is returned or the stream fails, and returned buffers
 * are kept as spares up to a limit.
 */
#include "PlatformDependent/CommonWebPlugin/CacheDownloadBuffers.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
TEST(CacheDownloadBuffers, AStreamHoldsAtMostNineBuffersAndWaitsForAReturnedOne)
{
    CacheDownloadBuffers pool;
    std::atomic<int> inUse{0};
    std::atomic<bool> hasError{false};
    std::vector<unsigned char*> held;
    for (int i = 0; i < CacheDownloadBuffers::kMaxBuffersPerStream; ++i)
        held.push_back(pool.AllocateBuffer(inUse, hasError));
    EXPECT_EQ(9, inUse.load());

    std::atomic<unsigned char*> tenth{nullptr};
    // All nine are held, so the feeder can go on only after the return below. The result is the
    // same if the thread starts late and finds the spare already there.
    std::thread feeder([&] { tenth = pool.AllocateBuffer(inUse, hasError); });
    pool.DeallocateBuffer(inUse, held.back());
    feeder.join();
    // The returned buffer is the spare the waiting feeder gets.
    EXPECT_EQ(held.back(), tenth.load());
    held.back() = tenth;
    EXPECT_EQ(9, inUse.load());
    for (unsigned char* buffer : held)
        pool.DeallocateBuffer(inUse, buffer);
    EXPECT_EQ(0, inUse.load());
}

TEST(CacheDownloadBuffers, AFailedStreamGetsNoBufferInsteadOfWaiting)
{
    CacheDownloadBuffers pool;
    // The count starts at the limit without any buffer held, which is enough to make a request
    // wait.
    std::atomic<int> inUse{CacheDownloadBuffers::kMaxBuffersPerStream};
    std::atomic<bool> hasError{true};
    EXPECT_EQ(nullptr, pool.AllocateBuffer(inUse, hasError));
    EXPECT_EQ(CacheDownloadBuffers::kMaxBuffersPerStream, inUse.load());

    // A feeder that waits when the stream fails stops waiting.
    hasError = false;
    std::thread feeder([&] { EXPECT_EQ(nullptr, pool.AllocateBuffer(inUse, hasError)); });
    // The flag is set before the wake-up, so a woken feeder sees it and gives up instead of
    // waiting again.
    hasError = true;
    pool.WakeWaitingFeeders();
    feeder.join();
}

TEST(CacheDownloadBuffers, KeepsAtMostFourSparesLastReturnedFirst)
{
    CacheDownloadBuffers pool;
    std::atomic<int> inUse{0};
    std::atomic<bool> hasError{false};
    std::vector<unsigned char*> held;
    for (int i = 0; i < 6; ++i)
        held.push_back(pool.AllocateBuffer(inUse, hasError));
    for (unsigned char* buffer : held)
        pool.DeallocateBuffer(inUse, buffer);
    EXPECT_EQ(CacheDownloadBuffers::kMaxSpareBuffers, pool.GetSpareCount());
    // The spares are the first four returned; the last of them comes back first.
    EXPECT_EQ(held[3], pool.AllocateBuffer(inUse, hasError));
    // Spares work as a stack: held[3] and held[2] are taken, held[1] and held[0] remain. held[4]
    // and held[5] were returned to a full pool and must not be used again.
    EXPECT_EQ(held[2], pool.AllocateBuffer(inUse, hasError));
    EXPECT_EQ(2, pool.GetSpareCount());
    EXPECT_EQ(2, inUse.load());
    pool.DeallocateBuffer(inUse, held[3]);
    pool.DeallocateBuffer(inUse, held[2]);
}
} // namespace
