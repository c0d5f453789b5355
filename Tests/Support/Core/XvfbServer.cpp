/*
 * Starts Xvfb as a child process and learns its display number through a pipe. The constructor
 * forks, waits for the number and only then sets the environment variables; the destructor drops
 * those first and then ends the child. An empty m_Display marks a failed start.
 */
#include "Tests/Support/Core/XvfbServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace
{
// The server writes its display number once it accepts connections.
const int kStartTimeoutMilliseconds = 20000;

// Reads the display number the server writes to the pipe; empty when none comes in time.
std::string ReadDisplayNumber(int fd)
{
    std::string number;
    pollfd readable = {fd, POLLIN, 0};
    while (poll(&readable, 1, kStartTimeoutMilliseconds) > 0)
    {
        char c = 0;
        // A server that exits early closes the pipe, so read returns 0 and the wait ends at once.
        if (read(fd, &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    return number;
}
} // namespace

XvfbServer::XvfbServer(int width, int height)
{
    int fds[2];
    if (pipe(fds) != 0)
    {
        perror("XvfbServer: pipe");
        return;
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const std::string displayFd = std::to_string(fds[1]);
    m_Pid = fork();
    if (m_Pid == 0)
    {
        close(fds[0]);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        execlp("Xvfb", "Xvfb", "-displayfd", displayFd.c_str(), "-screen", "0", screen.c_str(),
               "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        // Reached only when exec fails; _exit skips the exit handlers and stdio buffers copied
        // from the parent.
        _exit(127);
    }
    // While the parent held this end open, the pipe would never report end of file.
    close(fds[1]);
    const std::string number = m_Pid > 0 ? ReadDisplayNumber(fds[0]) : std::string();
    close(fds[0]);
    if (number.empty())
    {
        fprintf(stderr, "XvfbServer: Xvfb did not start\n");
        Stop();
        return;
    }
    m_Display = ":" + number;
    m_DisplayVariable.emplace("DISPLAY", m_Display);
    m_VideoDriver.emplace("SDL_VIDEODRIVER", "x11");
}

XvfbServer::~XvfbServer()
{
    m_VideoDriver.reset();
    m_DisplayVariable.reset();
    Stop();
}

void XvfbServer::Stop()
{
    // kill with -1 would signal every process the user may signal, so an unset pid must not get
    // past here.
    if (m_Pid <= 0)
        return;
    kill(m_Pid, SIGTERM);
    int status = 0;
    waitpid(m_Pid, &status, 0);
    m_Pid = -1;
}
