/*
 * Checks the run loop's scheduling, nesting, stopping and cross-thread posting, mostly on a manual
 * clock that moves only when the loop waits or a test advances it. Times can therefore be compared
 * exactly and no test sleeps for its delays. RunOnce reports whether it handled something or timed
 * out, while Run goes on until a Stop. Display links serve as repeating sources where a test needs
 * steady work.
 */
#include "Platform/Shell/DisplayLink.h"
#include "Platform/Shell/ManualShellClock.h"
#include "Platform/Shell/RunLoop.h"

#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace shell;

TEST(RunLoop, DelayedTasksRunInTimeOrderThenSchedulingOrder)
{
    ManualShellClock clock(10.0);
    RunLoop loop(clock);
    std::vector<std::string> ran;
    std::vector<double> times;
    auto record = [&](const char* name)
    {
        // The name is copied into the task because the parameter is gone once record returns; the
        // task runs much later.
        return [&, name]
        {
            ran.push_back(name);
            times.push_back(clock.Now());
        };
    };
    loop.PerformAfterDelay(0.2, record("late"));
    loop.PerformAfterDelay(0.1, record("first"));
    loop.PerformAfterDelay(0.1, record("second"));
    // A negative delay counts as due now: scheduled last, it still runs first, at 10.0.
    loop.PerformAfterDelay(-5.0, record("now"));

    while (loop.RunOnce(1.0) == kRunLoopHandledSource)
    {
    }
    EXPECT_EQ(ran, (std::vector<std::string>{"now", "first", "second", "late"}));
    EXPECT_EQ(times, (std::vector<double>{10.0, 10.1, 10.1, 10.2}));
    // Nothing left: the last run waited out its second and timed out.
    EXPECT_DOUBLE_EQ(clock.Now(), 11.2);
    EXPECT_EQ(loop.GetPendingTaskCount(), 0u);
}

TEST(RunLoop, TaskNotYetDueWaitsAndTimesOut)
{
    ManualShellClock clock;
    RunLoop loop(clock);
    bool ran = false;
    loop.PerformAfterDelay(0.5, [&] { ran = true; });
    EXPECT_EQ(loop.RunOnce(0.001), kRunLoopTimedOut);
    EXPECT_FALSE(ran);
    EXPECT_DOUBLE_EQ(clock.Now(), 0.001);
    // A timeout of zero only polls and leaves the clock where it was.
    EXPECT_EQ(loop.RunOnce(0.0), kRunLoopTimedOut);
    EXPECT_EQ(loop.RunOnce(10.0), kRunLoopHandledSource);
    EXPECT_TRUE(ran);
    // The wait ended when the task fell due, not after the full ten seconds allowed.
    EXPECT_DOUBLE_EQ(clock.Now(), 0.5);
}

TEST(RunLoop, TasksMayRunTheLoopAgainAndSchedulePlainly)
{
    ManualShellClock clock;
    RunLoop loop(clock);
    std::vector<int> order;
    // The first task runs the loop from inside itself: the nested calls take 2, which was queued
    // earlier, then 3, and time out, after which 4 is added. One outer RunOnce thus yields all
    // four numbers.
    loop.PerformAfterDelay(0.0,
                           [&]
                           {
                               order.push_back(1);
                               loop.PerformAfterDelay(0.0, [&] { order.push_back(3); });
                               // Drain what is pending, as the frame pump does before a frame.
                               while (loop.RunOnce(0.001) == kRunLoopHandledSource)
                               {
                               }
                               order.push_back(4);
                           });
    loop.PerformAfterDelay(0.0, [&] { order.push_back(2); });
    loop.RunOnce(0.0);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

TEST(RunLoop, StopEndsRunEvenWhenRequestedBeforeIt)
{
    ManualShellClock clock;
    RunLoop loop(clock);
    // The request is remembered, so the Run below returns at once; with nothing scheduled it would
    // otherwise wait forever.
    loop.Stop();
    loop.Run();

    int frames = 0;
    DisplayLink link(
        [&]
        {
            if (++frames == 3)
                loop.Stop();
        });
    link.AddToRunLoop(loop);
    loop.Run();
    EXPECT_EQ(frames, 3);
    // The stop is used up: a new run goes on until the next one.
    loop.PerformAfterDelay(1.0, [&] { loop.Stop(); });
    loop.Run();
    // The link fires throughout the second before the stop, so the count must have grown past 3.
    EXPECT_GT(frames, 3);
}

TEST(RunLoop, OtherThreadsPostAndWaitForTheirTasks)
{
    ManualShellClock clock;
    RunLoop loop(clock);
    std::thread::id ranOn;
    std::atomic<bool> returned{false};
    std::thread poster(
        [&]
        {
            // Waits until the loop has run the task, so returned is set only after ranOn has been
            // written.
            loop.PerformOnLoopThread([&] { ranOn = std::this_thread::get_id(); }, true);
            returned = true;
            loop.PerformOnLoopThread([&] { loop.Stop(); }, false);
        });
    // Nothing is scheduled: the loop blocks until the other thread's tasks wake it.
    loop.Run();
    poster.join();
    EXPECT_TRUE(returned);
    // The task ran on the thread that called Run, which is this one, so ranOn is written and read
    // by the same thread.
    EXPECT_EQ(ranOn, std::this_thread::get_id());

    bool ranAtOnce = false;
    // Waiting on the loop's own thread must run the task on the spot: nobody is running the loop,
    // so a queued task would never finish.
    loop.PerformOnLoopThread([&] { ranAtOnce = true; }, true);
    EXPECT_TRUE(ranAtOnce);
}

TEST(RunLoop, SourcesRemovedWhileRunningAreNotAskedAgain)
{
    ManualShellClock clock;
    RunLoop loop(clock);
    int secondCalls = 0;
    DisplayLink second([&] { ++secondCalls; });
    // Both links are due at the same refresh and this one is added first, so it invalidates the
    // other just before its turn.
    DisplayLink first([&] { second.Invalidate(); });
    first.AddToRunLoop(loop);
    second.AddToRunLoop(loop);
    for (int i = 0; i < 10; ++i)
        loop.RunOnce(1.0);
    EXPECT_EQ(secondCalls, 0);
}
} // namespace
