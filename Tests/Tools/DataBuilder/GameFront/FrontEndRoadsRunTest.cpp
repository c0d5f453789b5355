// The roads into a match through the menu, in runs of the player on the game's data with the
// game's web service on 127.0.0.1: a headless run plays offline by itself.
#include "Tests/Tools/DataBuilder/GameFront/FrontEndRuns.h"

#include "Tests/Support/Core/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
bool Logged(const PlayerRun& run, const std::string& line)
{
    return run.output.find(line) != std::string::npos;
}
} // namespace

// The menu presses the offline button and the built-in map's button; the room is created at
// once, the level loads and the match runs until the runner ends it.
TEST(FrontEndRoadsRunTest, AHeadlessRunStartsAnOfflineMatchByItself)
{
    GameWebService service(LoopbackServiceOptions());
    ASSERT_TRUE(service.IsRunning());
    const std::vector<PlayerRun> runs = RunPlayersForTests(
        GameFolderOfTheBuild(), {{"VEKTU_MENU_OFFLINE_MAP=Yard", "VEKTU_MATCH_SECONDS=2",
                                  "VEKTU_GAME_WEB_SERVICE=" + service.GetBaseURL()}});
    ASSERT_EQ(runs.size(), 1u);
    const PlayerRun& run = runs[0];
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_TRUE(Logged(run, "Menu: hosting \"Yard|")) << run.output;
    EXPECT_TRUE(Logged(run, "\" on offline")) << run.output;
    EXPECT_TRUE(Logged(run, "Menu: loading \"Yard\" (Offline)")) << run.output;
    EXPECT_TRUE(Logged(run, "Match: map Yard, backend parley, offline")) << run.output;
    EXPECT_TRUE(Logged(run, "Match: ended after")) << run.output;
    EXPECT_FALSE(Logged(run, "Exception: ")) << run.output;
}

// A map the menu never offers ends the road after its wait with one line and no level load.
TEST(FrontEndRoadsRunTest, AnUnknownOfflineMapIsReported)
{
    GameWebService service(LoopbackServiceOptions());
    ASSERT_TRUE(service.IsRunning());
    std::unique_ptr<ToolProcess> player = StartPlayerForTests(
        GameFolderOfTheBuild(),
        {"VEKTU_MENU_OFFLINE_MAP=Nowhere", "VEKTU_GAME_WEB_SERVICE=" + service.GetBaseURL()});
    std::string transcript;
    ASSERT_TRUE(AwaitPlayerLine(*player, "Menu: offline map \"Nowhere\" not found", transcript))
        << transcript;
    EXPECT_EQ(transcript.find("Menu: loading"), std::string::npos) << transcript;
}

// The downloadable map is written as a compressed bundle where the web service serves maps.
TEST(FrontEndRoadsRunTest, TheMapBundleIsWrittenBesideTheGame)
{
    std::ifstream file(GameFolderOfTheBuild() + "/maps/Depot.PhonePlayer", std::ios::binary);
    ASSERT_TRUE(file.good());
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.compare(0, 8, "VektuWeb"), 0);
    EXPECT_GT(bytes.size(), 100u);
}

// The listed map is downloaded from the web service's maps folder on the first start and taken
// from the bundle cache on the next start of the same install, without a request; both times its
// level loads and the match runs there.
TEST(FrontEndRoadsRunTest, AnOfflineMatchOfTheDownloadedMapStartsAndItsNextStartUsesTheCache)
{
    GameWebServiceOptions options = LoopbackServiceOptions();
    options.mapsFolder = GameFolderOfTheBuild() + "/maps";
    std::atomic<int> mapRequests = 0;
    options.onRequest = [&mapRequests](const std::string& line)
    {
        if (line.find("/maps/Depot.PhonePlayer") != std::string::npos)
            ++mapRequests;
    };
    GameWebService service(std::move(options));
    ASSERT_TRUE(service.IsRunning());
    TemporaryFolder install;
    const std::vector<std::string> variables = {"VEKTU_MENU_OFFLINE_MAP=Depot",
                                                "VEKTU_MATCH_SECONDS=2",
                                                "VEKTU_GAME_WEB_SERVICE=" + service.GetBaseURL()};
    struct Start
    {
        std::string source;
        int requestsAfter;
    };
    const Start starts[] = {{"downloaded (", 1}, {"from the cache", 1}};
    for (const Start& start : starts)
    {
        const PlayerRun run = RunGameInUserFolder(install.Path(), variables);
        EXPECT_EQ(run.exitStatus, 0) << run.output;
        EXPECT_TRUE(Logged(run, "Menu: map \"Depot\" " + start.source)) << run.output;
        EXPECT_TRUE(Logged(run, "Menu: loading \"Depot\" (Offline)")) << run.output;
        EXPECT_TRUE(Logged(run, "Match: map Depot, backend parley, offline")) << run.output;
        EXPECT_TRUE(Logged(run, "Match: ended after")) << run.output;
        EXPECT_TRUE(Logged(run, "Match: spawns 2 2 2")) << run.output;
        EXPECT_TRUE(Logged(run, "Match: camera rig shake")) << run.output;
        EXPECT_FALSE(Logged(run, "Exception: ")) << run.output;
        EXPECT_FALSE(Logged(run, "downloaded (0 bytes)")) << run.output;
        EXPECT_EQ(mapRequests.load(), start.requestsAfter) << start.source;
    }
}

// Closing the message box while the map downloads gives up that road: when the map is chosen
// again and its level becomes loadable, the match opens once, not once for each road.
TEST(FrontEndRoadsRunTest, AHostRoadGivenUpByClosingTheMessageNeverOpensItsMatch)
{
    GameWebServiceOptions options = LoopbackServiceOptions();
    options.mapsFolder = GameFolderOfTheBuild() + "/maps";
    // The map comes slowly, so that the message box shows while it downloads.
    options.onRequest = [](const std::string& line)
    {
        if (line.find("/maps/Depot.PhonePlayer") != std::string::npos)
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    };
    GameWebService service(std::move(options));
    ASSERT_TRUE(service.IsRunning());
    TemporaryFolder install;
    const std::string script = install / "cancel.touches";
    std::ofstream(script) << "Boot 1 wait \"Account: site loaded from\" 30\n"
                             "Boot +1 tap \"Play offline\"\n"
                             "Boot +1 wait \"Menu: page Maps\"\n"
                             "Boot +2 tap \"Depot\"\n"
                             "Boot +1 wait \"Popup: Downloading\"\n"
                             "Boot +2 tap \"Close\"\n"
                             "Boot +1 pause 3\n"
                             "Boot +2 tap \"Create game\"\n"
                             "Boot +1 wait \"Menu: page Maps\"\n"
                             "Boot +2 tap \"Depot\"\n";
    const PlayerRun run =
        RunGameInUserFolder(install.Path(), {"VEKTU_GAME_WEB_SERVICE=" + service.GetBaseURL(),
                                             "VEKTU_TOUCH_SCRIPT=" + script,
                                             "VEKTU_MATCH_ROLE=menu", "VEKTU_MATCH_SECONDS=2"});
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_TRUE(Logged(run, "Match: map Depot, backend parley, menu")) << run.output;
    size_t hosted = 0;
    for (size_t at = run.output.find("Menu: hosting \""); at != std::string::npos;
         at = run.output.find("Menu: hosting \"", at + 1))
        ++hosted;
    EXPECT_EQ(hosted, 1u) << run.output;
    EXPECT_FALSE(Logged(run, "Exception: ")) << run.output;
}
