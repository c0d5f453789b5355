/*
 * Runs the player as a separate process on a bundle built in a temporary folder, then judges it by
 * exit status and printed lines. Each test puts together a "Data" folder, with or without a main
 * data file, before the run starts. The object model has to be initialized before the main data is
 * written. Start-up, activation and termination are followed through the order of their messages,
 * and messages that must not appear are searched for separately.
 */
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Tests/Support/Core/PlayerRun.h"
#include "Tests/Support/Core/TemporaryFolder.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"
#include "Tools/SerializedFileWriter/MinimalMainData.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace
{
// A bundle whose "Data" holds the main data file and the engine's script assemblies.
void WriteBundle(const TemporaryFolder& bundle, const SerializedFileWriter& mainData)
{
    // The folder has to exist before the file and the link can be put in it. The ASSERT macros
    // return from the enclosing function, so this helper has to return void.
    ASSERT_EQ(mkdir((bundle / "Data").c_str(), 0755), 0);
    ASSERT_TRUE(mainData.WriteToFile(bundle / "Data/mainData"));
    const std::string managed = GetBuildFolderForTests() + "/bin/Data/Managed";
    // A link is enough here because the player just follows the path; the built assemblies stay
    // where they are and are not copied per test.
    ASSERT_EQ(symlink(managed.c_str(), (bundle / "Data/Managed").c_str()), 0);
}

void WriteMinimalBundle(const TemporaryFolder& bundle)
{
    InitializeObjectModelForTests();
    WriteBundle(bundle, MinimalMainDataWriter());
}

// The time manager's stored record: fixed step, maximum step, time scale.
std::vector<uint8_t> StoredTimeValues(float step, float maximum, float scale)
{
    // Three floats in a row make a 12-byte record in the machine's own byte order.
    const float values[] = {step, maximum, scale};
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(values);
    return std::vector<uint8_t>(bytes, bytes + sizeof(values));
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
    // Neither line may appear: start-up stops before the engine reports its version, and an
    // application that did not finish launching is not told to terminate.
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
        run.output, {"-> applicationDidFinishLaunching()\n", "Renderer: llvmpipe", "Vendor:   ",
                     "Version:  OpenGL ES-CM 1.1", "Creating OpenGLES1.x graphics device\n",
                     "Initialize engine version: ", "-> applicationDidBecomeActive()\n",
                     "-> applicationWillTerminate()\n"}));
    EXPECT_EQ(run.output.find("OpenGLES error"), std::string::npos) << run.output;
    // This matches the word anywhere in the output, so any message containing it fails the test.
    EXPECT_EQ(run.output.find("failed"), std::string::npos) << run.output;
}

TEST(PlayerExecutableTest, AStoredFixedStepOfZeroStillRunsTheFramesAndQuitsOnTheFrameLimit)
{
    TemporaryFolder bundle;
    InitializeObjectModelForTests();
    SerializedFileWriter mainData = MinimalMainDataWriter();
    // Entries are looked up by manager index plus one, not by the bare index.
    SerializedFileWriter::ObjectEntry* time = mainData.FindEntry(ManagerContext::kTimeManager + 1);
    ASSERT_NE(time, nullptr);
    // The entry points into mainData, so the change must come before the bundle is written. Only
    // the fixed step is zero; the maximum step and time scale stay positive.
    time->data = StoredTimeValues(0.0F, 1.0F / 3.0F, 1.0F);
    WriteBundle(bundle, mainData);
    const PlayerRun run = RunPlayerForTests(bundle.Path(), "5");
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_TRUE(PrintedInOrder(run.output,
                               {"Initialize engine version: ", "-> applicationDidBecomeActive()\n",
                                "-> applicationWillTerminate()\n"}));
    EXPECT_EQ(run.output.find("failed"), std::string::npos) << run.output;
}
