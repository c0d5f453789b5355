#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// A program of build/tools (or at an absolute path) as its own process: its standard input a pipe
// held open until CloseInput, its standard output read line by line, and its status; its standard
// error is dropped. Killed when it goes, unless it ended.
class ToolProcess
{
public:
    ToolProcess(const std::string& program, const std::vector<std::string>& arguments);
    ~ToolProcess();
    ToolProcess(const ToolProcess&) = delete;
    ToolProcess& operator=(const ToolProcess&) = delete;

    // The next line, or empty when none comes within the time.
    std::string ReadLine(int timeoutMs);
    void Signal(int signal);
    void CloseInput();
    // The exit status, or -1 when the process did not end normally within the time.
    int Wait(int timeoutMs);

private:
    pid_t m_Pid = -1;
    int m_Output = -1;
    int m_Input = -1;
    bool m_Ended = false;
    std::string m_Buffer;
};
