#include "Platform/Devices/MoviePresenter.h"
#include "Platform/Shell/GLView.h"
#include "Platform/Shell/Window.h"
#include "PlatformDependent/zIzedoRadiru/LibEntryPoint.h"
#include "PlatformDependent/zIzedoRadiru/MainWindow.h"
#include "PlatformDependent/zIzedoRadiru/SystemInfo.h"
#include "PlatformDependent/zIzedoRadiru/iPhoneVideo.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/MoviePresenterForTests.h"
#include "Tests/Support/Runtime/ShellInputForTests.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
const ColorRGBA32 kBlue(0, 0, 255, 255);

// Movies remember when the last one finished across cases: each case's shell starts well later.
double NextStartTime()
{
    static double start = 1000.0;
    start += 1000.0;
    return start;
}

class MoviePlayerTest : public ::testing::TestWithParam<bool>
{
protected:
    MoviePlayerTest()
        : m_Shell(NextStartTime())
    {
        iphone::SetMainWindow(m_Shell.GetApplication().GetWindow());
        SetMovieShell(
            {&PresentContext_VektuCallback, &VektuSetAllowOrientationDetection, &VektuPause});
        m_Presenter.viewControllerKind = GetParam();
        platform::SetMoviePresenter(&m_Presenter);
    }
    ~MoviePlayerTest() override
    {
        RunFor(10.0);
        platform::SetMoviePresenter(nullptr);
        SetMovieShell({});
        iphone::SetMainWindow(nullptr);
    }

    void RunFor(double seconds)
    {
        const double end = m_Shell.GetClock().Now() + seconds;
        while (m_Shell.GetClock().Now() < end)
            m_Shell.Frame(0.05);
        m_Shell.Deliver();
    }
    void Play(const std::string& path, unsigned long control = 0, unsigned long scaling = 1)
    {
        EXPECT_TRUE(PlayFullScreenMovie(path, kBlue, control, scaling));
        m_Shell.Deliver();
    }
    void Tap()
    {
        m_Shell.Inject().TouchDown(0, 100.0f, 100.0f);
        m_Shell.Inject().TouchUp(0, 100.0f, 100.0f);
        m_Shell.Deliver();
    }

    ShellInputForTests m_Shell;
    MoviePresenterForTests m_Presenter;
};

TEST_P(MoviePlayerTest, LocationsFollowThePathRules)
{
    const std::string folder = GetApplicationFolder();
    const struct
    {
        const char* path;
        std::string location;
        bool url;
    } cases[] = {
        {"intro.avi", folder + "/Data/Raw/intro.avi", false},
        {"/Data/intro.avi", folder + "/Data/intro.avi", false},
        {"http://127.0.0.1/intro.avi", "http://127.0.0.1/intro.avi", true},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.path);
        const size_t before = m_Presenter.movies.size();
        Play(test.path);
        ASSERT_EQ(before + 1, m_Presenter.movies.size());
        EXPECT_EQ(test.location, m_Presenter.movies.back()->location);
        EXPECT_EQ(test.url, m_Presenter.movies.back()->url);
        RunFor(3.0);
    }
}

TEST_P(MoviePlayerTest, EmptyEscapingAndSecondRequestsAreDropped)
{
    LogCapture log;
    Play("");
    EXPECT_FALSE(MoviePlayerContext::isPlaying());
    Play("../../secret.avi");
    EXPECT_TRUE(log.Contains("outside the application's folder"));
    EXPECT_FALSE(MoviePlayerContext::isPlaying());
    EXPECT_TRUE(m_Presenter.movies.empty());

    Play("first.avi");
    Play("second.avi");
    ASSERT_EQ(1u, m_Presenter.movies.size());
    EXPECT_NE(std::string::npos, m_Presenter.movies[0]->location.find("first.avi"));
}

TEST_P(MoviePlayerTest, ControlAndScalingModesMapThroughTheTable)
{
    const bool viewController = GetParam();
    const struct
    {
        unsigned long control;
        unsigned long scaling;
        int mapped;
        int scalingMode;
    } cases[] = {
        {0, 0, viewController ? 2 : 0, 0},  {1, 1, 1, 1},
        {2, 2, viewController ? 0 : 2, 2},  {3, 3, viewController ? 0 : 2, 3},
        {7, 99, viewController ? 2 : 0, 0},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.control);
        Play("movie.avi", test.control, test.scaling);
        const PlayedMovie& movie = *m_Presenter.movies.back();
        if (viewController)
            EXPECT_EQ((std::vector<int>{1, test.mapped}), movie.controlStyles);
        else
            EXPECT_EQ((std::vector<int>{test.mapped}), movie.controlModes);
        EXPECT_EQ(test.scalingMode, movie.scalingMode);
        EXPECT_FLOAT_EQ(1.0f, movie.color[2]);
        EXPECT_FLOAT_EQ(0.0f, movie.color[0]);
        RunFor(3.0);
    }
}

TEST_P(MoviePlayerTest, PlaysUntilTheMovieEndsThenFinishes)
{
    Play("movie.avi");
    EXPECT_TRUE(MoviePlayerContext::isPlaying());
    EXPECT_TRUE(GetParam() ? m_Presenter.movies[0]->presented : m_Presenter.movies[0]->played);
    RunFor(1.5);
    EXPECT_TRUE(MoviePlayerContext::isPlaying());
    RunFor(1.0);
    EXPECT_FALSE(MoviePlayerContext::isPlaying());
}

TEST_P(MoviePlayerTest, ATouchCancelsOnlyAfterHalfASecondWithControlMode2)
{
    Play("movie.avi", 2);
    RunFor(0.3);
    Tap();
    EXPECT_TRUE(MoviePlayerContext::isPlaying());
    RunFor(0.3);
    Tap();
    EXPECT_FALSE(MoviePlayerContext::isPlaying());

    Play("other.avi", 3);
    RunFor(0.6);
    Tap();
    EXPECT_TRUE(MoviePlayerContext::isPlaying());
}

TEST_P(MoviePlayerTest, AFailedPlayerFinishesAndResumes)
{
    LogCapture log;
    m_Presenter.failCreation = true;
    Play("movie.avi");
    RunFor(1.0);
    EXPECT_TRUE(log.Contains("the movie player could not be made"));
    EXPECT_FALSE(MoviePlayerContext::isPlaying());
}

TEST_P(MoviePlayerTest, AMovieStillPlayingWhenItsShellGoesEndsWithIt)
{
    Play("movie.avi");
    ASSERT_TRUE(MoviePlayerContext::isPlaying());
    SetMovieShell({});
    EXPECT_FALSE(MoviePlayerContext::isPlaying());
    EXPECT_TRUE(m_Presenter.movies[0]->stopped);
}

INSTANTIATE_TEST_SUITE_P(BothKinds, MoviePlayerTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "ViewController" : "Legacy"; });

class LegacyMoviePlayerTest : public MoviePlayerTest
{
};

TEST_P(LegacyMoviePlayerTest, StartsLateSoonAfterTheLastMovie)
{
    Play("first.avi");
    RunFor(2.0);
    ASSERT_FALSE(MoviePlayerContext::isPlaying());
    const double finished = m_Shell.GetClock().Now();
    RunFor(0.5);
    const double requested = m_Shell.GetClock().Now();
    Play("second.avi");
    EXPECT_EQ(1u, m_Presenter.movies.size());
    RunFor(0.5);
    ASSERT_EQ(2u, m_Presenter.movies.size());
    EXPECT_NEAR(0.35 - (requested - finished - 0.5), m_Presenter.movies[1]->createdAt - requested,
                0.06);
}

TEST_P(LegacyMoviePlayerTest, APreloadErrorIsLoggedAndFinishes)
{
    LogCapture log;
    m_Presenter.preloadError = "the movie is damaged";
    Play("movie.avi");
    EXPECT_TRUE(log.Contains("the movie is damaged"));
    EXPECT_FALSE(MoviePlayerContext::isPlaying());
    EXPECT_FALSE(m_Presenter.movies[0]->played);
}

TEST_P(LegacyMoviePlayerTest, TheUnavailablePresenterFailsEveryPreload)
{
    LogCapture log;
    platform::SetMoviePresenter(nullptr);
    setenv("VEKTU_MOVIES", "none", 1);
    Play("movie.avi");
    unsetenv("VEKTU_MOVIES");
    EXPECT_TRUE(log.Contains("movies are not available here"));
    EXPECT_FALSE(MoviePlayerContext::isPlaying());
}

INSTANTIATE_TEST_SUITE_P(Legacy, LegacyMoviePlayerTest, ::testing::Values(false));

class ViewControllerMoviePlayerTest : public MoviePlayerTest
{
};

TEST_P(ViewControllerMoviePlayerTest, LeavingFullScreenFinishes)
{
    Play("movie.avi");
    ASSERT_NE(nullptr, m_Presenter.current);
    m_Presenter.current->ExitFullscreen();
    EXPECT_FALSE(MoviePlayerContext::isPlaying());
    EXPECT_TRUE(m_Presenter.movies[0]->stopped);
}

INSTANTIATE_TEST_SUITE_P(ViewController, ViewControllerMoviePlayerTest, ::testing::Values(true));
} // namespace
