/*
 * Drives the delayed call manager with a hand-set time and checks which callbacks run, in what
 * order, and when their cleanups follow. Schedule keeps a Call in the fixture and hands its
 * address to CallDelayed as user data; At moves the time, and Update runs one frame point. RunCall
 * and Cleanup write to one log shared by the tests, so an expected list shows callbacks and
 * cleanups in their exact order. The Call records have to outlive the manager's entries that point
 * to them.
 */
#include "Runtime/GameCode/DelayedCallManager.h"

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/TimeManager.h"
#include "Tests/Support/Runtime/ManualRealtimeClock.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace
{
typedef std::vector<std::string> Events;
typedef DelayedCallManager Manager;

// The modes are bit flags: a call may name several frame points, as in kFrameStart | kFixed, and
// kNextFrame is added as a further condition.
const int kFixed = Manager::kCallOnFixedStep;
const int kAfterUpdate = Manager::kCallAfterUpdate;
const int kFrameStart = Manager::kCallAtFrameStart;
const int kNextFrame = Manager::kCallNotBeforeNextFrame;

// What a callback does: its name goes to the log, then its action runs.
struct Call
{
    std::string name;
    std::function<void()> action;
};

Events& Log()
{
    static Events events;
    return events;
}

void RunCall(Object*, void* userData)
{
    Call& call = *static_cast<Call*>(userData);
    Log().push_back(call.name);
    if (call.action)
        call.action();
}

// Does the same as RunCall under another address, so that cancelling by function can tell the two
// apart.
void OtherRun(Object* object, void* userData)
{
    RunCall(object, userData);
}

void Cleanup(void* userData)
{
    Log().push_back("cleanup " + static_cast<Call*>(userData)->name);
}

// The entry's user data comes first and the caller's match value second; they have different types
// here, a Call and a std::string, so they must not be swapped.
bool SameName(void* entryUserData, void* matchUserData)
{
    return static_cast<Call*>(entryUserData)->name == *static_cast<std::string*>(matchUserData);
}

class DelayedCallManagerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }
    void SetUp() override
    {
        // Cleared before the log, because cleanups of leftover entries would write to it.
        GetDelayedCallManager().ClearAll();
        GetTimeManager().SetRealtimeClock(&m_Clock);
        GetTimeManager().ResetTime();
        Log().clear();
        target = Object::Produce(ClassID(EditorExtension), 0, kMemBaseObject, kCreateOnMainThread);
        other = Object::Produce(ClassID(EditorExtension), 0, kMemBaseObject, kCreateOnMainThread);
    }
    void TearDown() override
    {
        // Has to happen while m_Calls is still alive: a pending cleanup reads the name from its
        // Call.
        GetDelayedCallManager().ClearAll();
        GetTimeManager().SetRealtimeClock(nullptr);
        GetTimeManager().ResetTime();
        DestroySingleObject(Object::IDToPointer(m_TargetID));
        DestroySingleObject(other);
    }

    Call& NewCall(const std::string& name, std::function<void()> action = nullptr)
    {
        m_Calls.push_back(Call{name, std::move(action)});
        return m_Calls.back();
    }
    void Schedule(const std::string& name, float delay, int mode, float repeatRate = 0,
                  Object* object = nullptr, std::function<void()> action = nullptr)
    {
        CallDelayed(RunCall, PPtr<Object>(object != nullptr ? object : target), delay,
                    &NewCall(name, std::move(action)), repeatRate, Cleanup, mode);
    }
    static void At(double time) { GetTimeManager().SetTime(time); }
    // Clears the log first, so the returned copy holds only what this one run wrote.
    static Events Update(int mode)
    {
        Log().clear();
        GetDelayedCallManager().Update(mode);
        return Log();
    }

    Object* target = nullptr;
    Object* other = nullptr;
    int m_TargetID = 0;

private:
    ManualRealtimeClock m_Clock;
    // A deque, because push_back leaves references to its elements valid. The manager holds
    // addresses of these records, and a callback may add one while its own record is in use.
    std::deque<Call> m_Calls;
};

TEST_F(DelayedCallManagerTest, CallsBecomeDueAfterTheirDelay)
{
    At(10.0);
    Schedule("now", 0.0F, kAfterUpdate);
    Schedule("later", 0.5F, kAfterUpdate);
    const Manager::Container& callbacks = GetDelayedCallManager().GetCallbacks();
    ASSERT_EQ(callbacks.size(), 2u);
    // A call without delay is stored as due one second in the past, 10.0 - 1 = 9.0, while a delay
    // of 0.5 gives 10.5.
    EXPECT_EQ(callbacks.begin()->time, 9.0);
    EXPECT_EQ(std::next(callbacks.begin())->time, 10.5);

    EXPECT_EQ(Update(kAfterUpdate), (Events{"now", "cleanup now"}));
    At(10.4);
    EXPECT_TRUE(Update(kAfterUpdate).empty());
    // A due time equal to the current time counts as due.
    At(10.5);
    EXPECT_EQ(Update(kAfterUpdate), (Events{"later", "cleanup later"}));
    EXPECT_TRUE(callbacks.empty());
}

TEST_F(DelayedCallManagerTest, OnlyMatchingFramePointsRunAndEqualTimesKeepTheirOrder)
{
    At(10.0);
    Schedule("after update", 0.0F, kAfterUpdate);
    Schedule("frame start 1", 0.0F, kFrameStart);
    Schedule("frame start 2", 0.0F, kFrameStart);
    Schedule("both", 0.0F, kFrameStart | kFixed);
    EXPECT_EQ(Update(kFrameStart),
              (Events{"frame start 1", "cleanup frame start 1", "frame start 2",
                      "cleanup frame start 2", "both", "cleanup both"}));
    EXPECT_EQ(Update(kFixed), Events{});
    EXPECT_EQ(Update(kAfterUpdate), (Events{"after update", "cleanup after update"}));
}

TEST_F(DelayedCallManagerTest, ALateRepeatingCallRunsOncePerRunAndKeepsItsRate)
{
    At(10.0);
    Schedule("repeat", 0.1F, kFixed | kAfterUpdate, 0.1F);
    At(10.4);
    // The call was first due at about 10.1, so three calls are owed at 10.4, yet one run makes
    // one. A repeating call stays in the container and logs no cleanup.
    EXPECT_EQ(Update(kFixed), Events{"repeat"});
    const Manager::Container& callbacks = GetDelayedCallManager().GetCallbacks();
    ASSERT_EQ(callbacks.size(), 1u);
    // The next due time is the old one plus the rate, not the current time plus the rate, which
    // would give 10.5.
    EXPECT_NEAR(callbacks.begin()->time, 10.2, 1e-6);
    // Due at 10.2 and 10.3, then at 10.4 plus the rounding of the float rate.
    EXPECT_EQ(Update(kAfterUpdate), Events{"repeat"});
    EXPECT_EQ(Update(kAfterUpdate), Events{"repeat"});
    EXPECT_TRUE(Update(kAfterUpdate).empty());
}

// Due times are doubles: after days of uptime a short rate still moves the next due time on.
TEST_F(DelayedCallManagerTest, ShortRatesKeepAdvancingAfterALongUptime)
{
    // Near a million, neighbouring floats are 0.0625 apart, so adding 0.01 to a float time would
    // change nothing and the call would stay due for ever.
    const double uptime = 1000000.0;
    At(uptime);
    Schedule("repeat", 0.01F, kAfterUpdate, 0.01F);
    EXPECT_EQ(GetDelayedCallManager().GetCallbacks().begin()->time,
              uptime + static_cast<double>(0.01F));
    At(uptime + 0.01);
    EXPECT_EQ(Update(kAfterUpdate), Events{"repeat"});
    EXPECT_TRUE(Update(kAfterUpdate).empty());
    At(uptime + 0.025);
    EXPECT_EQ(Update(kAfterUpdate), Events{"repeat"});
    EXPECT_TRUE(Update(kAfterUpdate).empty());
}

// A script may pass any float: a NaN delay or rate must not stop the callbacks scheduled after it.
TEST_F(DelayedCallManagerTest, NaNDelaysAndRatesNeverRunAndHoldNothingBack)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    At(1.0);
    Schedule("nan delay", nan, kAfterUpdate);
    Schedule("nan rate", 0.5F, kAfterUpdate, nan);
    Schedule("first", 1.0F, kAfterUpdate);
    EXPECT_EQ(Update(kAfterUpdate), Events{});
    At(1.5);
    // Runs once at 1.0 + 0.5; adding the NaN rate then makes its next due time NaN, which no time
    // reaches.
    EXPECT_EQ(Update(kAfterUpdate), Events{"nan rate"});
    Schedule("second", 0.25F, kAfterUpdate);
    At(2.0);
    // Order follows the due times, 1.75 before 2.0, although "second" was scheduled last.
    EXPECT_EQ(Update(kAfterUpdate), (Events{"second", "cleanup second", "first", "cleanup first"}));
    At(1000.0);
    EXPECT_EQ(Update(kAfterUpdate), Events{});
    // Both NaN entries are still held and have had no cleanup.
    EXPECT_EQ(GetDelayedCallManager().GetCallbacks().size(), 2u);
}

TEST_F(DelayedCallManagerTest, ACallForAGoneObjectIsDroppedWithItsCleanup)
{
    At(1.0);
    Schedule("orphan", 1.0F, kAfterUpdate);
    DestroySingleObject(target);
    At(1.5);
    EXPECT_TRUE(Update(kAfterUpdate).empty());
    // Destroying the object does not remove its entry; that happens when the entry comes due at
    // 2.0, with the cleanup run but not the callback.
    EXPECT_EQ(GetDelayedCallManager().GetCallbacks().size(), 1u);
    At(2.0);
    EXPECT_EQ(Update(kAfterUpdate), Events{"cleanup orphan"});
    EXPECT_TRUE(GetDelayedCallManager().GetCallbacks().empty());
}

TEST_F(DelayedCallManagerTest, CallsAddedDuringARunWaitForTheNextRun)
{
    At(5.0);
    // The spawned call is due at once, but a run leaves out what was added during it. Otherwise a
    // callback that reschedules itself without delay could keep one run going without end.
    Schedule("parent", 0.0F, kAfterUpdate, 0.0F, nullptr,
             [this] { Schedule("spawned", 0.0F, kAfterUpdate); });
    EXPECT_EQ(Update(kAfterUpdate), (Events{"parent", "cleanup parent"}));
    EXPECT_EQ(Update(kAfterUpdate), (Events{"spawned", "cleanup spawned"}));
}

TEST_F(DelayedCallManagerTest, CancellingDuringARunRemovesLaterCallsAndTheRunGoesOn)
{
    At(5.0);
    Schedule("canceller", 0.0F, kAfterUpdate, 0.0F, nullptr,
             [this] { CancelAllCallDelayed(PPtr<Object>(target)); });
    Schedule("cancelled", 0.0F, kAfterUpdate);
    Schedule("other object", 0.0F, kAfterUpdate, 0.0F, other);
    // The cancelled call's cleanup runs inside the cancelling callback, the canceller's own after
    // that callback, and only once. The other object's entry still runs, though its neighbour was
    // removed in mid-run.
    EXPECT_EQ(Update(kAfterUpdate), (Events{"canceller", "cleanup cancelled", "cleanup canceller",
                                            "other object", "cleanup other object"}));

    // A repeating call that cancels itself does not come back.
    Schedule("self", 0.0F, kAfterUpdate, 0.5F, nullptr,
             [this] { CancelCallDelayed(PPtr<Object>(target), RunCall, nullptr, nullptr); });
    EXPECT_EQ(Update(kAfterUpdate), (Events{"self", "cleanup self"}));
    EXPECT_TRUE(GetDelayedCallManager().GetCallbacks().empty());
}

TEST_F(DelayedCallManagerTest, CancelAndFindByFunctionAndMatch)
{
    At(0.0);
    Schedule("a", 1.0F, kAfterUpdate);
    Schedule("b", 1.0F, kAfterUpdate);
    CallDelayed(OtherRun, PPtr<Object>(target), 1.0F, &NewCall("c"), 0.0F, Cleanup, kAfterUpdate);
    std::string name = "b";
    EXPECT_TRUE(HasDelayedCall(PPtr<Object>(target), RunCall, SameName, &name));
    EXPECT_FALSE(HasDelayedCall(PPtr<Object>(other), RunCall, nullptr, nullptr));
    // "a" has the same object and function and is kept, since the match callback picks out "b"
    // alone.
    CancelCallDelayed(PPtr<Object>(target), RunCall, SameName, &name);
    EXPECT_FALSE(HasDelayedCall(PPtr<Object>(target), RunCall, SameName, &name));
    EXPECT_EQ(Log(), Events{"cleanup b"});
    // Takes two functions and drops entries that use either: "a" through RunCall and "c" through
    // OtherRun.
    CancelCallDelayed2(PPtr<Object>(target), OtherRun, RunCall);
    EXPECT_EQ(Log(), (Events{"cleanup b", "cleanup a", "cleanup c"}));
    EXPECT_TRUE(GetDelayedCallManager().GetCallbacks().empty());
}

TEST_F(DelayedCallManagerTest, NotBeforeTheNextFrame)
{
    At(0.0);
    Schedule("next frame", 0.0F, kAfterUpdate | kNextFrame, 0.001F);
    EXPECT_TRUE(Update(kAfterUpdate).empty());
    GetTimeManager().Update();
    EXPECT_EQ(Update(kAfterUpdate), Events{"next frame"});
    // Due again at once, but not again in this frame.
    At(1.0);
    EXPECT_TRUE(Update(kAfterUpdate).empty());
    GetTimeManager().Update();
    EXPECT_EQ(Update(kAfterUpdate), Events{"next frame"});
}

TEST_F(DelayedCallManagerTest, ClearingRunsEveryCleanupOnce)
{
    At(0.0);
    Schedule("a", 1.0F, kAfterUpdate);
    Schedule("b", 0.0F, kFixed, 2.0F);
    // With null user data no cleanup may run, as Cleanup would dereference it; so two lines are
    // logged for three entries.
    CallDelayed(RunCall, PPtr<Object>(target), 1.0F, nullptr, 0.0F, Cleanup, kAfterUpdate);
    GetDelayedCallManager().ClearAll();
    EXPECT_EQ(Log(), (Events{"cleanup b", "cleanup a"}));
    EXPECT_TRUE(GetDelayedCallManager().GetCallbacks().empty());

    Manager* own = static_cast<Manager*>(
        Object::Produce(ClassID(DelayedCallManager), 0, kMemBaseObject, kCreateOnMainThread));
    Object* previous = GetManagerPtrFromContext(ManagerContext::kDelayedCallManager);
    // CallDelayed goes to the manager in the context, so the swap puts "owned" into the second
    // manager, which has to run the cleanups it still holds when it is destroyed.
    SetManagerPtrInContext(ManagerContext::kDelayedCallManager, own);
    Schedule("owned", 1.0F, kAfterUpdate);
    Log().clear();
    DestroySingleObject(own);
    EXPECT_EQ(Log(), Events{"cleanup owned"});
    // TearDown needs the former manager back, as it clears the one the context names.
    SetManagerPtrInContext(ManagerContext::kDelayedCallManager, previous);
}

TEST_F(DelayedCallManagerTest, DelayedDestructionAtAFixedStepOrAfterUpdate)
{
    At(0.0);
    // The ID is kept because the pointer would dangle after the destruction, while looking up the
    // ID then gives null.
    m_TargetID = target->GetInstanceID();
    DestroyObjectDelayed(target, 2.0F);
    DestroyObjectDelayed(nullptr, 0.0F);
    At(2.5);
    // Already due at 2.5, but a delayed destruction does not run at the frame start.
    GetDelayedCallManager().Update(kFrameStart);
    EXPECT_NE(Object::IDToPointer(m_TargetID), nullptr);
    GetDelayedCallManager().Update(kFixed);
    EXPECT_EQ(Object::IDToPointer(m_TargetID), nullptr);
    EXPECT_TRUE(GetDelayedCallManager().GetCallbacks().empty());
}
} // namespace
