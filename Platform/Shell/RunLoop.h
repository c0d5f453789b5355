#pragma once

#include "Platform/Shell/ShellClock.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace shell
{
// Something the run loop services besides its tasks: a display link, the accelerometer, a
// window's or the injector's event queue. Sources belong to the loop's thread.
class RunLoopSource
{
public:
    virtual ~RunLoopSource() = default;
    // When the source next has work; kDistantFuture while it only waits for outside events
    // (whoever queues such an event wakes the loop).
    virtual double GetNextFireTime() const = 0;
    // Does whatever is due at `now`; true when something was handled.
    virtual bool Perform(double now) = 0;
};

enum RunLoopResult
{
    kRunLoopHandledSource,
    kRunLoopTimedOut,
    kRunLoopStopped,
};

// The main thread's run loop: tasks posted from any thread, tasks delayed by a time, and
// sources, all run on the thread that created the loop, on the clock given to it. Running is
// re-entrant: a task or source may run the loop again (the frame pump drains pending events that
// way). Tasks never run while the loop's lock is held, so they may post and schedule freely.
class RunLoop
{
public:
    typedef std::function<void()> Task;

    explicit RunLoop(ShellClock& clock);
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // The main thread's loop, where system services deliver their callbacks: the running
    // application's; null while there is none.
    static RunLoop* GetMain();
    static void SetMain(RunLoop* loop);

    ShellClock& GetClock() { return m_Clock; }
    bool IsLoopThread() const { return std::this_thread::get_id() == m_Thread; }

    // Runs `task` on the loop once `seconds` have passed, at the earliest on the next run; tasks
    // due at the same time run in the order they were scheduled. Loop thread only.
    void PerformAfterDelay(double seconds, Task task);
    // From any thread: queues `task` for the loop; with `waitUntilDone` the caller blocks until it
    // has run (on the loop thread itself it then runs at once).
    void PerformOnLoopThread(Task task, bool waitUntilDone);

    void AddSource(RunLoopSource* source);
    void RemoveSource(RunLoopSource* source);

    // Handles at most one thing (a posted task, a due delayed task or one source's work), waiting
    // up to `maxSeconds` for one to come due; a Stop() ends the wait.
    RunLoopResult RunOnce(double maxSeconds);
    // Runs until Stop() is called (also before Run started); the stop is then used up.
    void Run();
    // From any thread: makes Run return, and ends every RunOnce in progress.
    void Stop();
    // From any thread: ends the current wait so that sources are asked again.
    void WakeUp();

    size_t GetPendingTaskCount();

private:
    struct PostedTask;

    bool PerformOneItem(double now);
    bool PerformPostedTask();
    bool PerformDueTimer(double now);
    bool PerformSource(double now);
    double GetNextDeadline();

    ShellClock& m_Clock;
    const std::thread::id m_Thread;
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::deque<std::shared_ptr<PostedTask>> m_Posted;
    std::multimap<double, Task> m_Timers;
    std::vector<RunLoopSource*> m_Sources;
    bool m_StopRequested = false;
    bool m_WakeRequested = false;
};
} // namespace shell
