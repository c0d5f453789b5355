#pragma once

#include "Platform/Shell/TouchScript.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace shell
{
class InputInjector;

// What a script's taps, waits, pauses and quit ask of the running player.
class TouchScriptHost
{
public:
    virtual ~TouchScriptHost() = default;
    // The centre, in view points, of the control of the latest repaint whose text, trimmed, is
    // the text; with after, of the control drawn next after it.
    virtual bool FindControl(const std::string& text, bool after, float* x, float* y) = 0;
    // How many messages have been logged so far.
    virtual size_t GetLoggedCount() const = 0;
    // Whether a message logged after the first `since` contains the text.
    virtual bool LoggedSince(size_t since, const std::string& text) const = 0;
    virtual double GetSeconds() const = 0;
    // Ends the player: status 0 for a quit, 1 with the error for a line not met in its time.
    virtual void Stop(int status, const std::string& error) = 0;
};

// Plays a touch script into the injector: after each frame, told the name of the level loaded
// then, it counts the frames since that level finished loading (a new name starts again at 1)
// and posts the touches of the coming frame, which the run loop delivers before it runs. A line
// of a finger or a key at a fixed frame runs in that frame of its level; every other line runs
// in order, once the lines before it have run, in its level: a relative frame counts from the
// frame the line before ran, a tap has run when its up is sent, a wait when its message was
// logged, a pause when its time is over.
class TouchScriptPlayer
{
public:
    explicit TouchScriptPlayer(std::vector<ScriptedTouch> touches);

    void AfterFrame(const std::string& loadedLevel, InputInjector& injector);
    void AfterFrame(const std::string& loadedLevel, InputInjector& injector, TouchScriptHost& host);
    // The coming frame's number in its level (0 before the first frame).
    int GetNextFrame() const { return m_NextFrame; }

private:
    enum Progress
    {
        kWaiting,
        kRunning,
        kDone,
    };

    // Whether the line is played in order rather than at its fixed frame.
    static bool InOrder(const ScriptedTouch& touch);
    void Advance(const std::string& loadedLevel, InputInjector& injector, TouchScriptHost* host);
    void PlayFixedLines(InputInjector& injector, TouchScriptHost* host);
    void PlayOrderedLines(InputInjector& injector, TouchScriptHost* host);
    // Runs the current ordered line one frame on; true once it has run.
    bool Step(const ScriptedTouch& touch, InputInjector& injector, TouchScriptHost* host);
    bool Timeout(const ScriptedTouch& touch, TouchScriptHost& host, const char* what);
    void FinishLine(TouchScriptHost* host);

    std::vector<ScriptedTouch> m_Touches;
    std::vector<bool> m_Ran;
    std::string m_Level;
    int m_NextFrame = 0;
    // Frames played in all, and the one the last line ran in.
    long m_Tick = 0;
    long m_LastRanTick = 0;
    size_t m_Current = 0;
    Progress m_Progress = kWaiting;
    double m_StartedAt = 0.0;
    long m_UpTick = 0;
    float m_TapX = 0.0F;
    float m_TapY = 0.0F;
    size_t m_LogMark = 0;
    bool m_Stopped = false;
};
} // namespace shell
