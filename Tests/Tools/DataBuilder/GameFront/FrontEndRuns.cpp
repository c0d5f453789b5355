/*
 * Builds what the front end tests start from: paths, service options and a player run whose user
 * folders come ahead of the caller's variables.
 */
#include "Tests/Tools/DataBuilder/GameFront/FrontEndRuns.h"
#include "Tests/Tools/DataBuilder/Game/GameSourceFiles.h"

#include "Tests/Support/Core/TemporaryUserDataFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
// The runs without user folders of their own leave the user's alone.
testing::Environment* const kUserData =
    testing::AddGlobalTestEnvironment(new TemporaryUserDataFolder);
} // namespace

std::string GameFolderOfTheBuild()
{
    // Made absolute so that the path still holds in a process with another working directory.
    return std::filesystem::absolute(GetBuildFolderForTests() + "/game");
}

GameWebServiceOptions LoopbackServiceOptions()
{
    GameWebServiceOptions options;
    std::string error;
    // The fixtures are read from the folder that holds the service's conf file. A failed load
    // fails the test without stopping it, and the options are returned all the same.
    EXPECT_TRUE(
        LoadGameWebFixtures(std::filesystem::path(kSourceWebServiceConf).parent_path().string(),
                            &options.fixtures, &error))
        << error;
    return options;
}

std::string GameTouchScript(const std::string& name)
{
    return GetSourceFolderForTests() + "/Tools/DataBuilder/Game/" + name;
}

PlayerRun RunGameInUserFolder(const std::string& userFolder,
                              const std::vector<std::string>& environment)
{
    std::vector<std::string> variables = {"XDG_DATA_HOME=" + userFolder,
                                          "XDG_CONFIG_HOME=" + userFolder + "/config"};
    variables.insert(variables.end(), environment.begin(), environment.end());
    std::vector<PlayerRun> runs = RunPlayersForTests(GameFolderOfTheBuild(), {variables});
    // One variable list asks for one run; front() on an empty vector is undefined, so no run
    // yields a default PlayerRun.
    return runs.empty() ? PlayerRun() : runs.front();
}
