/*
 * Starts a program with pipes on its standard input and output and follows it until it ends.
 * ReadLine moves bytes from the pipe into m_Buffer and hands out one line at a time, while Wait
 * collects the exit status and marks the process as ended for the destructor.
 */
#include "Tests/Support/Core/ToolProcess.h"

#include "Tests/Support/Core/TestFolders.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

ToolProcess::ToolProcess(const std::string& program, const std::vector<std::string>& arguments)
{
    int output[2];
    int input[2];
    // Close-on-exec keeps the pipe ends out of other programs started meanwhile, which would
    // otherwise hold them open and delay the end of output. The copies made by dup2 lack the flag
    // and survive execv.
    if (pipe2(output, O_CLOEXEC) != 0)
        return;
    if (pipe2(input, O_CLOEXEC) != 0)
    {
        close(output[0]);
        close(output[1]);
        return;
    }
    const std::string path =
        program.front() == '/' ? program : GetBuildFolderForTests() + "/tools/" + program;
    m_Pid = fork();
    if (m_Pid == 0)
    {
        dup2(output[1], STDOUT_FILENO);
        dup2(input[0], STDIN_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        std::vector<char*> argv = {const_cast<char*>(path.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(path.c_str(), argv.data());
        // Reached only when execv fails; _exit skips the exit handlers inherited from the test
        // program.
        _exit(127);
    }
    // The parent gives up the child's ends, or reading would never see the end of the output.
    close(output[1]);
    close(input[0]);
    m_Output = output[0];
    m_Input = input[1];
}

void ToolProcess::CloseInput()
{
    if (m_Input >= 0)
        close(m_Input);
    m_Input = -1;
}

ToolProcess::~ToolProcess()
{
    if (m_Pid > 0 && !m_Ended)
    {
        // SIGKILL cannot be ignored, so the waitpid that reaps the child does not hang on an
        // unwilling program.
        kill(m_Pid, SIGKILL);
        waitpid(m_Pid, nullptr, 0);
    }
    if (m_Output >= 0)
        close(m_Output);
    CloseInput();
}

std::string ToolProcess::ReadLine(int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        // Buffered lines go out first, whatever time is left. If "a\nb" has arrived, this returns
        // a and keeps b until its newline or the end.
        const size_t end = m_Buffer.find('\n');
        if (end != std::string::npos)
        {
            const std::string line = m_Buffer.substr(0, end);
            m_Buffer.erase(0, end + 1);
            return line;
        }
        const int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              deadline - std::chrono::steady_clock::now())
                                              .count());
        if (m_OutputClosed)
        {
            std::string last;
            last.swap(m_Buffer);
            return last;
        }
        pollfd polled = {m_Output, POLLIN, 0};
        if (left <= 0 || poll(&polled, 1, left) <= 0)
            return "";
        char buffer[512];
        const ssize_t received = read(m_Output, buffer, sizeof(buffer));
        // Zero bytes is the end of the output, and a read error is treated the same; an
        // interrupted read is simply tried again.
        if (received == 0 || (received < 0 && errno != EINTR))
            m_OutputClosed = true;
        if (received <= 0)
            continue;
        m_Buffer.append(buffer, static_cast<size_t>(received));
    }
}

void ToolProcess::Signal(int signal)
{
    kill(m_Pid, signal);
}

int ToolProcess::Wait(int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline)
    {
        int status = 0;
        if (waitpid(m_Pid, &status, WNOHANG) == m_Pid)
        {
            // Once reaped, the pid may be reused by the system, so the destructor must not signal
            // it.
            m_Ended = true;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        // Checks come 20 ms apart, so even Wait(1) can take about 20 ms.
        usleep(20000);
    }
    return -1;
}
