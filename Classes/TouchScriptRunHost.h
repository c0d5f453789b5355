#pragma once

#include "Platform/Shell/TouchScriptPlayer.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

// The running player as a touch script sees it: the GUI's controls of the latest repaint, found
// in view points at the screen's scale; the messages logged since it was made (the latest ones
// only, as a run may log without end); the shell's clock; and a stop that ends the application.
// One at a time: it takes the log's observer while it lives.
class TouchScriptRunHost : public shell::TouchScriptHost
{
public:
    TouchScriptRunHost(std::function<double()> seconds, std::function<float()> screenScale,
                       std::function<void()> terminate);
    ~TouchScriptRunHost() override;
    TouchScriptRunHost(const TouchScriptRunHost&) = delete;
    TouchScriptRunHost& operator=(const TouchScriptRunHost&) = delete;

    bool FindControl(const std::string& text, bool after, float* x, float* y) override;
    size_t GetLoggedCount() const override;
    bool LoggedSince(size_t since, const std::string& text) const override;
    double GetSeconds() const override { return m_Seconds(); }
    void Stop(int status, const std::string& error) override;

    // 0, or 1 once a line was not met in its time.
    int GetExitStatus() const { return m_ExitStatus; }
    void Log(const std::string& message);

private:
    static constexpr size_t kKeptMessages = 4096;

    std::function<double()> m_Seconds;
    std::function<float()> m_ScreenScale;
    std::function<void()> m_Terminate;
    mutable std::mutex m_Mutex;
    std::deque<std::string> m_Messages;
    size_t m_Dropped = 0;
    int m_ExitStatus = 0;
};
