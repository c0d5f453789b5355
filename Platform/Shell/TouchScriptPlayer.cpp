/*
 * Plays the lines of a script as frames pass. Advance counts the frame, both since the level
 * changed and overall, then plays the fixed lines due in exactly this frame, then the ordered
 * ones, one after another from m_Current. An ordered line is kWaiting until it is due and kRunning
 * until Step reports it done; FinishLine then sets the marks the next line counts from. A fixed
 * line that has not run yet holds back the ordered lines after it.
 */
#include "Platform/Shell/TouchScriptPlayer.h"

#include "Platform/Shell/InputInjector.h"

namespace shell
{
namespace
{
void Deliver(const ScriptedTouch& touch, InputInjector& injector)
{
    switch (touch.action)
    {
    case ScriptedTouch::kDown:
        injector.TouchDown(touch.finger, touch.x, touch.y);
        break;
    case ScriptedTouch::kMove:
        injector.TouchMove(touch.finger, touch.x, touch.y);
        break;
    case ScriptedTouch::kUp:
        injector.TouchUp(touch.finger, touch.x, touch.y);
        break;
    case ScriptedTouch::kType:
        injector.TypeText(touch.text);
        break;
    case ScriptedTouch::kReturn:
        injector.PressReturn();
        break;
    case ScriptedTouch::kBackspace:
        for (int press = 0; press < touch.count; ++press)
            injector.PressBackspace();
        break;
    // Taps, waits, pauses and quits need the host or several frames and are handled in Step.
    default:
        break;
    }
}

// A tap's finger goes up this many frames after it went down.
const long kTapFrames = 2;
} // namespace

TouchScriptPlayer::TouchScriptPlayer(std::vector<ScriptedTouch> touches)
    : m_Touches(std::move(touches))
    , m_Ran(m_Touches.size(), false)
{
}

bool TouchScriptPlayer::InOrder(const ScriptedTouch& touch)
{
    // Rests on the order of the enum: kTap and the actions after it are ordered, while those up to
    // kReturn are so just with a relative frame. A new action's place in the enum decides how it
    // is played.
    return touch.relative || touch.action > ScriptedTouch::kReturn;
}

void TouchScriptPlayer::AfterFrame(const std::string& loadedLevel, InputInjector& injector)
{
    Advance(loadedLevel, injector, nullptr);
}

void TouchScriptPlayer::AfterFrame(const std::string& loadedLevel, InputInjector& injector,
                                   TouchScriptHost& host)
{
    Advance(loadedLevel, injector, &host);
}

void TouchScriptPlayer::Advance(const std::string& loadedLevel, InputInjector& injector,
                                TouchScriptHost* host)
{
    if (loadedLevel != m_Level)
    {
        m_Level = loadedLevel;
        m_NextFrame = 1;
    }
    else
        ++m_NextFrame;
    // Not reset with the level, so a relative line or a tap's lift can span a level change.
    ++m_Tick;
    PlayFixedLines(injector, host);
    PlayOrderedLines(injector, host);
}

void TouchScriptPlayer::PlayFixedLines(InputInjector& injector, TouchScriptHost* host)
{
    for (size_t index = 0; index < m_Touches.size(); ++index)
    {
        const ScriptedTouch& touch = m_Touches[index];
        if (InOrder(touch) || touch.level != m_Level || touch.frame != m_NextFrame)
            continue;
        Deliver(touch, injector);
        m_Ran[index] = true;
        // The ordered line after it counts its frames and messages from here.
        if (index >= m_Current && m_Progress == kWaiting)
        {
            // Left alone while an ordered line is running: moving m_LogMark then would make a wait
            // miss a message already logged.
            m_LastRanTick = m_Tick;
            if (host != nullptr)
                m_LogMark = host->GetLoggedCount();
        }
    }
}

void TouchScriptPlayer::PlayOrderedLines(InputInjector& injector, TouchScriptHost* host)
{
    while (!m_Stopped && m_Current < m_Touches.size())
    {
        const ScriptedTouch& touch = m_Touches[m_Current];
        if (!InOrder(touch))
        {
            if (!m_Ran[m_Current])
                return;
            ++m_Current;
            continue;
        }
        // False means not due, not done yet or stopped; the same line is then tried again in the
        // next frame unless m_Stopped is set.
        if (!Step(touch, injector, host))
            return;
        m_Ran[m_Current] = true;
        ++m_Current;
        FinishLine(host);
    }
}

void TouchScriptPlayer::FinishLine(TouchScriptHost* host)
{
    // With a line finished at tick 40, a following "+5" is due at tick 45, and a "+0" still in
    // this frame.
    m_LastRanTick = m_Tick;
    m_Progress = kWaiting;
    if (host != nullptr)
        m_LogMark = host->GetLoggedCount();
}

bool TouchScriptPlayer::Timeout(const ScriptedTouch& touch, TouchScriptHost& host, const char* what)
{
    if (host.GetSeconds() - m_StartedAt < touch.seconds)
        return false;
    // Ends the ordered lines; PlayFixedLines does not look at this flag.
    m_Stopped = true;
    host.Stop(1, "line " + std::to_string(touch.line) + ": " + what + " \"" + touch.text +
                     "\" not met in " + std::to_string(static_cast<int>(touch.seconds)) + " s");
    return true;
}

bool TouchScriptPlayer::Step(const ScriptedTouch& touch, InputInjector& injector,
                             TouchScriptHost* host)
{
    if (m_Progress == kWaiting)
    {
        // An absolute frame is compared with >=, so a line reached late, after a long wait, still
        // runs. The level matters for the start alone: a running line goes on when the level
        // changes.
        const bool due =
            touch.level == m_Level &&
            (touch.relative ? m_Tick - m_LastRanTick >= touch.frame : m_NextFrame >= touch.frame);
        if (!due)
            return false;
        m_Progress = kRunning;
        m_StartedAt = host != nullptr ? host->GetSeconds() : 0.0;
        // 0 means that the tap's finger has not gone down.
        m_UpTick = 0;
    }
    switch (touch.action)
    {
    case ScriptedTouch::kTap:
    case ScriptedTouch::kTapAfter:
        // Without a host there are no controls, log or clock, so taps, waits and pauses count as
        // done at once.
        if (host == nullptr)
            return true;
        if (m_UpTick != 0)
        {
            // Down at tick 50 makes m_UpTick 52: tick 51 returns here and tick 52 lifts the
            // finger, at the point where it went down.
            if (m_Tick < m_UpTick)
                return false;
            injector.TouchUp(0, m_TapX, m_TapY);
            return true;
        }
        if (host->FindControl(touch.text, touch.action == ScriptedTouch::kTapAfter, &m_TapX,
                              &m_TapY))
        {
            injector.TouchDown(0, m_TapX, m_TapY);
            m_UpTick = m_Tick + kTapFrames;
            return false;
        }
        // The result is not needed: the tap is unfinished either way, and after a timeout
        // m_Stopped keeps it from being tried again.
        Timeout(touch, *host, "tap");
        return false;
    case ScriptedTouch::kWait:
        // The log is looked at before the time, so a message that arrives in the last frame still
        // counts, as does one logged between the end of the line before and the start of this
        // wait.
        if (host == nullptr || host->LoggedSince(m_LogMark, touch.text))
            return true;
        Timeout(touch, *host, "wait");
        return false;
    case ScriptedTouch::kPause:
        return host == nullptr || host->GetSeconds() - m_StartedAt >= touch.seconds;
    case ScriptedTouch::kQuit:
        m_Stopped = true;
        if (host != nullptr)
            host->Stop(0, std::string());
        return false;
    default:
        Deliver(touch, injector);
        return true;
    }
}
} // namespace shell
