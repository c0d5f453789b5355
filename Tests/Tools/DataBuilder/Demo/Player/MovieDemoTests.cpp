// The demo's movie script on the real player: the generated movie plays full screen while the
// player waits, and with movies unavailable the player goes on at once.
#include "Tests/Support/Core/PlayerRun.h"
#include "Tests/Support/Core/ScopedEnvironment.h"
#include "Tests/Support/Core/TemporaryFolder.h"
#include "Tests/Support/Demo/DemoDataFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>

namespace
{
// Both tests run the player on the same generated movie, 20 frames at 10 frames per second, so 20
// / 10 = 2 s long. The fixture builds the data folder before each test body, and the tests then
// differ in whether VEKTU_MOVIES turns movies off. The script's own "resumed after" time shows
// whether the player waited for the movie or went straight on.
const char kMovieLevel[] = R"(assembly VektuDemo.dll
    script VektuDemo.MovieDemo

movie "DemoMovie.avi"
    width = 160
    height = 120
    frames = 20
    framesPerSecond = 10

level Movies
    gameobject "Movie Demo"
        MonoBehaviour VektuDemo.MovieDemo
            framesWithoutAPress = 2
)";

// The seconds the script logged it waited; -1 without its line.
double ResumedAfter(const std::string& output)
{
    // The match points into the caller's string, so the number is converted before returning. The
    // -1 lies below the lower bound of both tests, so a missing line fails them.
    std::smatch match;
    if (!std::regex_search(output, match, std::regex("MovieDemo: resumed after ([0-9.]+) s\n")))
        return -1.0;
    return std::atof(match[1].str().c_str());
}

class MovieDemoTest : public ::testing::Test
{
protected:
    void SetUp() override { BuildDataFolderForTests(m_Bundle, "Movies.vdata", kMovieLevel); }

    TemporaryFolder m_Bundle;
};

TEST_F(MovieDemoTest, TheMoviePlaysWhileThePlayerWaits)
{
    if (HasFatalFailure())
        return;
    const PlayerRun run = RunPlayerForTests(m_Bundle.Path(), "120");
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    std::smatch played;
    // The pattern takes any folder before /Data/Raw, since the data folder is a temporary one
    // whose path changes.
    ASSERT_TRUE(std::regex_search(
        run.output, played,
        std::regex("Movie: played \"[^\"]*/Data/Raw/DemoMovie\\.avi\" 20 frames of 160x120 in "
                   "([0-9.]+) s\n")))
        << run.output;
    // Allows 1.5 to 2.5 s around the movie's 2 s.
    EXPECT_NEAR(std::atof(played[1].str().c_str()), 2.0, 0.5) << run.output;
    const double resumed = ResumedAfter(run.output);
    EXPECT_GE(resumed, 1.9) << run.output;
    EXPECT_LT(resumed, 4.0) << run.output;
}

TEST_F(MovieDemoTest, WithoutMoviesThePlayerGoesOnAtOnce)
{
    if (HasFatalFailure())
        return;
    // Set after the fixture's build and before the run, so it is in place when the player starts.
    ScopedEnvironment noMovies("VEKTU_MOVIES", "none");
    const PlayerRun run = RunPlayerForTests(m_Bundle.Path(), "30");
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_NE(run.output.find("movies are not available here"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Movie: played"), std::string::npos) << run.output;
    const double resumed = ResumedAfter(run.output);
    EXPECT_GE(resumed, 0.0) << run.output;
    EXPECT_LT(resumed, 0.5) << run.output;
}
} // namespace
