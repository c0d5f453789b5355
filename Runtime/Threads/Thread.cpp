/*
 * Runs an entry function on a pthread and tracks it until it is joined. Run records the entry and
 * its argument, then creates a thread that goes through ThreadWrapper, which sets up the name and
 * per-thread memory around the entry. The running and quit flags are shared between both threads,
 * while the handle flag tells whether a join is still owed. Call WaitForExit before the object is
 * destroyed.
 */
#include "Runtime/Threads/Thread.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <cerrno>

// Set during static initialization, so it holds the id of the thread that runs the initializers.
Thread::ThreadID Thread::mainThreadId = pthread_self();

namespace
{
const size_t kThreadTempAllocatorSize = 128 * 1024;
// The system keeps at most 15 characters of a thread name.
const size_t kMaxSystemThreadName = 15;

void ApplySystemThreadName(const char* name)
{
    if (name == nullptr)
        return;
    // Zero-filled and one larger than the copy limit, so the name stays terminated. Linux refuses
    // a longer name instead of shortening it.
    char truncated[kMaxSystemThreadName + 1] = {};
    for (size_t i = 0; i < kMaxSystemThreadName && name[i] != '\0'; ++i)
        truncated[i] = name[i];
    pthread_setname_np(pthread_self(), truncated);
}
} // namespace

int ComputeSchedulingPriority(ThreadPriority priority, int policyMinimum, int policyMaximum,
                              int startingPriority)
{
    switch (priority)
    {
    case kLowPriority:
        return policyMinimum;
    case kBelowNormalPriority:
        // Halfway from the minimum to the starting priority, rounded down: with 1 and 50 this
        // gives 1 + 49 / 2 = 25.
        return policyMinimum + (startingPriority - policyMinimum) / 2;
    case kNormalPriority:
        return startingPriority;
    case kHighPriority:
        return policyMaximum;
    }
    return policyMinimum;
}

timespec SecondsToTimespec(double seconds)
{
    float wholeSource = static_cast<float>(seconds);
    // The cast below truncates toward zero, so negative values are first moved down to keep the
    // fraction positive: -1.5 becomes about -2.5, then -2 seconds plus 500000000 ns.
    if (seconds < 0.0)
        wholeSource -= 0.99999994f;
    const long wholeSeconds = static_cast<long>(wholeSource);
    const double fraction = seconds - static_cast<double>(wholeSeconds);
    timespec result;
    result.tv_sec = wholeSeconds;
    result.tv_nsec = static_cast<long>(fraction * 1000000.0) * 1000;
    return result;
}

Thread::Thread() = default;

Thread::~Thread()
{
    // A thread whose entry has returned still holds its handle until it is joined, so both
    // conditions count.
    if (IsRunning() || m_HasHandle)
    {
        ErrorString("***Thread was not cleaned up!***");
        // Joining here keeps the thread from writing into this object after it is freed.
        WaitForExit(true);
    }
}

void Thread::Run(EntryFunction entry, void* userData, size_t stackSize, int processor)
{
    m_EntryPoint = entry;
    m_UserData = userData;
    m_QuitRequested.store(false, std::memory_order_release);
    // Raised before the thread exists: set after creation, it could overwrite the false stored by
    // an entry that finishes at once.
    m_Running.store(true, std::memory_order_release);
    m_StartingPriority = 0;

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    if (stackSize != 0)
        pthread_attr_setstacksize(&attributes, stackSize);
    const int error = pthread_create(&m_Thread, &attributes, ThreadWrapper, this);
    pthread_attr_destroy(&attributes);
    if (error != 0)
    {
        ErrorString(Format("Failed to create thread: %d", error));
        m_Running.store(false, std::memory_order_release);
        return;
    }
    m_HasHandle = true;

    int policy = 0;
    sched_param parameters{};
    if (pthread_getschedparam(m_Thread, &policy, &parameters) == 0)
        m_StartingPriority = parameters.sched_priority;
    m_Processor = processor;

    // SetPriority only remembers a priority while no thread runs, so it is applied here, once the
    // starting priority is known.
    if (m_Priority != kNormalPriority)
        ApplyPriority(m_Priority);
}

void* Thread::ThreadWrapper(void* argument)
{
    Thread* thread = static_cast<Thread*>(argument);
    ApplySystemThreadName(thread->m_Name);
    GetMemoryManager().ThreadInitialize(kThreadTempAllocatorSize);
    void* result = thread->m_EntryPoint(thread->m_UserData);
    // A full barrier: a thread that sees running cleared sees everything the entry wrote.
    thread->m_Running.store(false, std::memory_order_seq_cst);
    // Runs after the running flag is cleared, so a false flag does not mean the thread has ended;
    // only the join shows that.
    GetMemoryManager().ThreadCleanup();
    return result;
}

void Thread::SetPriority(ThreadPriority priority)
{
    if (IsRunning() && priority != m_Priority)
        ApplyPriority(priority);
    m_Priority = priority;
}

// Under Linux's default time-sharing policy the range is 0..0, so every priority maps to 0: the
// request is made as on the device but changes nothing unless the process runs under a
// real-time policy. A thread whose entry has already returned (ESRCH) has no priority left to
// change: Run may come to apply it only after a short entry is done.
void Thread::ApplyPriority(ThreadPriority priority)
{
    int policy = 0;
    sched_param parameters{};
    const int readError = pthread_getschedparam(m_Thread, &policy, &parameters);
    if (readError == ESRCH)
        return;
    if (readError != 0)
        ErrorString("pthread_getschedparam(m_Thread, &policy, &param)");
    const int minimum = sched_get_priority_min(policy);
    const int maximum = sched_get_priority_max(policy);
    parameters.sched_priority =
        ComputeSchedulingPriority(priority, minimum, maximum, m_StartingPriority);
    const int writeError = pthread_setschedparam(m_Thread, policy, &parameters);
    if (writeError != 0 && writeError != ESRCH)
        ErrorString("pthread_setschedparam(m_Thread, policy, &param)");
}

void Thread::WaitForExit(bool signalQuit)
{
    // The flag is only a request: the join below blocks until the entry returns by itself.
    if (IsRunning() && signalQuit)
        m_QuitRequested.store(true, std::memory_order_release);
    if (m_HasHandle)
    {
        const int error = pthread_join(m_Thread, nullptr);
        if (error != 0)
            ErrorString(Format("Error joining threads: %d", error));
        // Cleared so that a second call, or the destructor, does not join the same thread again.
        m_HasHandle = false;
        m_Thread = ThreadID{};
    }
    if (IsRunning())
        ErrorString("Thread shouldn't be running anymore");
    m_Running.store(false, std::memory_order_release);
}

void Thread::Sleep(double seconds)
{
    timespec request = SecondsToTimespec(seconds);
    timespec remaining;
    // A signal handler can cut the sleep short; the loop then sleeps for just the time left. Other
    // errors end it.
    while (nanosleep(&request, &remaining) != 0 && errno == EINTR)
        request = remaining;
}

Thread::ThreadID Thread::GetCurrentThreadID()
{
    return pthread_self();
}

bool Thread::EqualsCurrentThreadID(ThreadID thread)
{
    return pthread_equal(thread, pthread_self()) != 0;
}
