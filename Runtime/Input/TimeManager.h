#pragma once

#include "Runtime/BaseClasses/GameManager.h"

#include <cstdint>

// Where the time manager reads real time and how its frame limiter waits for it. The player uses
// the system's monotonic clock; a test gives a clock it advances itself, so nothing sleeps.
class RealtimeClock
{
public:
    virtual ~RealtimeClock() = default;
    // Seconds, monotonic, from an arbitrary start.
    virtual double GetTime() = 0;
    virtual void Sleep(double seconds) = 0;
};

// GetTimeSinceStartup and Thread::Sleep.
RealtimeClock& GetSystemRealtimeClock();

// The global game manager that owns game time: the frame clock, the fixed-step clock of physics
// and fixed-update scripts, the time scale, the smoothed frame delta, the frame counters, the
// time since the last level load and the frame limiter. The player loop syncs and updates it
// once per frame and steps it once per fixed step; everybody reads "now" from its active clock,
// which is the fixed-step clock inside a fixed step and the frame clock otherwise. Fixed time
// never runs ahead of frame time, and frame time never advances by more than the maximum step
// times the scale in one frame. After loading or any setter the fixed step lies in [0.0001, 10],
// the maximum step is at least the fixed step and the scale is below 100, so every frame owes a
// bounded number of fixed steps. Main thread only.
class TimeManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(TimeManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()

public:
    // One clock.
    struct TimeHolder
    {
        double curFrameTime;
        double lastFrameTime;
        float deltaTime;
        float smoothDeltaTime;
        float invDeltaTime;
    };

    TimeManager(MemLabelId label, ObjectCreationMode mode);
    ~TimeManager() override;

    // Null restores the system clock. The clocks keep their times: ResetTime restarts them on
    // the new clock.
    void SetRealtimeClock(RealtimeClock* clock);

    // The frame limiter: waits until a frame of the target rate has passed since the last wait.
    // A rate of 0 or less waits for nothing.
    void Sync(int targetFrameRate);
    // Advances the frame clock once per frame.
    void Update();
    // Takes one fixed step if one is due; the player loop calls it until it answers false.
    bool StepFixedTime();
    // Restarts every clock at 0: the next Update does not advance time and the one after it
    // advances by one nominal 0.02 s step.
    void ResetTime();
    // Moves the frame clock to the time.
    void SetTime(double time);
    // After any pause change the next Update advances by one nominal step.
    void SetPause(bool pause);
    // Refuses 100 or more and NaN with an error; anything below 100 is stored, 0 and negative
    // scales included.
    void SetTimeScale(float scale);
    // Clamped to [0.0001, 10]; raises the maximum step to it.
    void SetFixedDeltaTime(float step);
    // Never below the fixed step.
    void SetMaximumDeltaTime(float maximum);
    // Real seconds since the last ResetTime.
    double GetRealtime();
    void DidFinishLoadingLevel();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;

    // --- what the rest of the engine and the script API read -----------------------------------
    // "Now": the active clock.
    const TimeHolder& GetActiveTime() const { return activeTime; }
    double GetCurTime() const { return activeTime.curFrameTime; }
    float GetDeltaTime() const { return activeTime.deltaTime; }
    float GetSmoothDeltaTime() const { return activeTime.smoothDeltaTime; }
    float GetInvDeltaTime() const { return activeTime.invDeltaTime; }
    double GetFixedTime() const { return fixedTime.curFrameTime; }
    float GetFixedDeltaTime() const { return fixedTime.deltaTime; }
    float GetMaximumDeltaTime() const { return maximumDeltaTime; }
    float GetTimeScale() const { return timeScale; }
    int GetFrameCount() const { return frameCount; }
    int GetRenderFrameCount() const { return renderFrameCount; }
    int GetCaptureFramerate() const { return captureFramerate; }
    void SetCaptureFramerate(int rate) { captureFramerate = rate; }
    double GetTimeSinceLevelLoad() const { return activeTime.curFrameTime + levelLoadOffset; }
    bool IsInsideFixedStep() const { return insideFixedStep; }
    // The end of the frame limiter's last wait, in real time.
    double GetLastSyncTime() const { return lastSyncTime; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(fixedTime.deltaTime, "Fixed Timestep", kMetaSimpleView);
        transfer.Transfer(maximumDeltaTime, "Maximum Allowed Timestep", kMetaSimpleView);
        transfer.Transfer(timeScale, "m_TimeScale", kMetaSimpleView);
    }

private:
    double GetRealTimeNow() { return m_Clock->GetTime(); }
    void AdvanceOnRealTime();
    void ClampFixedDeltaTime();
    static bool AcceptsTimeScale(float scale);

    TimeHolder fixedTime;
    TimeHolder dynamicTime;
    TimeHolder activeTime;
    bool firstFrameAfterReset;
    bool firstFrameAfterPause;
    bool firstFixedFrameAfterReset;
    int32_t frameCount;
    int32_t renderFrameCount;
    int32_t captureFramerate;
    double zeroTimeOffset;
    double realtimeStartOffset;
    double levelLoadOffset;
    bool insideFixedStep;
    float timeScale;
    float maximumDeltaTime;
    double lastSyncTime;
    RealtimeClock* m_Clock;
};

// The manager of slot 7.
TimeManager& GetTimeManager();
// Null while slot 7 is empty (before the global managers are loaded).
TimeManager* GetTimeManagerPtr();
// 1/dt when dt is above 0.00001, else 1.
float CalcInvDeltaTime(float dt);
