/*
 * Checks how background threads attach to the Mono runtime through a table with a fixed number of
 * entries, and how they leave it again. Helpers run work on fresh threads and hand the results
 * back, so that the expectations are checked on the test's own thread. AttachedHolder keeps an
 * entry occupied for as long as the object lives, which lets tests fill the table and free a
 * chosen entry. The last test makes threads through the collector, to get a thread id that an
 * ended thread had before.
 */
#include "Runtime/Mono/ScopedThreadAttach.h"

#include "Tests/Support/Runtime/ScriptingRuntimeForTests.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace
{
bool RuntimeKnowsCallingThread()
{
    // Mono keeps the current domain per thread, and a thread that is not attached has none.
    return mono_domain_get() != nullptr;
}

// A background thread that attaches through the table and holds its attachment until told to
// let go, so that tests can fill the table and free one entry at a time.
class AttachedHolder
{
public:
    AttachedHolder()
        : m_Thread([this] { Run(); })
    {
        // Blocks until the thread has tried to attach, so a finished constructor means that the
        // entry is taken or was refused. Holders made one after another therefore fill the table
        // in a known order.
        m_Attached = m_AttachResult.get_future().get();
    }
    ~AttachedHolder()
    {
        // The release must come before the join, since Run waits for it. After the join the thread
        // has detached, so the entry is free once the destructor returns.
        m_Release.set_value();
        m_Thread.join();
    }
    bool Attached() const { return m_Attached; }

private:
    void Run()
    {
        const bool attached = AttachMonoThread(mono_get_root_domain()) != 0;
        // Taken before the result is published: once the constructor has its answer, the
        // destructor may run and use m_Release from the other thread.
        std::future<void> release = m_Release.get_future();
        m_AttachResult.set_value(attached);
        release.wait();
        if (attached)
            DetachMonoThread(0);
    }

    std::promise<bool> m_AttachResult;
    std::promise<void> m_Release;
    // Declared after both promises, because members are built in this order and the thread uses
    // the promises as soon as it starts.
    std::thread m_Thread;
    bool m_Attached = false;
};

// Runs work on a new thread and waits for it.
template <class Work>
auto OnBackgroundThread(Work work) -> decltype(work())
{
    // The task stores the value that work returns, or an exception it throws, and get() delivers
    // either one to the calling thread.
    std::packaged_task<decltype(work())()> task(work);
    auto result = task.get_future();
    std::thread thread(std::move(task));
    thread.join();
    return result.get();
}

// Declared by hand with the parameters of pthread_create. As there, 0 means success.
extern "C" int GC_pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                                 void* (*entry)(void*), void* argument);

void* DoNothing(void*)
{
    return nullptr;
}

pthread_attr_t StackOfSize(size_t stackSize)
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, stackSize);
    return attributes;
}

// Made and joined as the runtime makes and joins its own threads: through the collector and with
// a plain join, which leaves the collector's entry under the thread's id.
pthread_t RunThreadTheCollectorMade(size_t stackSize)
{
    pthread_attr_t attributes = StackOfSize(stackSize);
    pthread_t thread{};
    EXPECT_EQ(0, GC_pthread_create(&thread, &attributes, DoNothing, nullptr));
    pthread_attr_destroy(&attributes);
    pthread_join(thread, nullptr);
    // The thread has ended, so its id serves just for comparison with the ids of later threads.
    return thread;
}

// A thread of the same stack size just after: the system hands the freed stack out again, and
// with it the id.
template <class Work>
auto OnThreadWithStack(size_t stackSize, Work work) -> decltype(work())
{
    std::packaged_task<decltype(work())()> task(work);
    auto result = task.get_future();
    pthread_attr_t attributes = StackOfSize(stackSize);
    pthread_t thread{};
    // A lambda without captures converts to the plain function pointer that pthread_create needs,
    // so the task travels as the argument. It lives in this stack frame, which is why the thread
    // is joined before the function returns.
    const int error = pthread_create(
        &thread, &attributes,
        [](void* argument) -> void*
        {
            (*static_cast<decltype(task)*>(argument))();
            return nullptr;
        },
        &task);
    pthread_attr_destroy(&attributes);
    EXPECT_EQ(0, error);
    if (error == 0)
        pthread_join(thread, nullptr);
    return result.get();
}

class ScopedThreadAttachTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(StartScriptingRuntimeForTests()); }
};
} // namespace

TEST_F(ScopedThreadAttachTest, NestedScopesAttachOnceAndDetachWithTheOuterScope)
{
    struct Observed
    {
        bool beforeScopes, inOuter, inInner, afterInner, afterOuter;
    };
    const Observed observed = OnBackgroundThread(
        []
        {
            Observed seen{};
            seen.beforeScopes = RuntimeKnowsCallingThread();
            {
                ScopedThreadAttach outer(mono_get_root_domain());
                seen.inOuter = outer.IsAttached() && RuntimeKnowsCallingThread();
                {
                    ScopedThreadAttach inner(mono_get_root_domain());
                    seen.inInner = inner.IsAttached() && RuntimeKnowsCallingThread();
                }
                // Still true after the inner scope has ended: a scope that finds the thread
                // already attached must leave the detaching to the outer one.
                seen.afterInner = RuntimeKnowsCallingThread();
            }
            seen.afterOuter = RuntimeKnowsCallingThread();
            return seen;
        });
    EXPECT_FALSE(observed.beforeScopes);
    EXPECT_TRUE(observed.inOuter);
    EXPECT_TRUE(observed.inInner);
    EXPECT_TRUE(observed.afterInner);
    EXPECT_FALSE(observed.afterOuter);
}

TEST_F(ScopedThreadAttachTest, AttachedThreadCanRunManagedCode)
{
    const std::string text = OnBackgroundThread(
        []
        {
            ScopedThreadAttach attach(mono_get_root_domain());
            MonoString* string = mono_string_new(mono_domain_get(), "made on a loader thread");
            char* utf8 = mono_string_to_utf8(string);
            // Copied before the free, because mono_string_to_utf8 returns a buffer that the caller
            // owns and must give back with mono_free.
            std::string copy = utf8;
            mono_free(utf8);
            return copy;
        });
    EXPECT_EQ("made on a loader thread", text);
}

TEST_F(ScopedThreadAttachTest, ScopeOnTheMainThreadTakesNoEntry)
{
    // Held while the loop fills the whole table. If this scope took an entry, the last holder
    // would be refused.
    ScopedThreadAttach onMain(mono_get_root_domain());
    EXPECT_TRUE(onMain.IsAttached());
    std::vector<std::unique_ptr<AttachedHolder>> holders;
    for (int i = 0; i < kMaxAttachedMonoThreads; ++i)
    {
        holders.push_back(std::make_unique<AttachedHolder>());
        EXPECT_TRUE(holders.back()->Attached()) << "holder " << i;
    }
}

TEST_F(ScopedThreadAttachTest, FifthThreadIsRefusedUntilAnEntryIsFree)
{
    std::vector<std::unique_ptr<AttachedHolder>> holders;
    for (int i = 0; i < kMaxAttachedMonoThreads; ++i)
        holders.push_back(std::make_unique<AttachedHolder>());

    struct Refused
    {
        Thread::ThreadID attachResult;
        bool scopeAttached;
        bool runtimeKnowsThread;
    };
    const Refused refused = OnBackgroundThread(
        []
        {
            ScopedThreadAttach attach(mono_get_root_domain());
            // Values in braces are evaluated from left to right, so the runtime is asked last,
            // after both the scope and the direct call have tried. A thread left registered by
            // either refused attempt would show up here.
            return Refused{AttachMonoThread(mono_get_root_domain()), attach.IsAttached(),
                           RuntimeKnowsCallingThread()};
        });
    EXPECT_EQ(Thread::ThreadID(0), refused.attachResult);
    EXPECT_FALSE(refused.scopeAttached);
    EXPECT_FALSE(refused.runtimeKnowsThread);

    // Frees an entry from the middle, not the last one taken. The holder's destructor joins its
    // thread, so the entry is free before the next thread asks for one.
    holders.erase(holders.begin() + 1);
    const bool attachedAfterRelease = OnBackgroundThread(
        []
        {
            ScopedThreadAttach attach(mono_get_root_domain());
            return attach.IsAttached() && RuntimeKnowsCallingThread();
        });
    EXPECT_TRUE(attachedAfterRelease);
}

TEST_F(ScopedThreadAttachTest, DetachingAThreadThatIsNotAttachedDoesNothing)
{
    // Holds for a background thread that never attached and, on the next line, for the main
    // thread, which has no entry to give up.
    EXPECT_FALSE(OnBackgroundThread([] { return DetachMonoThread(0); }));
    EXPECT_FALSE(DetachMonoThread(0));
}

TEST_F(ScopedThreadAttachTest, AttachReturnsTheCallingThreadsID)
{
    const bool matches = OnBackgroundThread(
        []
        {
            const Thread::ThreadID id = AttachMonoThread(mono_get_root_domain());
            const bool same = Thread::EqualsCurrentThreadID(id);
            // This thread passes its own id, where AttachedHolder passes 0 to detach itself.
            DetachMonoThread(id);
            return same;
        });
    EXPECT_TRUE(matches);
}

TEST_F(ScopedThreadAttachTest, AThreadWithTheIdOfAnEndedRuntimeThreadAttachesAndAllocates)
{
    // A size no other thread of the program asks for, so that the freed stack is the one reused.
    const size_t kStackSize = 0x1A3000;
    const int kRounds = 4;
    struct Seen
    {
        bool sameId;
        bool allocated;
    };
    int sameId = 0;
    int allocated = 0;
    // Each round one more ended thread on the same stack, each leaving its own entry.
    for (int round = 0; round < kRounds; ++round)
    {
        pthread_t ended{};
        // The rounds make 1, 2, 3 and 4 threads, and ended keeps the id of the last one, whose
        // stack was freed most recently.
        for (int made = 0; made <= round; ++made)
            ended = RunThreadTheCollectorMade(kStackSize);
        const Seen seen = OnThreadWithStack(
            kStackSize,
            [ended]
            {
                // The ids are compared before attaching, so the result says whether this round
                // really met the reused id.
                Seen result{pthread_equal(ended, pthread_self()) != 0, false};
                ScopedThreadAttach attach(mono_get_root_domain());
                result.allocated =
                    attach.IsAttached() &&
                    mono_string_new(mono_domain_get(), "on a reused stack") != nullptr;
                return result;
            });
        sameId += seen.sameId ? 1 : 0;
        allocated += seen.allocated ? 1 : 0;
    }
    // The system need not reuse the id in each round, so one hit is enough to show that the case
    // came up. Attaching and allocating must work in each round, whatever the id.
    EXPECT_GT(sameId, 0) << "no thread got the id of the ended one";
    EXPECT_EQ(kRounds, allocated);
}
