#include "Tests/Support/Core/PlayerRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// The program as its own process: its standard output, read line by line, and its status.
class ServerProcess
{
public:
    explicit ServerProcess(const std::vector<std::string>& arguments)
    {
        int output[2];
        if (pipe2(output, O_CLOEXEC) != 0)
            return;
        m_Pid = fork();
        if (m_Pid == 0)
        {
            dup2(output[1], STDOUT_FILENO);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDERR_FILENO);
            const std::string program = GetBuildFolderForTests() + "/tools/vektu-parley-server";
            std::vector<char*> argv = {const_cast<char*>(program.c_str())};
            for (const std::string& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        close(output[1]);
        m_Output = output[0];
    }

    ~ServerProcess()
    {
        if (m_Pid > 0 && !m_Ended)
        {
            kill(m_Pid, SIGKILL);
            waitpid(m_Pid, nullptr, 0);
        }
        if (m_Output >= 0)
            close(m_Output);
    }

    // The next line, or empty when none comes within the time.
    std::string ReadLine(int timeoutMs)
    {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;)
        {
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
            pollfd polled = {m_Output, POLLIN, 0};
            if (left <= 0 || poll(&polled, 1, left) <= 0)
                return "";
            char buffer[512];
            const ssize_t received = read(m_Output, buffer, sizeof(buffer));
            if (received <= 0)
                return "";
            m_Buffer.append(buffer, static_cast<size_t>(received));
        }
    }

    void Signal(int signal) { kill(m_Pid, signal); }

    // The exit status, or -1 when the process did not end normally within the time.
    int Wait(int timeoutMs)
    {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline)
        {
            int status = 0;
            if (waitpid(m_Pid, &status, WNOHANG) == m_Pid)
            {
                m_Ended = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            usleep(20000);
        }
        return -1;
    }

private:
    pid_t m_Pid = -1;
    int m_Output = -1;
    bool m_Ended = false;
    std::string m_Buffer;
};

const std::regex kFirstLine("vektu-parley-server: master 127\\.0\\.0\\.1:[1-9][0-9]*, game "
                            "127\\.0\\.0\\.1:[1-9][0-9]*, http 127\\.0\\.0\\.1:[1-9][0-9]*, "
                            "lifetime ([0-9]+) s");
const std::regex kStopLine("vektu-parley-server: stopped after [0-9]+ s: [0-9]+ connections, "
                           "[0-9]+ rooms, [0-9]+ events raised");

TEST(ParleyServerProgramTest, StopsByItselfAfterItsLifetime)
{
    ServerProcess server({"--port", "0", "--game-port", "0", "--lifetime", "1"});
    std::smatch match;
    const std::string first = server.ReadLine(5000);
    ASSERT_TRUE(std::regex_match(first, match, kFirstLine)) << first;
    EXPECT_EQ(match[1], "1");
    const std::string last = server.ReadLine(5000);
    EXPECT_TRUE(std::regex_match(last, kStopLine)) << last;
    EXPECT_EQ(server.Wait(5000), 0);
}

TEST(ParleyServerProgramTest, StopsCleanlyOnTerminationSignals)
{
    for (int signal : {SIGTERM, SIGINT})
    {
        ServerProcess server({"--port", "0", "--game-port", "0"});
        const std::string first = server.ReadLine(5000);
        std::smatch match;
        ASSERT_TRUE(std::regex_match(first, match, kFirstLine)) << first;
        EXPECT_EQ(match[1], "600");
        server.Signal(signal);
        EXPECT_TRUE(std::regex_match(server.ReadLine(5000), kStopLine));
        EXPECT_EQ(server.Wait(5000), 0);
    }
}

TEST(ParleyServerProgramTest, RefusesBadArguments)
{
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"--lifetime", "3601"},
                                               {"--lifetime", "0"},
                                               {"--port", "70000"},
                                               {"--verbose", "1"},
                                               {"--port"},
                                               {"--address", "not-an-address", "--port", "0"}})
    {
        ServerProcess server(arguments);
        EXPECT_EQ(server.ReadLine(3000), "") << arguments[0];
        EXPECT_NE(server.Wait(5000), 0) << arguments[0];
    }
}
} // namespace
