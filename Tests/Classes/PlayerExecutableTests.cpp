#include "Tests/Support/Core/ScopedEnvironment.h"
#include "Tests/Support/Core/TemporaryFolder.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"
#include "Tools/SerializedFileWriter/MinimalMainData.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// What a run of the real player printed (standard output and error together) and its status.
struct PlayerRun
{
    std::string output;
    int exitStatus = -1;
};

std::string BuildFolder()
{
    const char* folder = std::getenv("VEKTU_BUILD_DIR");
    return folder != nullptr ? folder : "..";
}

// Runs build/bin/vektu-player headless on the bundle folder, with the frame limit when given.
PlayerRun RunPlayer(const std::string& bundleFolder, const char* quitAfterFrames)
{
    ScopedEnvironment headless("VEKTU_HEADLESS", "1");
    ScopedEnvironment bundle("VEKTU_APP_FOLDER", bundleFolder);
    ScopedEnvironment frames("VEKTU_QUIT_AFTER_FRAMES", quitAfterFrames);
    const std::string command = "'" + BuildFolder() + "/bin/vektu-player' 2>&1";
    PlayerRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        run.output.append(buffer, read);
    const int status = pclose(pipe);
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Whether every line appears in the output, each after the one before it.
::testing::AssertionResult PrintedInOrder(const std::string& output,
                                          const std::vector<std::string>& lines)
{
    size_t position = 0;
    for (const std::string& line : lines)
    {
        const size_t found = output.find(line, position);
        if (found == std::string::npos)
            return ::testing::AssertionFailure()
                   << "missing (in this order) \"" << line << "\" in:\n"
                   << output;
        position = found + line.size();
    }
    return ::testing::AssertionSuccess();
}

// A bundle whose "Data" holds the minimal main data file and the engine's script assemblies.
void WriteMinimalBundle(const TemporaryFolder& bundle)
{
    InitializeObjectModelForTests();
    ASSERT_EQ(mkdir((bundle / "Data").c_str(), 0755), 0);
    ASSERT_TRUE(WriteMinimalMainData(bundle / "Data/mainData"));
    const std::string managed = BuildFolder() + "/bin/Data/Managed";
    ASSERT_EQ(symlink(managed.c_str(), (bundle / "Data/Managed").c_str()), 0);
}
} // namespace

TEST(PlayerExecutableTest, DataFolderWithoutMainDataFailsStartUpBeforeGraphicsWithStatusOne)
{
    TemporaryFolder bundle;
    ASSERT_EQ(mkdir((bundle / "Data").c_str(), 0755), 0);
    const PlayerRun run = RunPlayer(bundle.Path(), "3");
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_TRUE(PrintedInOrder(run.output, {"-> applicationDidFinishLaunching()\n",
                                            "No mainData file was found, quitting player!\n",
                                            "   engine intialization failed\n"}));
    EXPECT_EQ(run.output.find("Initialize engine version"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("-> applicationWillTerminate()"), std::string::npos) << run.output;
}

TEST(PlayerExecutableTest, StartsUpRunsItsFramesAndQuitsWithStatusZero)
{
    TemporaryFolder bundle;
    WriteMinimalBundle(bundle);
    const PlayerRun run = RunPlayer(bundle.Path(), "5");
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_TRUE(PrintedInOrder(
        run.output, {"-> applicationDidFinishLaunching()\n", "Initialize engine version: ",
                     "-> applicationDidBecomeActive()\n", "-> applicationWillTerminate()\n"}));
    EXPECT_EQ(run.output.find("OpenGLES error"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("failed"), std::string::npos) << run.output;
}
