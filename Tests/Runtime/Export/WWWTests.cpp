/*
 * Checks the estimate of a download's remaining time and the life of a callback that waits for a
 * WWW to finish. The estimate is tested from a table, while the other tests fetch from a loopback
 * HTTP server and register a Completion through CallWhenDone. The tests pump the loader to advance
 * the request and call RunFrame to run delayed calls, so each one sets the order of the two.
 * Callback and cleanup append to one event list, whose contents and order show what ran.
 */
#include "Runtime/Export/WWW.h"

#include "Platform/System/URLLoader.h"
#include "PlatformDependent/zIzedoRadiru/SystemInfo.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Tests/Support/Core/LoopbackHttp.h"
#include "Tests/Support/Runtime/ManualRealtimeClock.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace
{
TEST(WWW, TheTimeLeftIsNeverNaN)
{
    struct Case
    {
        const char* name;
        int downloaded;
        int expected;
        // Seconds the download has been running; it is subtracted from the current time to give
        // the start time passed in.
        double elapsed;
        float eta;
    };
    const float infinity = std::numeric_limits<float>::infinity();
    // The expected value is the elapsed time multiplied by remaining over downloaded bytes: 25 of
    // 100 after 2 seconds gives 2 * 75 / 25 = 6. With no time elapsed, 0.1 seconds is used
    // instead, so half done gives 0.1 * 50 / 50 = 0.1.
    const Case cases[] = {
        {"nothing yet, size unknown", 0, 0, 1.0, 0.0F},
        {"nothing yet, size known", 0, 100, 1.0, infinity},
        {"half in one second", 50, 100, 1.0, 1.0F},
        {"a quarter in two seconds", 25, 100, 2.0, 6.0F},
        {"at least a tenth of a second has passed", 50, 100, 0.0, 0.1F},
        {"all of it", 100, 100, 1.0, 0.0F},
        {"more than announced", 150, 100, 1.0, 0.0F},
        {"some, size unknown", 100, 0, 1.0, 0.0F},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        const float eta =
            WWW::CalculateEta(row.downloaded, row.expected, GetTimeSinceStartup() - row.elapsed);
        EXPECT_FALSE(std::isnan(eta));
        // Infinite rows are compared apart because the difference of two infinities is NaN. The 5
        // percent allows for the clock moving on during the call, and the small constant gives the
        // zero rows a tolerance too.
        if (std::isinf(row.eta))
            EXPECT_TRUE(std::isinf(eta));
        else
            EXPECT_NEAR(eta, row.eta, row.eta * 0.05F + 1e-6F);
    }
}

struct Completion
{
    std::vector<std::string> events;
    WWW* www = nullptr;
    // Stays -1 until the callback has run, which tells "not called" from a size of zero.
    int sizeSeen = -1;
};

void RecordCompletion(Object*, void* userData)
{
    Completion& completion = *static_cast<Completion*>(userData);
    completion.events.push_back("callback");
    // Reads through the WWW itself, so the object must still be alive when the callback runs.
    completion.sizeSeen = completion.www->GetSize();
}

void RecordCleanup(void* userData)
{
    static_cast<Completion*>(userData)->events.push_back("cleanup");
}

class WWWTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }
    // The manual clock is installed before the time is reset, so that the reset already works with
    // it.
    void SetUp() override
    {
        GetDelayedCallManager().ClearAll();
        GetTimeManager().SetRealtimeClock(&m_Clock);
        GetTimeManager().ResetTime();
        target = Object::Produce(ClassID(EditorExtension), 0, kMemBaseObject, kCreateOnMainThread);
    }
    // Pending calls go first, as they refer to the target and to this fixture's completion. The
    // clock is detached because it is a member and dies with the fixture. Each test must end with
    // no connection left open.
    void TearDown() override
    {
        GetDelayedCallManager().ClearAll();
        GetTimeManager().SetRealtimeClock(nullptr);
        DestroySingleObject(target);
        EXPECT_EQ(platform::URLLoader::GetConnectionCount(), 0u);
    }

    WWW* Start(const std::string& path)
    {
        WWW* www = WWW::Create(http.URL(path).c_str(), nullptr, -1, WWWHeaders(), true, false, 0);
        // This reference belongs to the test, which has to give it back with Release.
        www->Retain();
        completion.www = www;
        return www;
    }
    void WaitWhenDone(WWW* www)
    {
        www->CallWhenDone(RecordCompletion, target, &completion, RecordCleanup);
    }
    // One frame's after-update passes, as the player loop runs them.
    void RunFrame()
    {
        // Time is updated first, so that both passes belong to the new frame.
        GetTimeManager().Update();
        GetDelayedCallManager().Update(DelayedCallManager::kCallAfterUpdate);
        GetDelayedCallManager().Update(DelayedCallManager::kCallAfterUpdate);
    }

    LoopbackHttp http;
    Object* target = nullptr;
    Completion completion;

private:
    ManualRealtimeClock m_Clock;
};

TEST_F(WWWTest, ADoneDownloadCallsBackInTheNextFramesAfterUpdatePassExactlyOnce)
{
    WWW* www = Start("/bytes?size=100");
    ASSERT_TRUE(PumpURLLoaderUntil([&] { return www->IsDone(); }));
    WaitWhenDone(www);
    // Runs a pass without updating the time, so it still counts as the frame in which the call was
    // registered.
    GetDelayedCallManager().Update(DelayedCallManager::kCallAfterUpdate);
    EXPECT_TRUE(completion.events.empty()) << "never within the frame that asked";
    RunFrame();
    EXPECT_EQ(completion.events, (std::vector<std::string>{"callback", "cleanup"}));
    // Two further frames would show a call that repeats.
    RunFrame();
    RunFrame();
    EXPECT_EQ(completion.events.size(), 2u);
    EXPECT_TRUE(GetDelayedCallManager().GetCallbacks().empty());
    www->Release();
}

TEST_F(WWWTest, TheWaitingCallKeepsTheDownloadAliveAfterItsLastOtherReference)
{
    http.AddFixture("slow.bin", std::string(3000, 's'));
    // The 3000 bytes are requested in chunks of 500 with pauses, so the download is still running
    // when the first frame passes.
    WWW* www = Start("/drip/slow.bin?chunk=500&pause=5");
    WaitWhenDone(www);
    // From here on only the waiting call keeps the object alive, so the test must not use www
    // again and watches the connection count instead.
    www->Release();
    RunFrame();
    EXPECT_TRUE(completion.events.empty());
    EXPECT_EQ(platform::URLLoader::GetConnectionCount(), 1u) << "the request still runs";
    ASSERT_TRUE(PumpURLLoaderUntil([&] { return platform::URLLoader::GetConnectionCount() == 0; }));
    RunFrame();
    EXPECT_EQ(completion.events, (std::vector<std::string>{"callback", "cleanup"}));
    EXPECT_EQ(completion.sizeSeen, 3000);
}

TEST_F(WWWTest, CancellingTheWaitOrDestroyingItsObjectRunsOnlyTheCleanup)
{
    enum Ending
    {
        kCancelled,
        kObjectDestroyed,
    };
    for (Ending ending : {kCancelled, kObjectDestroyed})
    {
        SCOPED_TRACE(ending);
        completion.events.clear();
        WWW* www = Start("/bytes?size=10");
        ASSERT_TRUE(PumpURLLoaderUntil([&] { return www->IsDone(); }));
        WaitWhenDone(www);
        if (ending == kCancelled)
            CancelAllCallDelayed(PPtr<Object>(target));
        else
        {
            // The next round and TearDown both need a live target, so a new one replaces it at
            // once.
            DestroySingleObject(target);
            target =
                Object::Produce(ClassID(EditorExtension), 0, kMemBaseObject, kCreateOnMainThread);
        }
        RunFrame();
        EXPECT_EQ(completion.events, std::vector<std::string>{"cleanup"});
        EXPECT_TRUE(GetDelayedCallManager().GetCallbacks().empty());
        www->Release();
    }
}
} // namespace
