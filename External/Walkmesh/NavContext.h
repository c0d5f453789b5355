#pragma once

// What the library's long operations report to their caller: log lines and the time spent in
// labelled phases. The hooks do nothing here; a caller overrides those it wants. Each kind of
// report has its own switch, and a switched-off kind never reaches its hooks.
enum wmLogCategory
{
    kLogProgress = 1,
    kLogWarning,
    kLogError,
};

// The phases of the crowd update that are timed.
enum wmTimerLabel
{
    kTimerCrowdNeighbours = 1, // the proximity grid, neighbours, walls and avoidance
    kTimerCrowdMoveRequests = 2,
    kTimerCrowdPath = 3, // corners and the corridor following the agents
    kTimerCrowdIntegrate = 4,
    kMaxTimers
};

class wmContext
{
public:
    explicit wmContext(bool enabled = true)
        : m_logEnabled(enabled)
        , m_timerEnabled(enabled)
    {
    }
    virtual ~wmContext() {}

    void enableLog(bool enabled) { m_logEnabled = enabled; }
    void resetLog()
    {
        if (m_logEnabled)
            doResetLog();
    }
    void log(wmLogCategory category, const char* format, ...);

    void enableTimer(bool enabled) { m_timerEnabled = enabled; }
    bool isTimerEnabled() const { return m_timerEnabled; }
    void resetTimers()
    {
        if (m_timerEnabled)
            doResetTimers();
    }
    void startTimer(wmTimerLabel label)
    {
        if (m_timerEnabled)
            doStartTimer(label);
    }
    void stopTimer(wmTimerLabel label)
    {
        if (m_timerEnabled)
            doStopTimer(label);
    }
    // -1 when the context keeps no times.
    int getAccumulatedTime(wmTimerLabel label) const
    {
        return m_timerEnabled ? doGetAccumulatedTime(label) : -1;
    }

protected:
    virtual void doResetLog() {}
    virtual void doLog(wmLogCategory, const char*, int) {}
    virtual void doResetTimers() {}
    virtual void doStartTimer(wmTimerLabel) {}
    virtual void doStopTimer(wmTimerLabel) {}
    virtual int doGetAccumulatedTime(wmTimerLabel) const { return -1; }

private:
    bool m_logEnabled;
    bool m_timerEnabled;
};
