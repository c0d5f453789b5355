#include "Runtime/Input/TimeManager.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

#include "PlatformDependent/zIzedoRadiru/SystemInfo.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(TimeManager)
IMPLEMENT_OBJECT_SERIALIZE(TimeManager)

namespace
{
const float kDefaultFixedDeltaTime = 0.02F;
const float kDefaultMaximumDeltaTime = 1.0F / 3.0F;
const float kMinimumFixedDeltaTime = 0.0001F;
const float kMaximumFixedDeltaTime = 10.0F;
const float kMaximumTimeScale = 100.0F;
const float kDefaultTimeScale = 1.0F;
// The nominal frame step after a reset or a pause, and the step when too little time passed.
const float kNominalStep = 0.02F;
const float kMinimumStep = 0.00001F;
const float kSmoothing = 0.8F;
// The frame limiter stops sooner than the frame length, and gives up a busy wait on a clock that
// has not moved over this many reads.
const double kSyncEarliness = 0.0001;
const int kReadsPerStallCheck = 1000;

class SystemRealtimeClock : public RealtimeClock
{
public:
    double GetTime() override { return GetTimeSinceStartup(); }
    void Sleep(double seconds) override { Thread::Sleep(seconds); }
};

void SmoothDeltaTime(TimeManager::TimeHolder& time)
{
    if (time.smoothDeltaTime == 0.0F)
        time.smoothDeltaTime = time.deltaTime;
    else
        time.smoothDeltaTime =
            kSmoothing * time.smoothDeltaTime + (1.0F - kSmoothing) * time.deltaTime;
}
} // namespace

RealtimeClock& GetSystemRealtimeClock()
{
    static SystemRealtimeClock clock;
    return clock;
}

float CalcInvDeltaTime(float dt)
{
    return dt > 0.00001F ? 1.0F / dt : 1.0F;
}

TimeManager& GetTimeManager()
{
    return static_cast<TimeManager&>(GetManagerFromContext(ManagerContext::kTimeManager));
}

TimeManager* GetTimeManagerPtr()
{
    return static_cast<TimeManager*>(GetManagerPtrFromContext(ManagerContext::kTimeManager));
}

TimeManager::TimeManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , fixedTime{0.0, 0.0, kDefaultFixedDeltaTime, kDefaultFixedDeltaTime,
                1.0F / kDefaultFixedDeltaTime}
    , dynamicTime{}
    , activeTime{}
    , firstFrameAfterReset(true)
    , firstFrameAfterPause(true)
    , firstFixedFrameAfterReset(true)
    , frameCount(0)
    , renderFrameCount(0)
    , captureFramerate(0)
    , zeroTimeOffset(0.0)
    , realtimeStartOffset(0.0)
    , levelLoadOffset(0.0)
    , insideFixedStep(false)
    , timeScale(kDefaultTimeScale)
    , maximumDeltaTime(kDefaultMaximumDeltaTime)
    , lastSyncTime(0.0)
    , m_Clock(&GetSystemRealtimeClock())
{
    ResetTime();
}

TimeManager::~TimeManager() = default;

void TimeManager::SetRealtimeClock(RealtimeClock* clock)
{
    m_Clock = clock != nullptr ? clock : &GetSystemRealtimeClock();
}

void TimeManager::ResetTime()
{
    dynamicTime.curFrameTime = 0.0;
    dynamicTime.lastFrameTime = 0.0;
    fixedTime.curFrameTime = 0.0;
    fixedTime.lastFrameTime = 0.0;
    frameCount = 0;
    renderFrameCount = 0;
    fixedTime.invDeltaTime = 1.0F / fixedTime.deltaTime;
    dynamicTime.deltaTime = kNominalStep;
    dynamicTime.invDeltaTime = 1.0F / kNominalStep;
    dynamicTime.smoothDeltaTime = 0.0F;
    activeTime = dynamicTime;
    firstFrameAfterReset = true;
    firstFrameAfterPause = true;
    firstFixedFrameAfterReset = true;
    levelLoadOffset = 0.0;
    captureFramerate = 0;
    zeroTimeOffset = GetRealTimeNow();
    realtimeStartOffset = zeroTimeOffset;
}

void TimeManager::SetTime(double time)
{
    const double previous = dynamicTime.curFrameTime;
    dynamicTime.lastFrameTime = previous;
    dynamicTime.curFrameTime = time;
    dynamicTime.deltaTime = time == 0.0 ? kNominalStep : static_cast<float>(time - previous);
    dynamicTime.invDeltaTime = CalcInvDeltaTime(dynamicTime.deltaTime);
    SmoothDeltaTime(dynamicTime);
    activeTime = dynamicTime;
    zeroTimeOffset = GetRealTimeNow() - time;
}

void TimeManager::Update()
{
    ++frameCount;
    ++renderFrameCount;
    const double current = dynamicTime.curFrameTime;
    if (captureFramerate > 0)
    {
        SetTime(current + (1.0F / static_cast<float>(captureFramerate)) * timeScale);
        return;
    }
    if (firstFrameAfterReset)
    {
        firstFrameAfterReset = false;
        return;
    }
    if (firstFrameAfterPause)
    {
        firstFrameAfterPause = false;
        SetTime(current + timeScale * kNominalStep);
        return;
    }
    AdvanceOnRealTime();
}

// Frame time follows real time at the time scale, by at most the maximum step (time lost in a
// hitch is not caught up) and by at least the minimum step.
void TimeManager::AdvanceOnRealTime()
{
    const double current = dynamicTime.curFrameTime;
    const double now = GetRealTimeNow() - zeroTimeOffset;
    const double elapsed = now - current;
    if (elapsed > maximumDeltaTime)
        SetTime(current + maximumDeltaTime * timeScale);
    else if (elapsed < kMinimumStep)
        SetTime(current + kMinimumStep);
    else if (std::abs(timeScale - 1.0F) < 1e-6F)
    {
        // Real time itself: zeroTimeOffset stays consistent.
        dynamicTime.lastFrameTime = current;
        dynamicTime.curFrameTime = now;
        dynamicTime.deltaTime = static_cast<float>(elapsed);
        dynamicTime.invDeltaTime = CalcInvDeltaTime(dynamicTime.deltaTime);
        SmoothDeltaTime(dynamicTime);
        activeTime = dynamicTime;
    }
    else
        SetTime(current + timeScale * static_cast<float>(elapsed));
}

// The first step after a reset happens at the current fixed time.
bool TimeManager::StepFixedTime()
{
    const bool due = fixedTime.curFrameTime + static_cast<double>(fixedTime.deltaTime) <=
                         dynamicTime.curFrameTime ||
                     firstFixedFrameAfterReset;
    if (!due)
    {
        insideFixedStep = false;
        activeTime = dynamicTime;
        return false;
    }
    fixedTime.lastFrameTime = fixedTime.curFrameTime;
    if (!firstFixedFrameAfterReset)
        fixedTime.curFrameTime += fixedTime.deltaTime;
    firstFixedFrameAfterReset = false;
    activeTime = fixedTime;
    insideFixedStep = true;
    return true;
}

// Sleeps most of the rest of the frame, busy-waits the remainder, and moves the sync point by
// exactly one frame so that small oversleeps do not add up to a lower rate.
void TimeManager::Sync(int targetFrameRate)
{
    const double now = GetRealTimeNow();
    if (targetFrameRate <= 0 ||
        std::abs(static_cast<float>(now) - static_cast<float>(lastSyncTime)) < 1e-6F)
    {
        lastSyncTime = GetRealTimeNow();
        return;
    }
    const double frame = 1.0 / targetFrameRate - kSyncEarliness;
    if (now - lastSyncTime >= frame)
    {
        lastSyncTime = GetRealTimeNow();
        return;
    }
    m_Clock->Sleep(frame - (now - lastSyncTime));
    double lastCheck = GetRealTimeNow();
    for (int reads = 1;; ++reads)
    {
        const double time = GetRealTimeNow();
        if (time - lastSyncTime >= frame)
            break;
        if (reads % kReadsPerStallCheck != 0)
            continue;
        if (time == lastCheck)
            break;
        lastCheck = time;
    }
    lastSyncTime += frame;
}

void TimeManager::SetPause(bool)
{
    firstFrameAfterPause = true;
}

void TimeManager::SetTimeScale(float scale)
{
    if (AcceptsTimeScale(scale))
        timeScale = scale;
}

// Below 100, 0 and negative scales included; 100 or more and NaN are refused with an error.
bool TimeManager::AcceptsTimeScale(float scale)
{
    if (scale < kMaximumTimeScale)
        return true;
    ErrorString("Time.timeScale is out of range. Needs to be between 0.01 and 100.");
    return false;
}

void TimeManager::SetFixedDeltaTime(float step)
{
    fixedTime.deltaTime = step;
    ClampFixedDeltaTime();
    fixedTime.smoothDeltaTime = fixedTime.deltaTime;
    fixedTime.invDeltaTime = 1.0F / fixedTime.deltaTime;
}

void TimeManager::SetMaximumDeltaTime(float maximum)
{
    maximumDeltaTime = maximum >= fixedTime.deltaTime ? maximum : fixedTime.deltaTime;
}

// A NaN step, from storage or a script, ends at the lower bound.
void TimeManager::ClampFixedDeltaTime()
{
    fixedTime.deltaTime =
        std::max(kMinimumFixedDeltaTime, std::min(fixedTime.deltaTime, kMaximumFixedDeltaTime));
    if (!(maximumDeltaTime >= fixedTime.deltaTime))
        maximumDeltaTime = fixedTime.deltaTime;
}

double TimeManager::GetRealtime()
{
    return GetRealTimeNow() - realtimeStartOffset;
}

void TimeManager::DidFinishLoadingLevel()
{
    levelLoadOffset = -dynamicTime.curFrameTime;
}

void TimeManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    fixedTime.smoothDeltaTime = fixedTime.deltaTime;
    fixedTime.invDeltaTime = 1.0F / fixedTime.deltaTime;
}

// A stored scale the setter would refuse is refused here too: a huge one would make each frame
// owe fixed steps without end.
void TimeManager::CheckConsistency()
{
    Super::CheckConsistency();
    ClampFixedDeltaTime();
    if (!AcceptsTimeScale(timeScale))
        timeScale = kDefaultTimeScale;
}
