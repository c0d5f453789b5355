/*
 * Runs the built service program as a child process and checks its output lines, its HTTP answers
 * and its exit status. The first output line carries the address, so Started has to read it before
 * a test sends requests or waits for the end. After that the output holds one line a request in
 * the order sent, then a stop line, which SecondsUntilStopped reads before it takes the exit
 * status. The tests expect 0 after a stop, 1 for damaged fixtures and 2 for bad arguments.
 */
#include "Tests/Support/Core/TemporaryFolder.h"
#include "Tests/Support/Core/TestFolders.h"
#include "Tests/Support/Core/ToolProcess.h"
#include "Tests/Tools/GameWebService/GameWebClient.h"
#include "Tools/GameWebService/GameWebFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <regex>
#include <string>

namespace
{
const char kProgram[] = "vektu-game-web-service";
// The captured port cannot start with a zero, so a program that printed the 0 of --port 0 instead
// of the port it got would fail to match.
const std::regex
    kFirstLine("vektu-game-web-service: listening on http://127\\.0\\.0\\.1:([1-9][0-9]*)/");
const std::regex kStopLine("vektu-game-web-service: stopped after [0-9]+ s, [0-9]+ requests");

std::string Fixtures()
{
    return GetSourceFolderForTests() + "/Tools/GameWebService/Fixtures";
}

// The base URL from the program's first line; empty when the line is not that.
std::string Started(ToolProcess& service)
{
    const std::string first = service.ReadLine(5000);
    std::smatch match;
    if (!std::regex_match(first, match, kFirstLine))
    {
        ADD_FAILURE() << "first line: " << first;
        return "";
    }
    return "http://127.0.0.1:" + match[1].str() + "/";
}

// Waits for the program's end and returns how long it took.
double SecondsUntilStopped(ToolProcess& service)
{
    // The clock runs from before the stop line is read until the exit status is in, so the
    // callers' limits cover both.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(std::regex_match(service.ReadLine(5000), kStopLine));
    EXPECT_EQ(service.Wait(5000), 0);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(GameWebServiceProgramTest, PrintsItsAddressThenOneLineARequestWithoutSecrets)
{
    TemporaryFolder uploads;
    ToolProcess service(kProgram, {"--fixtures", Fixtures(), "--port", "0", "--uploads",
                                   uploads.Path(), "--set", "server=127.0.0.1:5055"});
    const std::string base = Started(service);
    ASSERT_FALSE(base.empty());
    EXPECT_EQ(GameWebGet(base + "site").body, base + "account/");
    EXPECT_EQ(GameWebGet(base + "menu/servers").body, "127.0.0.1:5055");
    std::vector<GameWebField> profile =
        GameWebIdentity("ada", "ada-secret-1", 17, "loopback-signing-text");
    profile.push_back({"player", "ada"});
    EXPECT_EQ(GameWebPost(base + "account/profile", profile).status, 200);
    // Field 1 is the password. The signature covers the name, number and secret but not the
    // password, so it still holds and the 403 comes from the password.
    profile[1].value = "guess";
    EXPECT_EQ(GameWebPost(base + "account/profile", profile).status, 403);
    // Eight signature bytes and the four of IHDR make the 12 bytes that the log line below
    // reports.
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + "IHDR";
    EXPECT_EQ(
        GameWebPost(base + "account/screenshot", {{"name", "ada"}, {"file", png, true}}).status,
        200);

    const std::vector<std::string> expected = {
        "vektu-game-web-service: GET /site -> 200",
        "vektu-game-web-service: GET /menu/servers -> 200",
        "vektu-game-web-service: POST /account/profile -> 200 (signed by \"ada\")",
        "vektu-game-web-service: POST /account/profile -> 403",
        "vektu-game-web-service: POST /account/screenshot -> 200 (screenshot of 12 bytes)",
    };
    for (const std::string& line : expected)
    {
        const std::string read = service.ReadLine(5000);
        EXPECT_EQ(read, line);
        // The right password, the wrong one and the signature in field 3 must not show up in a
        // line.
        for (const char* secret : {"ada-secret-1", "guess", profile[3].value.c_str()})
            EXPECT_EQ(read.find(secret), std::string::npos) << read;
    }
    service.CloseInput();
    EXPECT_LT(SecondsUntilStopped(service), 1.0);
}

TEST(GameWebServiceProgramTest, StopsAfterItsLifetimeAndOnTerminationSignals)
{
    {
        ToolProcess service(kProgram, {"--fixtures", Fixtures(), "--lifetime", "1"});
        ASSERT_FALSE(Started(service).empty());
        // The one-second lifetime may have barely begun here, so the limit leaves a second beyond
        // it.
        EXPECT_LT(SecondsUntilStopped(service), 2.0);
    }
    for (int signal : {SIGTERM, SIGINT})
    {
        ToolProcess service(kProgram, {"--fixtures", Fixtures()});
        ASSERT_FALSE(Started(service).empty());
        service.Signal(signal);
        EXPECT_LT(SecondsUntilStopped(service), 1.0) << signal;
    }
}

TEST(GameWebServiceProgramTest, ADamagedFixtureStopsItAtStartWithTheFileAndLine)
{
    TemporaryFolder folder;
    // The other three files load, so the fault found must be the third of the seven fields in
    // accounts.txt.
    WriteTextFile(folder / "service.conf", "secret = s\n");
    WriteTextFile(folder / "accounts.txt", "ada#salt#not-a-hash#1###\n");
    WriteTextFile(folder / "maps.txt", "");
    WriteTextFile(folder / "channel.txt", "eu\n");
    ToolProcess service(kProgram, {"--fixtures", folder.Path()});
    EXPECT_EQ(service.ReadLine(5000),
              "vektu-game-web-service: " + folder.Path() +
                  "/accounts.txt:1: bad salt or password hash (64 lower-case hex digits)");
    EXPECT_EQ(service.Wait(5000), 1);
}

TEST(GameWebServiceProgramTest, HashesAPasswordIntoItsFixtureForm)
{
    ToolProcess hash(kProgram, {"--hash-password", "5fc1a2f8fd7a5dd0", "ada-secret-1"});
    EXPECT_EQ(hash.ReadLine(5000),
              "5fc1a2f8fd7a5dd0#" + HashGameWebPassword("5fc1a2f8fd7a5dd0", "ada-secret-1"));
    EXPECT_EQ(hash.Wait(5000), 0);
}

TEST(GameWebServiceProgramTest, RefusesBadArguments)
{
    // Where a case has a valid --fixtures, the argument after it is the one at fault: 70000, say,
    // is above the highest port, 65535.
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {},
             {"--port", "0"},
             {"--fixtures", Fixtures(), "--lifetime", "0"},
             {"--fixtures", Fixtures(), "--port", "70000"},
             {"--fixtures", Fixtures(), "--set", "novalue"},
             {"--fixtures", Fixtures(), "--set", "base=elsewhere"},
             {"--fixtures", Fixtures(), "--verbose", "1"},
             {"--fixtures", Fixtures(), "--uploads", "/nonexistent/uploads"},
             {"--fixtures", Fixtures(), "--maps", Fixtures() + "/maps.txt"},
             {"--fixtures"},
             {"--hash-password", "salt"}})
    {
        ToolProcess service(kProgram, arguments);
        EXPECT_EQ(service.ReadLine(3000), "");
        EXPECT_EQ(service.Wait(5000), 2);
    }
}
} // namespace
