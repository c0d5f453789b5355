/*
 * Checks how a file and line are found in the text of a stack trace. ExtractLineAndPath reads the
 * next "(at path:line)" and moves the position past it, IsScriptAssetPath tells script files from
 * others, and ExceptionToLineAndPath uses both ideas to choose one location for a whole trace.
 * What counts as a script depends on the current directory, so the tests start in /game/Data.
 */
#include "Runtime/Scripting/StackTraceLocation.h"

#include "Runtime/File/File.h"

#include <gtest/gtest.h>

namespace
{
// The engine's current directory for one test; the previous one comes back afterwards.
class StackTraceLocationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Saved = File::GetCurrentDirectory();
        File::SetCurrentDirectory("/game/Data");
    }
    void TearDown() override { File::SetCurrentDirectory(m_Saved); }

private:
    std::string m_Saved;
};

struct LocationCase
{
    const char* name;
    const char* trace;
    // The expected return value: true when the first location was not a script and later ones were
    // tried.
    bool lookedFurther;
    int line;
    const char* path;
};
} // namespace

TEST_F(StackTraceLocationTest, LocationsAreReadInOrder)
{
    const std::string trace = "Game.A:Run() (at Assets\\A.cs:12)\n"
                              "Game.B:Go(Int32) (at /engine/B.cs:7)\nVektuEngine.C:Do()\n";
    size_t position = 0;
    int line = 0;
    std::string path;
    ASSERT_TRUE(ExtractLineAndPath(trace, position, line, path));
    EXPECT_EQ(12, line);
    // Backslashes in the trace come back as slashes.
    EXPECT_EQ("Assets/A.cs", path);
    ASSERT_TRUE(ExtractLineAndPath(trace, position, line, path));
    EXPECT_EQ(7, line);
    EXPECT_EQ("/engine/B.cs", path);
    // The last frame has no location, so the call fails and leaves the line at 7.
    EXPECT_FALSE(ExtractLineAndPath(trace, position, line, path));
    EXPECT_EQ(7, line);
}

TEST_F(StackTraceLocationTest, LocationNeedsOpenerAndColon)
{
    size_t position = 0;
    int line = 5;
    std::string path = "kept";
    EXPECT_FALSE(ExtractLineAndPath("Game.A:Run()\n", position, line, path));
    // The colon in Game.A:Run stands before the opener and does not count.
    EXPECT_FALSE(ExtractLineAndPath("Game.A:Run() (at nowhere", position, line, path));
    EXPECT_EQ(5, line);
    EXPECT_EQ("kept", path);
}

TEST_F(StackTraceLocationTest, ScriptPathsAreRelativeOrBelowTheCurrentDirectory)
{
    EXPECT_TRUE(IsScriptAssetPath("Assets/Player.cs"));
    EXPECT_TRUE(IsScriptAssetPath("/game/Data/Scripts/Player.cs"));
    EXPECT_FALSE(IsScriptAssetPath("/engine/Debug.cs"));
    // An empty directory must not match as a prefix, or any absolute path would pass as a script.
    File::SetCurrentDirectory("");
    EXPECT_FALSE(IsScriptAssetPath("/game/Data/Scripts/Player.cs"));
}

TEST_F(StackTraceLocationTest, ExceptionIsAttributedToTheFirstScriptFrame)
{
    // In the third row /engine/X.cs:40 is the fallback, /abs/B.cs:2 is passed over as absolute and
    // outside /game/Data, and Assets/C.cs:8 wins. Without a script frame the fallback stands;
    // without any location the result is -1 and an empty path.
    const LocationCase cases[] = {
        {"no location", "Game.A:Run()\n", false, -1, ""},
        {"script frame first", "Game.A:Run() (at Assets/A.cs:3)\nGame.B:Go() (at B.cs:9)\n", false,
         3, "Assets/A.cs"},
        {"engine frame first, then a script frame",
         "VektuEngine.X:Y() (at /engine/X.cs:40)\nGame.B:Go() (at /abs/B.cs:2)\n"
         "Game.C:Do() (at Assets/C.cs:8)\n",
         true, 8, "Assets/C.cs"},
        {"engine frames only keep the first",
         "VektuEngine.X:Y() (at /engine/X.cs:40)\nVektuEngine.Z:W() (at /engine/Z.cs:1)\n", true,
         40, "/engine/X.cs"},
        {"script below the current directory",
         "Game.A:Run() (at /game/Data/A.cs:6)\nGame.B:Go() (at B.cs:9)\n", false, 6,
         "/game/Data/A.cs"},
    };
    for (const LocationCase& c : cases)
    {
        // Neither starting value is expected in any row, so a call that left one of them unwritten
        // would fail.
        int line = 0;
        std::string path = "stale";
        EXPECT_EQ(c.lookedFurther, ExceptionToLineAndPath(c.trace, line, path)) << c.name;
        EXPECT_EQ(c.line, line) << c.name;
        EXPECT_EQ(c.path, path) << c.name;
    }
}
