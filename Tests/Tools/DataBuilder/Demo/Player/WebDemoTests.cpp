// The real player fetching over the web: a data folder the builder writes, whose script
// downloads a text and the demo's bundle from a loopback server named through the environment;
// a second run takes the bundle from the cache.
#include "Runtime/File/FileSystem.h"
#include "Tests/Support/Core/LoopbackHttp.h"
#include "Tests/Support/Core/PlayerRun.h"
#include "Tests/Support/Core/ScopedEnvironment.h"
#include "Tests/Support/Core/TemporaryFolder.h"
#include "Tests/Support/Demo/DemoDataFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace
{
const char kWebDemoDescription[] = R"(assembly VektuDemo.dll
    script VektuDemo.WebFetcher

level Fetch
    gameobject "Fetcher"
        MonoBehaviour VektuDemo.WebFetcher
)";

std::string ReadText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(WebDemoTest, ThePlayersScriptFetchesATextAndABundleThatTheSecondRunTakesFromTheCache)
{
    TemporaryFolder bundle;
    BuildDataFolderForTests(bundle, "Fetcher.vdata", kWebDemoDescription);
    if (HasFatalFailure())
        return;
    TemporaryFolder userData;
    ScopedEnvironment dataHome("XDG_DATA_HOME", userData.Path());
    LoopbackHttp http;
    http.AddFixture("news.txt", "the depot is open");
    http.AddFixture("Depot.bundle", ReadText(BuiltDemoDataFolder() + "/Raw/Depot.bundle"));
    ScopedEnvironment server("VEKTU_DEMO_SERVER", http.server.GetBaseURL());
    for (int run = 1; run <= 2; ++run)
    {
        SCOPED_TRACE(run);
        const PlayerRun player = RunPlayerForTests(bundle.Path(), nullptr);
        EXPECT_EQ(player.exitStatus, 0) << player.output;
        EXPECT_TRUE(PrintedInOrder(
            player.output, {"WebFetcher: news the depot is open\n", "WebFetcher: depot arrived\n"}))
            << player.output;
        EXPECT_EQ(player.output.find("Exception"), std::string::npos) << player.output;
        EXPECT_EQ(http.server.GetRequestCount("/files/news.txt"), run);
        EXPECT_EQ(http.server.GetRequestCount("/files/Depot.bundle"), 1)
            << "the second run reads the cache";
    }
}
} // namespace
