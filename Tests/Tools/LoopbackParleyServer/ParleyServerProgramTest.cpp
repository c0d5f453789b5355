/*
 * Starts the vektu-parley-server tool through ToolProcess and judges it by what it prints and what
 * Wait returns. A good run prints one line at the start and one at the stop, each matched whole
 * against a pattern. It ends when its lifetime is over or on a signal, and bad arguments must end
 * it before it prints anything.
 */
#include "Tests/Support/Core/ToolProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <regex>
#include <string>

namespace
{
// The port patterns cannot match 0, so a server asked for port 0 must print the port it really
// got. The single capture group is the lifetime, read as match[1].
const std::regex kFirstLine("vektu-parley-server: master 127\\.0\\.0\\.1:[1-9][0-9]*, game "
                            "127\\.0\\.0\\.1:[1-9][0-9]*, http 127\\.0\\.0\\.1:[1-9][0-9]*, "
                            "lifetime ([0-9]+) s");
const std::regex kStopLine("vektu-parley-server: stopped after [0-9]+ s: [0-9]+ connections, "
                           "[0-9]+ rooms, [0-9]+ events raised");

TEST(ParleyServerProgramTest, StopsByItselfAfterItsLifetime)
{
    ToolProcess server("vektu-parley-server",
                       {"--port", "0", "--game-port", "0", "--lifetime", "1"});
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
        ToolProcess server("vektu-parley-server", {"--port", "0", "--game-port", "0"});
        // Reading the first line before signalling makes sure the server is up when the signal
        // comes.
        const std::string first = server.ReadLine(5000);
        std::smatch match;
        ASSERT_TRUE(std::regex_match(first, match, kFirstLine)) << first;
        // Without --lifetime the server must announce 600 s.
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
        ToolProcess server("vektu-parley-server", arguments);
        // An empty result stands for no first line, and the arguments' first word names the
        // failing case.
        EXPECT_EQ(server.ReadLine(3000), "") << arguments[0];
        EXPECT_NE(server.Wait(5000), 0) << arguments[0];
    }
}
} // namespace
