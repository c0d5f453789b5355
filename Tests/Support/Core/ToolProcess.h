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

    // The next line, or empty when none comes within the time; at the output's end the last
    // unfinished line, then empty at once.
    std::string ReadLine(int timeoutMs);
    // Whether the process closed its output and every line of it was read.
    bool OutputEnded() const { return m_OutputClosed && m_Buffer.empty(); }
    void Signal(int signal);
    void CloseInput();
    // The exit status, or -1 when the process did not end normally within the time.
    int Wait(int timeoutMs);

private:
    pid_t m_Pid = -1;
    int m_Output = -1;
    int m_Input = -1;
    bool m_Ended = false;
    bool m_OutputClosed = false;
    std::string m_Buffer;
};
