/*
 * Checks the reference counting of ThreadSharedObject. An object starts with one reference, and
 * the Release that drops the last one deletes it. Counted reports its destruction to a counter
 * outside the object, which can still be read afterwards.
 */
#include "Runtime/Threads/ThreadSharedObject.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace
{
class Counted : public ThreadSharedObject
{
public:
    explicit Counted(std::atomic<int>* destroyed)
        : m_Destroyed(destroyed)
    {
    }
    ~Counted() override { m_Destroyed->fetch_add(1); }

private:
    std::atomic<int>* m_Destroyed;
};

// Four threads drop the 4000 added references, leaving the initial one. A lost update would show
// as a wrong count or an early deletion.
TEST(ThreadSharedObjectTest, TheLastReleaseDeletesOnceWhicheverThreadDropsIt)
{
    std::atomic<int> destroyed(0);
    Counted* shared = new Counted(&destroyed);
    EXPECT_EQ(shared->GetRefCount(), 1);
    const int kThreads = 4;
    const int kReferencesEach = 1000;
    for (int i = 0; i < kThreads * kReferencesEach; ++i)
        shared->Retain();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [shared]
            {
                for (int i = 0; i < kReferencesEach; ++i)
                    shared->Release();
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(destroyed.load(), 0);
    EXPECT_EQ(shared->GetRefCount(), 1);
    std::thread([shared] { shared->Release(); }).join();
    EXPECT_EQ(destroyed.load(), 1);
}

TEST(ThreadSharedObjectTest, ACopyStartsWithItsOwnReference)
{
    std::atomic<int> destroyed(0);
    Counted* original = new Counted(&destroyed);
    original->Retain();
    // The original holds two references here, but the copy starts at one, so a single Release
    // deletes it.
    Counted* copy = new Counted(*original);
    EXPECT_EQ(copy->GetRefCount(), 1);
    copy->Release();
    EXPECT_EQ(destroyed.load(), 1);
    original->Release();
    original->Release();
    EXPECT_EQ(destroyed.load(), 2);
}
} // namespace
