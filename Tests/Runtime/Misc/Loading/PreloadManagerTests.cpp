/*
 * Drives scripted operations through the loading queue and checks their order, the loading
 * thread's setup, main-thread steps, urgent operations, locks, stopping and a thread that cannot
 * start. An operation is queued on the main thread, performs on the loading thread and either
 * completes there or goes on to a step on the main thread, after which its coroutine is resumed.
 * Both threads write to one event log, which the tests read back by kind of event. Promises hold
 * the loading thread at known points, so that the order of events does not depend on timing. The
 * fixture keeps a reference to each scripted operation, so tests can still look at it after the
 * queue has dropped it.
 */
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/UnloadUnusedAssetsOperation.h"
#include "Tests/Runtime/Misc/Loading/LoadingTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

#include <functional>
#include <future>
#include <mutex>
#include <pthread.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace
{
// What happened to the operations of a test, in order, from either thread.
class EventLog
{
public:
    void Add(const std::string& event)
    {
        // Performing happens on the loading thread and integration on the main thread, so both may
        // add at once.
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Events.push_back(event);
    }
    // Answers a copy, so the caller can walk through it without the lock while more events arrive.
    std::vector<std::string> Events()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Events;
    }

private:
    std::mutex m_Mutex;
    std::vector<std::string> m_Events;
};

// An operation whose work and main-thread step are given by the test. It records its perform,
// its main-thread step, its resumed and cleaned-up coroutine and its deletion.
class ScriptedOperation : public PreloadManagerOperation
{
public:
    ScriptedOperation(const std::string& name, EventLog& log)
        : m_Name(name)
        , m_Log(log)
    {
    }
    // Writes to the log while being deleted, so the log has to outlive every operation.
    ~ScriptedOperation() override { m_Log.Add(m_Name + ":deleted"); }

    void Perform() override
    {
        m_Log.Add(m_Name + ":perform");
        // Calling an empty std::function throws, so a test that gives no work is allowed for here
        // and in the main-thread step.
        if (perform)
            perform();
        // With a main-thread step the operation must stay unfinished here; IntegrateMainThread
        // completes it instead.
        if (!hasMainThreadStep)
            Complete();
    }
    void IntegrateMainThread() override
    {
        m_Log.Add(m_Name + ":integrate");
        if (integrate)
            integrate();
        // Completes only after the test's step has run, so the step still sees the operation as
        // not done.
        Complete();
    }
    bool HasIntegrateMainThread() override { return hasMainThreadStep; }
    bool MustCompleteNextFrame() override { return mustCompleteNextFrame; }

    // A coroutine of the behaviour waits for the operation.
    void WaitWithCoroutine(Object& behaviour)
    {
        SetCoroutineCallback(&Resume, &behaviour, this, &Cleanup);
    }

    // The tests fill in these members after Queue has returned and before they next step the
    // queue.
    std::function<void()> perform;
    std::function<void()> integrate;
    bool hasMainThreadStep = false;
    bool mustCompleteNextFrame = false;

private:
    static void Resume(Object*, void* self)
    {
        // The callbacks are static, so the operation comes back through the data pointer given in
        // WaitWithCoroutine.
        ScriptedOperation& operation = *static_cast<ScriptedOperation*>(self);
        operation.m_Log.Add(operation.m_Name + ":resumed");
    }
    static void Cleanup(void* self)
    {
        ScriptedOperation& operation = *static_cast<ScriptedOperation*>(self);
        operation.m_Log.Add(operation.m_Name + ":cleanup");
    }

    std::string m_Name;
    EventLog& m_Log;
};

class PreloadManagerTest : public LoadingTest
{
protected:
    void SetUp() override
    {
        LoadingTest::SetUp();
        behaviour =
            Object::Produce(ClassID(EditorExtension), 0, kMemBaseObject, kCreateOnMainThread);
    }
    void TearDown() override
    {
        // The queue goes first, while the operations, the log and the promises that the work
        // refers to still exist. Then the creator's references are dropped, and the base class
        // unloads the objects last.
        ReleasePreloadManager();
        for (ScriptedOperation* operation : operations)
            operation->Release();
        LoadingTest::TearDown();
    }

    // Made and queued; the test keeps the creator's reference until the end.
    ScriptedOperation& Queue(const std::string& name, int priority = 0)
    {
        ScriptedOperation& operation = Make(name);
        // The priority is set before the operation joins the queue, so it is never queued under
        // another one.
        operation.SetPriority(priority);
        GetPreloadManager().AddToQueue(&operation);
        return operation;
    }
    ScriptedOperation& Make(const std::string& name)
    {
        operations.push_back(VEKTU_NEW(ScriptedOperation, kMemDefault)(name, log));
        return *operations.back();
    }
    // A queued operation that holds the loading thread until released, started now.
    void QueueBlockerAndStartIt()
    {
        ScriptedOperation& blocker = Queue("blocker");
        blocker.perform = [this]
        {
            started.set_value();
            released.get_future().wait();
        };
        // Stepping the queue once gets the blocker going. The wait after it returns only when the
        // blocker is on the loading thread, so whatever is queued next cannot be picked until the
        // test sets the released promise.
        GetPreloadManager().UpdatePreloadingSingleStep();
        started.get_future().wait();
    }

    EventLog log;
    // Holds one creator's reference for each entry; a test that releases them itself must also
    // clear the list.
    std::vector<ScriptedOperation*> operations;
    Object* behaviour = nullptr;
    // A promise can be set and its future taken only once, so a test can start one blocker, or use
    // the started promise for its own operation, but not both.
    std::promise<void> started;
    std::promise<void> released;
};

// Keeps the events that end in the given kind and cuts that ending off: "first five:perform" with
// ":perform" gives "first five". The order of the log is kept.
std::vector<std::string> Filter(const std::vector<std::string>& events, const std::string& kind)
{
    std::vector<std::string> kept;
    for (const std::string& event : events)
        if (event.size() > kind.size() &&
            event.compare(event.size() - kind.size(), kind.size(), kind) == 0)
            kept.push_back(event.substr(0, event.size() - kind.size()));
    return kept;
}

TEST_F(PreloadManagerTest, TheHighestPriorityRunsFirstAndTheEarliestAmongEquals)
{
    // Without the blocker the first operation queued could start before the others had arrived,
    // and the order would show nothing about priority.
    QueueBlockerAndStartIt();
    Queue("low", 0);
    Queue("first five", 5);
    Queue("second five", 5);
    released.set_value();
    FinishLoading();
    // "low" was queued before both fives and still runs last, while the two fives keep their queue
    // order.
    EXPECT_EQ(Filter(log.Events(), ":perform"),
              (std::vector<std::string>{"blocker", "first five", "second five", "low"}));
    EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued());
}

TEST_F(PreloadManagerTest, TheLoadingThreadIsNamedWithItsStackAndBelowNormalPriority)
{
    std::string name;
    size_t stackSize = 0;
    ScriptedOperation& probe = Queue("probe");
    probe.perform = [&]
    {
        // Linux limits a thread name to 15 characters and the closing zero, so 16 bytes always
        // hold it.
        char buffer[16] = {};
        pthread_getname_np(pthread_self(), buffer, sizeof(buffer));
        name = buffer;
        pthread_attr_t attributes;
        pthread_getattr_np(pthread_self(), &attributes);
        pthread_attr_getstacksize(&attributes, &stackSize);
        // pthread_getattr_np fills in an attribute object that the caller has to destroy.
        pthread_attr_destroy(&attributes);
    };
    // Set before anything ran: starting the thread puts it back to below normal.
    GetPreloadManager().SetThreadPriority(kHighPriority);
    // The probe writes the name and stack size on the loading thread, so they are read only after
    // loading has finished.
    FinishLoading();
    EXPECT_EQ(name, "VektuPreload");
    EXPECT_EQ(stackSize, PreloadManager::kLoadingThreadStackSize);
    EXPECT_EQ(GetPreloadManager().GetThreadPriority(), kBelowNormalPriority);
    EXPECT_TRUE(probe.IsDone());
}

TEST_F(PreloadManagerTest, IntegrationBudgetsFollowTheLoadingPriority)
{
    // The rows with the bare numbers 3 and -1 expect 0.004 seconds, the same budget as below
    // normal priority.
    const struct
    {
        int priority;
        float seconds;
    } cases[] = {{kLowPriority, 0.002f},
                 {kBelowNormalPriority, 0.004f},
                 {kNormalPriority, 0.010f},
                 {kHighPriority, 0.050f},
                 {3, 0.004f},
                 {-1, 0.004f}};
    for (const auto& test : cases)
        EXPECT_FLOAT_EQ(
            PreloadManager::GetIntegrationBudget(static_cast<ThreadPriority>(test.priority)),
            test.seconds)
            << test.priority;
}

TEST_F(PreloadManagerTest, AnUrgentOperationFinishesEverythingQueuedWithinTheFrame)
{
    // The blocker keeps both operations queued while the urgent one gets its flags and its
    // coroutine.
    QueueBlockerAndStartIt();
    ScriptedOperation& background = Queue("background");
    ScriptedOperation& urgent = Queue("urgent");
    urgent.hasMainThreadStep = true;
    urgent.mustCompleteNextFrame = true;
    urgent.WaitWithCoroutine(*behaviour);
    // The blocker must be let go before the update, because the update waits on the main thread
    // for everything queued and nobody else would release it.
    released.set_value();

    GetPreloadManager().UpdatePreloading();
    // The background operation is not urgent itself, but it was queued earlier at the same
    // priority, so it has to finish before the urgent one can.
    EXPECT_TRUE(background.IsDone());
    EXPECT_TRUE(urgent.IsDone());
    EXPECT_FLOAT_EQ(urgent.GetProgress(), 1.0f);
    EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued());

    // Its completion runs in the wait's last step or, at the latest, in the next one.
    GetPreloadManager().UpdatePreloadingSingleStep();
    // The name appears once even after the extra step, so the coroutine was not resumed twice.
    EXPECT_EQ(Filter(log.Events(), ":resumed"), std::vector<std::string>{"urgent"});
}

TEST_F(PreloadManagerTest, AMainThreadStepRunsWhileTheLoadingThreadWaits)
{
    std::vector<std::string> seenByStep;
    ScriptedOperation& operation = Queue("switch");
    operation.hasMainThreadStep = true;
    operation.integrate = [&]
    {
        // The step records what it sees and the checks follow later, outside it: the queue still
        // counts as loading and the operation is not yet done.
        seenByStep.push_back(GetPreloadManager().IsLoading() ? "loading" : "idle");
        seenByStep.push_back(operation.IsDone() ? "done" : "not done");
    };
    FinishLoading();
    EXPECT_EQ(seenByStep, (std::vector<std::string>{"loading", "not done"}));
    EXPECT_EQ(Filter(log.Events(), ":integrate"), std::vector<std::string>{"switch"});
    EXPECT_TRUE(operation.IsDone());
}

TEST_F(PreloadManagerTest, ACompletionMayQueueAnotherOperation)
{
    ScriptedOperation& first = Queue("first");
    // Made but not queued; only the completion of the first operation puts it in the queue.
    ScriptedOperation& second = Make("second");
    first.SetCoroutineCallback(
        [](Object*, void* next)
        { GetPreloadManager().AddToQueue(static_cast<ScriptedOperation*>(next)); },
        behaviour, &second, [](void*) {});
    FinishLoading();
    // The completion may run at the very end of the first call, so a second one picks up what it
    // queued.
    FinishLoading();
    EXPECT_TRUE(second.IsDone());
}

// The loading thread needs a lock the main thread holds; an urgent operation must not make the
// main thread wait for it meanwhile.
TEST_F(PreloadManagerTest, AnUrgentOperationDoesNotWaitWhileTheMainThreadHoldsALoadingLock)
{
    // Each row pairs a lock with its unlock as plain function pointers, so the same steps run
    // under both locks.
    const struct
    {
        const char* name;
        void (*lock)();
        void (*unlock)();
    } locks[] = {
        {"loading queue", [] { GetPreloadManager().LockPreloading(); },
         [] { GetPreloadManager().UnlockPreloading(); }},
        {"object creation", &LockObjectCreation, &UnlockObjectCreation},
    };
    for (const auto& held : locks)
    {
        SCOPED_TRACE(held.name);
        ScriptedOperation& switchLevel = Queue(held.name);
        switchLevel.hasMainThreadStep = true;
        switchLevel.mustCompleteNextFrame = true;
        held.lock();
        // This has to return with the urgent operation unfinished. The main thread holds the lock,
        // so waiting here would leave both threads waiting for each other.
        GetPreloadManager().UpdatePreloading();
        {
            LogCapture capture;
            // Waiting for everything and stopping would hang in the same way, so each must log
            // that it is not possible and return.
            GetPreloadManager().WaitForAllAsyncOperationsToComplete();
            GetPreloadManager().Stop();
            EXPECT_TRUE(capture.Contains("Waiting for every loading operation is not possible"));
            EXPECT_TRUE(capture.Contains("The loading queue cannot stop"));
        }
        EXPECT_FALSE(switchLevel.IsDone());
        held.unlock();
        // The same call that gave up under the lock now finishes the operation within one update.
        GetPreloadManager().UpdatePreloading();
        EXPECT_TRUE(switchLevel.IsDone());
    }
}

TEST_F(PreloadManagerTest, LockingWaitsForAnOperationThatNeedsItsMainThreadStep)
{
    ScriptedOperation& operation = Queue("switch");
    operation.hasMainThreadStep = true;
    // Signals from inside the work, so the test knows that the operation has left the queue and is
    // on the loading thread before it locks.
    operation.perform = [this] { started.set_value(); };
    GetPreloadManager().UpdatePreloadingSingleStep();
    started.get_future().wait();
    // The operation in progress still needs the main thread, which is the one locking. The lock
    // therefore has to run that step itself rather than just block, and it returns with the
    // operation done and nothing loading.
    GetPreloadManager().LockPreloading();
    EXPECT_TRUE(operation.IsDone());
    EXPECT_FALSE(GetPreloadManager().IsLoading());
    GetPreloadManager().UnlockPreloading();
}

TEST_F(PreloadManagerTest, WaitingInsideAMainThreadStepIsRefused)
{
    ScriptedOperation& operation = Queue("switch");
    operation.hasMainThreadStep = true;
    bool logged = false;
    operation.integrate = [&]
    {
        LogCapture capture;
        // Everything includes the operation whose step is running right now, so a wait from here
        // could never end. It must log and return, and the operation then completes as usual.
        GetPreloadManager().WaitForAllAsyncOperationsToComplete();
        logged = capture.Contains("main-thread step");
    };
    FinishLoading();
    EXPECT_TRUE(logged);
    EXPECT_TRUE(operation.IsDone());
}

TEST_F(PreloadManagerTest, StopCancelsQueuedOperationsAndDropsTheirCoroutines)
{
    ScriptedOperation& first = Queue("first");
    ScriptedOperation& second = Queue("second");
    first.WaitWithCoroutine(*behaviour);
    second.WaitWithCoroutine(*behaviour);
    // The queue has not been stepped yet, so neither operation has started and stopping has to
    // cancel both.
    GetPreloadManager().Stop();
    for (ScriptedOperation* dropped : {&first, &second})
    {
        // A dropped operation counts as done as well as cancelled, so code that polls for its end
        // does not wait for ever.
        EXPECT_TRUE(dropped->IsDone());
        EXPECT_TRUE(dropped->IsCancelled());
        EXPECT_FALSE(dropped->HasCoroutineCallback());
    }
    const std::vector<std::string> both{"first", "second"};
    // Each coroutine gets its cleanup and is never resumed, and no work was performed.
    EXPECT_EQ(Filter(log.Events(), ":cleanup"), both);
    EXPECT_TRUE(Filter(log.Events(), ":resumed").empty());
    EXPECT_TRUE(Filter(log.Events(), ":perform").empty());
    EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued());
    // The queue let go of its references: the creator's is the last.
    for (ScriptedOperation* operation : operations)
        operation->Release();
    // The references are gone, so the list is emptied to keep TearDown from releasing them a
    // second time.
    operations.clear();
    EXPECT_EQ(Filter(log.Events(), ":deleted"), both);
}

void* ParkForever(void*)
{
    // pause returns after a handled signal, so the loop puts the thread back to sleep. It never
    // exits and so never gives its stack back.
    for (;;)
        pause();
}

// Leaves the process room for small allocations but for no further thread: the address space
// is limited to what is mapped now, and threads that park for ever take the thread stacks the
// C library keeps cached and what room is left.
void ExhaustThreadCreation()
{
    long pages = 0;
    FILE* statm = fopen("/proc/self/statm", "r");
    ASSERT_NE(statm, nullptr);
    // The first number in statm is the total size of the process in pages; times the page size it
    // gives bytes, so 50,000 pages of 4,096 bytes are 204,800,000.
    ASSERT_EQ(fscanf(statm, "%ld", &pages), 1);
    fclose(statm);
    const rlim_t mapped = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
    // The extra 128 * 1024 = 131,072 bytes are the room for small allocations. The soft and the
    // hard limit are set alike.
    const rlimit limit{mapped + 128 * 1024, mapped + 128 * 1024};
    ASSERT_EQ(setrlimit(RLIMIT_AS, &limit), 0);
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // The parked threads ask for the same stack size as the loading thread, so they use up just
    // the room it would need.
    pthread_attr_setstacksize(&attributes, PreloadManager::kLoadingThreadStackSize);
    pthread_t parked;
    int created = 0;
    // Ends at the first thread that cannot be created; the count only guards against a limit that
    // has no effect.
    while (created < 1000 && pthread_create(&parked, &attributes, ParkForever, nullptr) == 0)
        ++created;
    pthread_attr_destroy(&attributes);
}

TEST_F(PreloadManagerTest, WaitingEndsWithTheQueueCancelledWhenTheLoadingThreadCannotStart)
{
    // The fast style forks at the statement itself, so the child already has the queued operation.
    // The address space limit and the parked threads stay in the child.
    GTEST_FLAG_SET(death_test_style, "fast");
    ScriptedOperation& operation = Queue("queued");
    EXPECT_EXIT(
        {
            alarm(30); // a wait that never ends fails the test instead of hanging it
            ExhaustThreadCreation();
            LogCapture capture;
            GetPreloadManager().WaitForAllAsyncOperationsToComplete();
            const bool reported = capture.Contains("The loading thread could not be started");
            _exit(operation.IsDone() && operation.IsCancelled() && reported ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(PreloadManagerTest, UnloadingUnusedAssetsKeepsItsProgressAtZeroUntilItRuns)
{
    // The call queues the operation itself; the test never adds it and only steps the queue.
    UnloadUnusedAssetsOperation* operation = UnloadUnusedAssetsOperation::UnloadUnusedAssets();
    EXPECT_FLOAT_EQ(operation->GetProgress(), 0.0f);
    EXPECT_FALSE(operation->IsDone());
    LogCapture capture;
    FinishLoading();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0f);
    EXPECT_TRUE(capture.Contains("unused Assets to reduce memory usage"));
    // The caller owns a reference to the returned operation, which keeps it readable after the
    // queue is done with it, and gives it back here.
    operation->Release();
}
} // namespace
