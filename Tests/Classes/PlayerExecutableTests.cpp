#include "Tests/Support/Core/PlayerRun.h"
#include "Tests/Support/Core/TemporaryFolder.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"
#include "Tools/SerializedFileWriter/MinimalMainData.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace
{
// A bundle whose "Data" holds the minimal main data file and the engine's script assemblies.
void WriteMinimalBundle(const TemporaryFolder& bundle)
{
    InitializeObjectModelForTests();
    ASSERT_EQ(mkdir((bundle / "Data").c_str(), 0755), 0);
    ASSERT_TRUE(WriteMinimalMainData(bundle / "Data/mainData"));
    const std::string managed = GetBuildFolderForTests() + "/bin/Data/Managed";
    ASSERT_EQ(symlink(managed.c_str(), (bundle / "Data/Managed").c_str()), 0);
}
} // namespace

TEST(PlayerExecutableTest, DataFolderWithoutMainDataFailsStartUpBeforeGraphicsWithStatusOne)
{
    TemporaryFolder bundle;
    ASSERT_EQ(mkdir((bundle / "Data").c_str(), 0755), 0);
    const PlayerRun run = RunPlayerForTests(bundle.Path(), "3");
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
    const PlayerRun run = RunPlayerForTests(bundle.Path(), "5");
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_TRUE(PrintedInOrder(
        run.output, {"-> applicationDidFinishLaunching()\n",
                     "Creating OpenGLES1.x graphics device\n", "Initialize engine version: ",
                     "-> applicationDidBecomeActive()\n", "-> applicationWillTerminate()\n"}));
    EXPECT_EQ(run.output.find("OpenGLES error"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("failed"), std::string::npos) << run.output;
}
