#pragma once

#include "Tests/Support/Core/ScopedEnvironment.h"

#include <sys/types.h>

#include <optional>
#include <string>

// An X server of the test's own: Xvfb on the first free display number with one screen of the
// given size, which DISPLAY names while the object lives (SDL's video driver is held to X11
// meanwhile). The server is stopped and waited for when the object goes.
class XvfbServer
{
public:
    XvfbServer(int width, int height);
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // False, with the reason on standard error, when the server did not start.
    bool IsRunning() const { return !m_Display.empty(); }
    // ":N", or empty.
    const std::string& GetDisplay() const { return m_Display; }

private:
    void Stop();

    pid_t m_Pid = -1;
    std::string m_Display;
    std::optional<ScopedEnvironment> m_DisplayVariable;
    std::optional<ScopedEnvironment> m_VideoDriver;
};
