// Coroutines: each thing a step can yield and when it resumes in the frame, waiting for other
// coroutines, stopping, the end of coroutines with their behaviour, and the release of the
// managed handle's record.
#include "ScriptComponentTest.h"

#include "Platform/System/URLLoader.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Core/LoopbackHttp.h"

#include <thread>

namespace
{
// What the managed handle's finalizer does, on a thread of its own; the handle then no longer
// names the record, as after its real finalization.
void FinalizeOnAnotherThread(MonoObject* handle, Coroutine* coroutine)
{
    std::thread finalizer([coroutine] { Coroutine::CleanupCoroutineGC(coroutine); });
    // The join means the cleanup call has returned before the test goes on. The pointer stored
    // right behind the handle's object header is then cleared, so the collector's own finalization
    // later finds no record to release a second time.
    finalizer.join();
    *reinterpret_cast<Coroutine**>(reinterpret_cast<char*>(handle) + sizeof(MonoObject)) = nullptr;
}

MonoObject* BoxFloat(float value)
{
    return mono_value_box(mono_domain_get(), mono_get_single_class(), &value);
}

class CoroutineTest : public ScriptComponentTest
{
protected:
    // Runs one frame and drops its events, so anything that belongs to the first frame is over and
    // later frames show just the regular callbacks and the coroutine's steps.
    MonoBehaviour& Host()
    {
        MonoBehaviour& host = MakeScripted("Coroutines");
        Frame();
        Events();
        return host;
    }
};

TEST_F(CoroutineTest, EachYieldResumesAtItsPointOfTheFrame)
{
    // The value is the argument for the coroutine method, started lists the events up to the first
    // frame, and frames holds one expected string for each Frame call.
    struct Case
    {
        const char* method;
        MonoObject* value;
        const char* started;
        std::vector<std::string> frames;
    };
    // Most waits resume between Update and LateUpdate, the fixed-update wait right after
    // FixedUpdate. A wait of 0.05 seconds passes two frames in silence and resumes in the third,
    // so that row depends on how far Frame advances the time. In the Outer row the inner coroutine
    // ends and its waiter goes on within the same frame.
    const Case cases[] = {
        {"YieldsNull", nullptr, "null.0", {"FixedUpdate Update null.1 LateUpdate"}},
        {"YieldsNumber", nullptr, "number.0", {"FixedUpdate Update number.1 LateUpdate"}},
        {"WaitsSeconds", BoxFloat(0.0F), "seconds.0", {"FixedUpdate Update seconds.1 LateUpdate"}},
        {"WaitsSeconds",
         BoxFloat(0.05F),
         "seconds.0",
         {"FixedUpdate Update LateUpdate", "FixedUpdate Update LateUpdate",
          "FixedUpdate Update seconds.1 LateUpdate"}},
        {"WaitsForFixedUpdate", nullptr, "fixed.0", {"FixedUpdate fixed.1 Update LateUpdate"}},
        {"WaitsForEndOfFrame", nullptr, "end.0 end.1", {"FixedUpdate Update LateUpdate"}},
        {"Outer", nullptr, "outer.0 inner.0", {"FixedUpdate Update inner.1 outer.1 LateUpdate"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.method);
        MonoBehaviour& host = Host();
        // A handle comes back because the routine is still waiting after its first step.
        EXPECT_NE(host.StartCoroutine(c.method, c.value), nullptr);
        // Started outside the frame: the end-of-frame wait is complete at the next frame end.
        if (std::string(c.method) == "WaitsForEndOfFrame")
            GetDelayedCallManager().Update(DelayedCallManager::kCallAtFrameEnd);
        EXPECT_EQ(Events(), c.started);
        for (const std::string& frame : c.frames)
        {
            Frame();
            EXPECT_EQ(Events(), frame);
        }
        // One more frame shows that nothing resumes twice and that the finished coroutine has left
        // the active list.
        Frame();
        EXPECT_EQ(Events(), "FixedUpdate Update LateUpdate");
        EXPECT_TRUE(host.GetActiveCoroutines().empty());
        // The host goes away with its game object, or its callbacks would appear among the events
        // of the next case. The events of the destruction are dropped too.
        DestroyObjectHighLevel(host.GetGameObject(), true);
        Events();
    }
}

TEST_F(CoroutineTest, AYieldFromLateUpdateWaitsForTheNextFrame)
{
    MakeScripted("CoroutineStartsInLateUpdate");
    Frame();
    // The first step runs inside LateUpdate, after the point where null yields resume, so null.1
    // comes a frame later, between Update and LateUpdate.
    EXPECT_EQ(Events(), "Update LateUpdate null.0");
    Frame();
    EXPECT_EQ(Events(), "Update null.1 LateUpdate");
}

TEST_F(CoroutineTest, AStartCoroutineRunsAsACoroutine)
{
    MakeScripted("CoroutineStart");
    Frame();
    // The first step runs in the frame that calls Start, and the rest follows in the next one.
    EXPECT_EQ(Events(), "start.0");
    Frame();
    EXPECT_EQ(Events(), "start.1");
}

TEST_F(CoroutineTest, ARoutineThatEndsInItsFirstStepGivesNoHandle)
{
    MonoBehaviour& host = Host();
    host.CallMethodInactive("StartsFinishedRoutine");
    // The whole routine runs inside the start call, so by its return nothing is left that a handle
    // could refer to. The script records that it was given null.
    EXPECT_EQ(Events(), "noyield returned null");
    EXPECT_TRUE(host.GetActiveCoroutines().empty());
}

TEST_F(CoroutineTest, WaitingForAFinishedCoroutineGoesOnAtOnceAndOnlyOneMayWait)
{
    MonoBehaviour& host = Host();
    host.StartCoroutine("WaitsForFinished", nullptr);
    EXPECT_EQ(Events(), "inner.0");
    Frame();
    EXPECT_EQ(Events(), "FixedUpdate Update inner.1 LateUpdate");
    Frame();
    // By now the inner coroutine is done. Yielding it does not cost a frame: finished.0 and
    // finished.1 come in the same one.
    EXPECT_EQ(Events(), "FixedUpdate Update finished.0 finished.1 LateUpdate");

    LogCapture log;
    host.CallMethodInactive("TwoWaitOnOne");
    // All three routines run their first step. The second wait is refused with an error, since a
    // coroutine has room for one waiter.
    EXPECT_EQ(Events(), "inner.0 first.0 second.0");
    EXPECT_TRUE(log.Contains("Another coroutine is already waiting for this coroutine!\nCurrently "
                             "only one coroutine can wait for another coroutine!"))
        << log.Console();
    Frame();
    // The end of the inner coroutine resumes the first waiter; second.1 is not among the events.
    EXPECT_EQ(Events(), "FixedUpdate Update inner.1 first.1 LateUpdate");
}

TEST_F(CoroutineTest, AnExceptionEndsOnlyItsCoroutine)
{
    LogCapture log;
    MonoBehaviour& host = Host();
    host.StartCoroutine("Throws", nullptr);
    host.StartCoroutine("Forever", nullptr);
    EXPECT_EQ(Events(), "throws.0 forever.0");
    Frame();
    // throws.1 is missing because the exception ended that routine, while the one started after it
    // goes on.
    EXPECT_EQ(Events(), "FixedUpdate Update forever.1 LateUpdate");
    EXPECT_TRUE(log.Contains("InvalidOperationException: step failed")) << log.Console();
    EXPECT_TRUE(log.Contains("CoroutineFixtures.cs")) << log.Console();
    // The coroutine left over is Forever; the failed one was removed from the list.
    EXPECT_EQ(host.GetActiveCoroutines().size_slow(), 1u);
}

TEST_F(CoroutineTest, StoppingByNameEndsOnlyCoroutinesWaitingOnTime)
{
    MonoBehaviour& host = Host();
    // This routine starts Forever itself and waits on it, so together with the next start three
    // coroutines are running.
    host.StartCoroutine("WaitsOnForever", nullptr);
    host.StartCoroutine("WaitsSecondsForever", nullptr);
    EXPECT_EQ(Events(), "waiter.0 forever.0 ticks.0");

    // The waiter waits on another coroutine: not stopped by its name.
    host.StopCoroutine("WaitsOnForever");
    host.StopCoroutine("WaitsSecondsForever");
    Frame();
    // forever.1 shows that the name of the waiter stopped nothing, and the missing ticks.1 shows
    // that the time wait was cancelled.
    EXPECT_EQ(Events(), "FixedUpdate Update forever.1 LateUpdate");
    // The coroutine waited on ends, and with it its waiter, which never resumes.
    host.StopCoroutine("Forever");
    Frame();
    EXPECT_EQ(Events(), "FixedUpdate Update LateUpdate");
    EXPECT_TRUE(host.GetActiveCoroutines().empty());
}

TEST_F(CoroutineTest, StopAllAndDeactivationEndEveryCoroutine)
{
    // The column keepsRunning tells whether the second steps are still expected in the frame after
    // the action. That is so only for a deactivation caused by a level load.
    struct Case
    {
        const char* how;
        bool keepsRunning;
    };
    const Case cases[] = {
        {"StopAllCoroutines", false},
        {"deactivate", false},
        {"deactivate for a level load", true},
        {"destroy", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.how);
        MonoBehaviour& host = Host();
        // Taken while the behaviour exists. The destroy case leaves host dangling, so the code
        // below looks the object up by its ID before touching it.
        const int hostID = host.GetInstanceID();
        host.StartCoroutine("WaitsOnForever", nullptr);
        host.StartCoroutine("WaitsSecondsForever", nullptr);
        Events();
        const std::string how = c.how;
        if (how == "StopAllCoroutines")
            host.StopAllCoroutines();
        else if (how == "deactivate")
            host.GetGameObject()->Deactivate(kDeactivateNormal);
        else if (how == "deactivate for a level load")
            host.Deactivate(kDeactivateForLevelLoad);
        else
            DestroyObjectHighLevel(&host, true);
        Frame();
        const std::string events = Events();
        // Searches for the second steps instead of comparing the whole text, because the host's
        // own callbacks in that frame differ from case to case.
        EXPECT_EQ(events.find("forever.1") != std::string::npos, c.keepsRunning) << events;
        EXPECT_EQ(events.find("ticks.1") != std::string::npos, c.keepsRunning) << events;
        if (Object::IDToPointer(hostID) != nullptr)
        {
            EXPECT_EQ(host.GetActiveCoroutines().empty(), !c.keepsRunning);
            DestroyObjectHighLevel(host.GetGameObject(), true);
        }
        Events();
    }
}

TEST_F(CoroutineTest, AYieldedDownloadResumesOnceWhenDoneAndStopAllCancelsTheWait)
{
    // Declared outside the loop so that one local server answers both rounds.
    LoopbackHttp http;
    for (bool stop : {false, true})
    {
        SCOPED_TRACE(stop ? "stopped" : "waited for");
        MonoBehaviour& host = Host();
        MonoString* url = MonoStringNew(http.URL("/bytes?size=100"));
        EXPECT_NE(host.StartCoroutine("WaitsForDownload", reinterpret_cast<MonoObject*>(url)),
                  nullptr);
        EXPECT_EQ(Events(), "download.0");
        // The frame does not advance the download by itself, so the coroutine must still be
        // waiting. The loader is pumped separately below.
        Frame();
        EXPECT_EQ(Events(), "FixedUpdate Update LateUpdate") << "the request has not run yet";
        if (stop)
            host.StopAllCoroutines();
        // The transfer runs to its end in both rounds, so the stopped one proves that a download
        // which finishes after the stop resumes nothing.
        ASSERT_TRUE(
            PumpURLLoaderUntil([] { return platform::URLLoader::GetConnectionCount() == 0; }));
        Frame();
        EXPECT_EQ(Events(), stop ? "FixedUpdate Update LateUpdate"
                                 : "FixedUpdate Update download.1 LateUpdate");
        // A second frame after completion would reveal a coroutine that is resumed again by the
        // same download.
        Frame();
        EXPECT_EQ(Events(), "FixedUpdate Update LateUpdate");
        EXPECT_TRUE(host.GetActiveCoroutines().empty());
        // Waiting on a download uses the delayed call manager. Neither the resumed nor the
        // cancelled wait may leave a callback there, as it would refer to a coroutine that is
        // gone.
        EXPECT_TRUE(GetDelayedCallManager().GetCallbacks().empty());
        DestroyObjectHighLevel(host.GetGameObject(), true);
    }
}

// A cancelled download ends with its error, so that what waits on it does not wait for ever.
TEST_F(CoroutineTest, ADownloadDisposedWhileYieldedResumesTheCoroutine)
{
    LoopbackHttp http;
    MonoBehaviour& host = Host();
    MonoString* url = MonoStringNew(http.URL("/stall"));
    EXPECT_NE(host.StartCoroutine("WaitsForADisposedDownload", reinterpret_cast<MonoObject*>(url)),
              nullptr);
    EXPECT_EQ(Events(), "disposed.0");
    Frame();
    // The download is still open, so the coroutine keeps waiting until the second coroutine
    // disposes it.
    EXPECT_EQ(Events(), "FixedUpdate Update LateUpdate");
    host.StartCoroutine("DisposesTheDownload", nullptr);
    // Disposing takes effect during the first step of the coroutine just started: the connection
    // is gone before any frame or pump.
    EXPECT_EQ(platform::URLLoader::GetConnectionCount(), 0u);
    Frame();
    EXPECT_EQ(Events(), "FixedUpdate Update disposed.1 LateUpdate");
    EXPECT_TRUE(host.GetActiveCoroutines().empty());
    EXPECT_TRUE(GetDelayedCallManager().GetCallbacks().empty());
    DestroyObjectHighLevel(host.GetGameObject(), true);
}

TEST_F(CoroutineTest, AnInactiveBehaviourStartsNoCoroutine)
{
    MonoBehaviour& host = Host();
    host.GetGameObject()->Deactivate(kDeactivateNormal);
    LogCapture log;
    EXPECT_EQ(host.StartCoroutine("YieldsNull", nullptr), nullptr);
    EXPECT_TRUE(log.Contains("Coroutine 'YieldsNull' couldn't be started because the the game "
                             "object 'Coroutines' is inactive!"))
        << log.Console();
    // The inactive object is reported although the routine passed in is null. This form has no
    // method name to put into the message.
    EXPECT_EQ(host.StartCoroutineManaged2(nullptr), nullptr);
    EXPECT_TRUE(log.Contains("Coroutine couldn't be started because the the game object "
                             "'Coroutines' is inactive!"))
        << log.Console();
    host.GetGameObject()->Activate();
    // With the object active again the start gets as far as looking up the method, and its failure
    // has a message of its own.
    EXPECT_EQ(host.StartCoroutine("NoSuchMethod", nullptr), nullptr);
    EXPECT_TRUE(log.Contains("Coroutine 'NoSuchMethod' couldn't be started!")) << log.Console();
    EXPECT_EQ(Events(), "");
}

// The finalizer thread only queues: the record is freed on the main thread.
TEST_F(CoroutineTest, TheFinalizerReleaseIsDoneOnTheMainThread)
{
    MonoBehaviour& host = Host();
    MonoObject* handle = host.StartCoroutineManaged("YieldsNull", nullptr);
    ASSERT_NE(handle, nullptr);
    // It is the host's only coroutine, so the front of the list is the one just started. The raw
    // pointer is kept to watch the record after the handle is given up.
    Coroutine* running = host.GetActiveCoroutines().front().GetData();
    EXPECT_EQ(running->m_IsReferencedByMono, 1);

    FinalizeOnAnotherThread(handle, running);
    // The mark is unchanged after the finalizer thread has finished, which shows that the release
    // was put off to the call below.
    EXPECT_EQ(running->m_IsReferencedByMono, 1);
    ProcessQueuedCoroutineReleases();
    // Still running: the mark is cleared and its end frees it.
    EXPECT_EQ(running->m_IsReferencedByMono, 0);
    // One reference is left for the routine that is still waiting. The next frame ends it and
    // frees the record, so running must not be read after that.
    EXPECT_EQ(running->m_RefCount, 1);
    Frame();
    EXPECT_TRUE(host.GetActiveCoroutines().empty());

    // Ended while referenced: the record outlives its end until the queued release.
    MonoObject* second = host.StartCoroutineManaged("YieldsNull", nullptr);
    ASSERT_NE(second, nullptr);
    Coroutine* ended = host.GetActiveCoroutines().front().GetData();
    Frame();
    EXPECT_TRUE(host.GetActiveCoroutines().empty());
    // Reading the record is valid here just because the managed side still counts as holding it.
    EXPECT_TRUE(ended->IsDone());
    FinalizeOnAnotherThread(second, ended);
    EXPECT_TRUE(ended->IsDone());
    // This frees the record, so ended dangles from here on and no check can follow.
    ProcessQueuedCoroutineReleases();
}
} // namespace
