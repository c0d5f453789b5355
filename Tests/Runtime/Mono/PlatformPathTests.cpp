/*
 * Checks how folders and assembly paths are judged against the start-up folders in gMonoPaths. The
 * fixture replaces that global list for each test, so no runtime has to be started. Folder tests
 * call IsPlatformPath directly, while assembly tests go through the callback and also check its
 * log line.
 */
#include "Runtime/Mono/MonoRuntime.h"

#include "Tests/Support/Core/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
// Sets the start-up folders for one test and puts the real ones back afterwards.
class PlatformPathTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Saved = gMonoPaths;
        // One folder is listed with and without its final slash, while "/opt/lib" has just the
        // bare form, which is why "/opt/lib/" is expected to fail.
        gMonoPaths = {"/app/Data/Managed", "/app/Data/Managed/", "/opt/lib"};
    }
    void TearDown() override { gMonoPaths = m_Saved; }

private:
    std::vector<std::string> m_Saved;
};

struct PlatformCase
{
    const char* assemblyPath;
    bool isPlatform;
};
} // namespace

TEST_F(PlatformPathTest, FolderMatchesOnlyAnExactStartUpFolder)
{
    EXPECT_TRUE(IsPlatformPath("/app/Data/Managed"));
    EXPECT_TRUE(IsPlatformPath("/opt/lib"));
    EXPECT_FALSE(IsPlatformPath("/opt/lib/"));
    EXPECT_FALSE(IsPlatformPath("/opt"));
    EXPECT_FALSE(IsPlatformPath("/OPT/LIB"));
    EXPECT_FALSE(IsPlatformPath(""));
}

TEST_F(PlatformPathTest, AssemblyIsPlatformCodeWhenItsFolderIsAStartUpFolder)
{
    const PlatformCase cases[] = {
        {"/app/Data/Managed/VektuEngine.dll", true},
        {"/opt/lib/System.dll", true},
        {"\\opt\\lib\\System.dll", true},
        {"/opt/lib/sub/System.dll", false},
        {"/app/Data/VektuEngine.dll", false},
        {"VektuEngine.dll", false},
    };
    for (const PlatformCase& c : cases)
    {
        // A new capture for each case, so that Console() holds that case's line and nothing from
        // the one before.
        LogCapture log;
        EXPECT_EQ(c.isPlatform, isPlatformCodeCallback(c.assemblyPath) != 0) << c.assemblyPath;
        const std::string expected = std::string(c.isPlatform ? "Platform" : "Non platform") +
                                     " assembly: " + c.assemblyPath +
                                     " (this message is harmless)\n";
        EXPECT_EQ(expected, log.Console());
    }
}
