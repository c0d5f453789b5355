/*
 * Runs the real player for tests and examines what it prints. Runs to the end go through a shell
 * command with a time limit, whose output and status land in a PlayerRun; an interactive run is a
 * ToolProcess that the Await functions and ReadPlayerToEnd read line by line. The settings shared
 * by a run are passed through this process's own environment, which the child inherits and which
 * is restored when the starting function returns.
 */
#include "Tests/Support/Core/PlayerRun.h"

#include "Tests/Support/Core/ScopedEnvironment.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace
{
const int kPlayerRunTimeLimitSeconds = 120;

// A player that does not end by itself is stopped (status 124) rather than hanging the run.
std::string PlayerCommand(const std::string& environment)
{
    // The environment text goes before timeout, so it is either empty or an "env NAME=value "
    // prefix ending in a space. The redirection merges standard error into the pipe that
    // RunCommand reads.
    return environment + "timeout " + std::to_string(kPlayerRunTimeLimitSeconds) + " '" +
           GetBuildFolderForTests() + "/bin/vektu-player' 2>&1";
}

PlayerRun RunCommand(const std::string& command)
{
    PlayerRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    size_t read = 0;
    // Appending by length keeps zero bytes in the output.
    while ((read = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        run.output.append(buffer, read);
    const int status = pclose(pipe);
    // A shell ended by a signal has no exit code and gives -1, the same status as when popen
    // fails.
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Quoted for the shell, which takes no part of a value as syntax then.
std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    // Inside single quotes only the quote itself is special: it closes the string, adds an escaped
    // quote and opens the string again, so it's becomes 'it'\''s'.
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}
} // namespace

PlayerRun RunPlayerForTests(const std::string& bundleFolder, const char* quitAfterFrames)
{
    ScopedEnvironment headless("VEKTU_HEADLESS", "1");
    ScopedEnvironment bundle("VEKTU_APP_FOLDER", bundleFolder);
    ScopedEnvironment frames("VEKTU_QUIT_AFTER_FRAMES", quitAfterFrames);
    return RunCommand(PlayerCommand(""));
}

std::vector<PlayerRun> RunPlayersForTests(const std::string& bundleFolder,
                                          const std::vector<std::vector<std::string>>& environments)
{
    ScopedEnvironment headless("VEKTU_HEADLESS", "1");
    ScopedEnvironment bundle("VEKTU_APP_FOLDER", bundleFolder);
    // Null removes the variable, so a frame limit set outside the test does not reach the players.
    ScopedEnvironment frames("VEKTU_QUIT_AFTER_FRAMES", nullptr);
    // Sized before the threads start, so each thread writes its own element and the vector never
    // reallocates under them.
    std::vector<PlayerRun> runs(environments.size());
    std::vector<std::thread> players;
    for (size_t i = 0; i < environments.size(); ++i)
    {
        // Variables that differ between players go on the command line, since the threads share
        // one process environment.
        std::string environment = "env ";
        for (const std::string& variable : environments[i])
            environment += Quoted(variable) + " ";
        players.emplace_back([&runs, i, command = PlayerCommand(environment)]
                             { runs[i] = RunCommand(command); });
    }
    // Joining here also keeps the scoped variables and the results alive until the last player has
    // ended.
    for (std::thread& player : players)
        player.join();
    return runs;
}

std::unique_ptr<ToolProcess> StartPlayerForTests(const std::string& bundleFolder,
                                                 const std::vector<std::string>& environment)
{
    ScopedEnvironment headless("VEKTU_HEADLESS", "1");
    ScopedEnvironment bundle("VEKTU_APP_FOLDER", bundleFolder);
    ScopedEnvironment frames("VEKTU_QUIT_AFTER_FRAMES", nullptr);
    // The variables hold on to their names until they restore them.
    std::vector<std::string> names;
    // ScopedEnvironment keeps the bare name pointer. Without the reserve, a growing vector would
    // move the strings and leave earlier pointers dangling.
    names.reserve(environment.size());
    std::vector<std::unique_ptr<ScopedEnvironment>> variables;
    for (const std::string& variable : environment)
    {
        // Splits at the first equals sign, so A=b=c sets A to b=c.
        const size_t equals = variable.find('=');
        names.push_back(variable.substr(0, equals));
        variables.push_back(
            std::make_unique<ScopedEnvironment>(names.back().c_str(), variable.substr(equals + 1)));
    }
    // The constructor forks before it returns, so the child has its copy of the environment by the
    // time the variables here are restored.
    return std::make_unique<ToolProcess>(GetBuildFolderForTests() + "/bin/vektu-player",
                                         std::vector<std::string>());
}

testing::AssertionResult PrintedInOrder(const std::string& output,
                                        const std::vector<std::string>& lines)
{
    size_t position = 0;
    for (const std::string& line : lines)
    {
        const size_t found = output.find(line, position);
        if (found == std::string::npos)
            return testing::AssertionFailure() << "missing (in this order) \"" << line << "\" in:\n"
                                               << output;
        // The next search starts behind this match, so a line listed twice must be printed twice.
        position = found + line.size();
    }
    return testing::AssertionSuccess();
}

std::string PlayerFolderForTests()
{
    return std::filesystem::absolute(GetBuildFolderForTests() + "/bin");
}

int FreeUdpPortForTests()
{
    const int probe = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    int port = 0;
    // Binding to port 0 makes the kernel choose a free port.
    if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(probe);
    return port;
}

int ReadPlayerToEnd(ToolProcess& player, std::string& transcript, int limitMs)
{
    int status = -1;
    for (int waited = 0; waited < limitMs && status == -1; waited += 20)
    {
        // An empty result means either a blank line or nothing within 20 ms; both end the inner
        // loop and lead to a look at the process status.
        for (std::string line = player.ReadLine(20); !line.empty(); line = player.ReadLine(20))
            transcript += line + "\n";
        status = player.Wait(1);
    }
    // After its end the pipe answers at once: blank lines and the rest, then nothing.
    for (int blanks = 0; blanks < 50;)
    {
        const std::string line = player.ReadLine(5);
        blanks = line.empty() ? blanks + 1 : 0;
        transcript += line + "\n";
    }
    return status;
}

bool AwaitPlayerLine(ToolProcess& player, const std::string& start, std::string& transcript)
{
    return AwaitPlayerLines(player, {start}, transcript);
}

bool AwaitPlayerLines(ToolProcess& player, std::vector<std::string> starts, std::string& transcript)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!starts.empty() && !player.OutputEnded() && std::chrono::steady_clock::now() < deadline)
    {
        const int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              deadline - std::chrono::steady_clock::now())
                                              .count());
        // At least 1 ms is allowed, because the deadline may pass between the loop's check and
        // this read.
        const std::string line = player.ReadLine(std::max(left, 1));
        transcript += line + "\n";
        // Drops each text that the line begins with, so one line can satisfy several at once.
        std::erase_if(starts,
                      [&line](const std::string& start) { return line.rfind(start, 0) == 0; });
    }
    for (const std::string& start : starts)
        ADD_FAILURE() << "missing \"" << start << "\" in:\n" << transcript;
    return starts.empty();
}
