#pragma once

#include <atomic>
#include <ctime>
#include <pthread.h>

enum ThreadPriority : int
{
    kLowPriority = 0,
    kBelowNormalPriority = 1,
    kNormalPriority = 2,
    kHighPriority = 4,
};

// Runs one function on a new thread with a chosen stack size and priority; the thread gets its
// own temporary stack allocator for its lifetime. The owner ends the thread with WaitForExit
// before destroying it; a Thread destroyed while its thread still runs signals quit and joins it,
// so the thread never outlives the object it reads.
class Thread
{
public:
    typedef pthread_t ThreadID;
    typedef void* (*EntryFunction)(void* userData);

    Thread();
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // A stack size of 0 keeps the system's default. The processor hint is only recorded.
    void Run(EntryFunction entry, void* userData, size_t stackSize = 0, int processor = -1);
    // Ends the thread's life: raises the quit flag when asked, then joins.
    void WaitForExit(bool signalQuit = true);
    void SetPriority(ThreadPriority priority);
    ThreadPriority GetPriority() const { return m_Priority; }
    // At most 15 characters reach the system; the name must outlive the thread.
    void SetName(const char* name) { m_Name = name; }
    const char* GetName() const { return m_Name; }

    bool IsRunning() const { return m_Running.load(std::memory_order_acquire); }
    // Raises the quit flag without waiting, for owners that must keep working while the thread
    // winds down.
    void SignalQuit() { m_QuitRequested.store(true, std::memory_order_release); }
    // Polled by the entry function to end its loop.
    bool IsQuitSignaled() const { return m_QuitRequested.load(std::memory_order_acquire); }
    int GetProcessor() const { return m_Processor; }

    static void Sleep(double seconds);
    static ThreadID GetCurrentThreadID();
    static bool EqualsCurrentThreadID(ThreadID thread);

    // The main thread; set when the process starts and again by engine start-up.
    static ThreadID mainThreadId;

private:
    static void* ThreadWrapper(void* thread);
    void ApplyPriority(ThreadPriority priority);

    ThreadID m_Thread{};
    bool m_HasHandle = false;
    int m_StartingPriority = 0;
    int m_Processor = -1;
    void* m_UserData = nullptr;
    EntryFunction m_EntryPoint = nullptr;
    std::atomic<bool> m_Running{false};
    std::atomic<bool> m_QuitRequested{false};
    ThreadPriority m_Priority = kNormalPriority;
    const char* m_Name = nullptr;
};

// The scheduling priority a ThreadPriority asks for, given the policy's range and the priority
// the system gave the thread when it was created.
int ComputeSchedulingPriority(ThreadPriority priority, int policyMinimum, int policyMaximum,
                              int startingPriority);

// Whole seconds truncated from single precision (negative values round down) and the fraction at
// microsecond resolution.
timespec SecondsToTimespec(double seconds);
