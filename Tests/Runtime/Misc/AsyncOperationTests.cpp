/*
 * Checks the reference counting and the coroutine callbacks of AsyncOperation. The fixture makes
 * one operation and one behaviour, and a test may destroy either: the operation's destructor sets
 * a flag and the test nulls the behaviour pointer, so TearDown frees only what is left. The
 * callbacks append to a record, which lets a test compare what ran and in which order. The last
 * two tests do without the fixture and cover releases that wait in a queue for the main thread.
 */
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Threads/Thread.h"
#include "Tests/Runtime/Misc/SettingsTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Reports its deletion through a flag owned by the test, since a deleted object can't be asked;
// the flag must outlive the operation. IsDone stays false, so the callbacks in these tests run
// because InvokeCoroutine is called, not because the operation claims to be done.
class TestOperation : public AsyncOperation
{
public:
    explicit TestOperation(bool* deleted)
        : m_Deleted(deleted)
    {
    }
    ~TestOperation() override { *m_Deleted = true; }
    bool IsDone() override { return false; }
    float GetProgress() override { return 0.5f; }

private:
    bool* m_Deleted;
};

TestOperation* NewOperation(bool* deleted)
{
    return VEKTU_NEW(TestOperation, kMemDefault)(deleted);
}

// What the coroutine host's two functions saw.
struct CoroutineRecord
{
    std::vector<std::string> calls;
    Object* resumedBehaviour = nullptr;
};

void Resume(Object* behaviour, void* userData)
{
    CoroutineRecord* record = static_cast<CoroutineRecord*>(userData);
    record->calls.push_back("resume");
    record->resumedBehaviour = behaviour;
}

// Gets no behaviour, as it also runs when the behaviour has already been destroyed.
void Cleanup(void* userData)
{
    static_cast<CoroutineRecord*>(userData)->calls.push_back("cleanup");
}

class AsyncOperationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        behaviour = NewObject<EditorExtension>();
        operation = NewOperation(&deleted);
    }
    void TearDown() override
    {
        // A single Release is enough only if the test has paired each Retain of its own.
        if (!deleted)
            operation->Release();
        if (behaviour != nullptr)
            DestroySingleObject(behaviour);
    }

    Object* behaviour = nullptr;
    bool deleted = false;
    TestOperation* operation = nullptr;
    CoroutineRecord record;
};

// The creator's hold needs no Retain but does need a Release: after two Retains, two Releases
// leave the operation alive and the third deletes it.
TEST_F(AsyncOperationTest, TheLastReleaseDeletes)
{
    operation->Retain();
    operation->Retain();
    operation->Release();
    operation->Release();
    EXPECT_FALSE(deleted);
    operation->Release();
    EXPECT_TRUE(deleted);
}

TEST_F(AsyncOperationTest, AnOperationNeverRetainedGoesAtItsFirstRelease)
{
    operation->Release();
    EXPECT_TRUE(deleted);
}

TEST_F(AsyncOperationTest, ReferencesChangeSafelyFromManyThreads)
{
    // Four threads make 20000 balanced pairs each, 160000 changes of the count in all. An update
    // lost between threads would delete the operation early or keep it alive after the last
    // Release.
    const int kThreads = 4;
    struct Worker
    {
        static void* Run(void* data)
        {
            AsyncOperation* shared = static_cast<AsyncOperation*>(data);
            for (int i = 0; i < 20000; ++i)
            {
                shared->Retain();
                shared->Release();
            }
            return nullptr;
        }
    };
    Thread threads[kThreads];
    for (Thread& thread : threads)
        thread.Run(&Worker::Run, operation);
    // Each worker must have ended before the final Release, or it could touch a deleted operation.
    for (Thread& thread : threads)
        thread.WaitForExit(false);
    EXPECT_FALSE(deleted);
    operation->Release();
    EXPECT_TRUE(deleted);
}

TEST_F(AsyncOperationTest, CompletionResumesOnceThenCleansUp)
{
    operation->SetCoroutineCallback(Resume, behaviour, &record, Cleanup);
    EXPECT_TRUE(operation->HasCoroutineCallback());
    operation->InvokeCoroutine();
    // Has nothing left to call: the first invocation cleared the callback.
    operation->InvokeCoroutine();
    EXPECT_EQ(record.calls, (std::vector<std::string>{"resume", "cleanup"}));
    EXPECT_EQ(record.resumedBehaviour, behaviour);
    EXPECT_FALSE(operation->HasCoroutineCallback());
}

TEST_F(AsyncOperationTest, ADestroyedBehaviourIsOnlyCleanedUp)
{
    operation->SetCoroutineCallback(Resume, behaviour, &record, Cleanup);
    DestroySingleObject(behaviour);
    // Keeps TearDown from destroying the behaviour a second time.
    behaviour = nullptr;
    operation->InvokeCoroutine();
    // The cleanup still runs, so what userData points to can be freed although nobody is left to
    // resume.
    EXPECT_EQ(record.calls, std::vector<std::string>{"cleanup"});
}

TEST_F(AsyncOperationTest, AbandonmentCleansUpWithoutResuming)
{
    operation->SetCoroutineCallback(Resume, behaviour, &record, Cleanup);
    operation->CleanupCoroutine();
    operation->InvokeCoroutine();
    EXPECT_EQ(record.calls, std::vector<std::string>{"cleanup"});
}

TEST_F(AsyncOperationTest, ClearingWithNullsCallsNothing)
{
    operation->SetCoroutineCallback(Resume, behaviour, &record, Cleanup);
    // Clearing drops the record without running its cleanup, so whoever clears stays responsible
    // for the user data.
    operation->SetCoroutineCallback(nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(operation->HasCoroutineCallback());
    operation->InvokeCoroutine();
    operation->CleanupCoroutine();
    EXPECT_TRUE(record.calls.empty());
}

TEST_F(AsyncOperationTest, TheBaseHasNoPriority)
{
    operation->SetPriority(4);
    EXPECT_EQ(operation->GetPriority(), 0);
    EXPECT_EQ(operation->GetProgress(), 0.5f);
}
} // namespace

// The script runtime's finalizer thread gives up the handles' references: an operation is still
// only ever deleted on the main thread.
TEST(AsyncOperationRelease, AReleaseOffTheMainThreadWaitsForTheMainThread)
{
    // The release function compares the calling thread with this id, so the test's own thread is
    // made the main one first.
    Thread::mainThreadId = Thread::GetCurrentThreadID();
    bool deleted = false;
    TestOperation* operation = NewOperation(&deleted);
    std::thread finalizer([&] { ReleaseAsyncOperationOnMainThread(operation); });
    finalizer.join();
    EXPECT_FALSE(deleted) << "queued, not deleted on the releasing thread";
    ProcessQueuedAsyncOperationReleases();
    EXPECT_TRUE(deleted);
    // A second pass finds the queue empty and must not release the deleted operation again.
    ProcessQueuedAsyncOperationReleases();
}

TEST(AsyncOperationRelease, AReleaseOnTheMainThreadHappensAtOnce)
{
    Thread::mainThreadId = Thread::GetCurrentThreadID();
    bool deleted = false;
    TestOperation* operation = NewOperation(&deleted);
    operation->Retain();
    ReleaseAsyncOperationOnMainThread(operation);
    EXPECT_FALSE(deleted) << "another holder still has it";
    ReleaseAsyncOperationOnMainThread(operation);
    EXPECT_TRUE(deleted);
}
