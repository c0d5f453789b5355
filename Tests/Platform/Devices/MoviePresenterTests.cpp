/*
 * Plays small generated movies through LibavMoviePresenter and checks their pixels, timing, log
 * lines and scaling. WriteBars encodes a two-colour clip with MovieWriter, and PlayToTheEnd
 * presents it and turns the run loop until the delegate hears the end. Time comes from a manual
 * clock shared by the loop and ProbingSurface, which moves it on in EndFrame to imitate slow
 * drawing, so frame times are exact and don't depend on the machine. The loop must be the main one
 * before a player is created, which the fixture's constructor sees to.
 */
#include "Platform/Devices/LibavMoviePresenter.h"
#include "Platform/Devices/MovieWriter.h"
#include "Platform/Shell/ManualShellClock.h"
#include "Platform/Shell/RunLoop.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace
{
constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 480;

// Reads three pixels of every frame drawn: the movie's left and right halves under aspect fit,
// and the background below the movie. Records when each frame began, and makes frame i take
// `frameSeconds[i]` of the clock, as a busy machine's drawing would.
class ProbingSurface : public platform::MovieSurface
{
public:
    ProbingSurface(HeadlessGfxDevice& device, shell::ManualShellClock& clock)
        : m_Device(device)
        , m_Clock(clock)
    {
    }
    bool BeginFrame(int& width, int& height) override
    {
        // Noted before any drawing time is added, so it is the moment the presenter chose for this
        // frame.
        frameStarts.push_back(m_Clock.Now());
        width = kScreenWidth;
        height = kScreenHeight;
        return true;
    }
    void EndFrame() override
    {
        // Frames past the end of the list take no time, so an empty list means instant drawing.
        if (frames < static_cast<int>(frameSeconds.size()))
            m_Clock.Advance(frameSeconds[frames]);
        ++frames;
        // Under aspect fit the 160x120 movie is doubled to 320x240 and covers rows 120 to 359 of
        // 480. Row 240 therefore crosses both halves, and row 50 lies in the background.
        left = m_Device.ReadPixel(80, 240);
        right = m_Device.ReadPixel(240, 240);
        below = m_Device.ReadPixel(160, 50);
    }

    int frames = 0;
    ColorRGBA32 left, right, below;
    std::vector<double> frameSeconds;
    std::vector<double> frameStarts;

private:
    HeadlessGfxDevice& m_Device;
    shell::ManualShellClock& m_Clock;
};

class FinishRecorder : public platform::MoviePlayerDelegate
{
public:
    void MoviePreloadDidFinish(const std::string*) override {}
    void MoviePlaybackDidFinish() override { ++finished; }
    void MovieDidExitFullscreen() override {}
    int finished = 0;
};

class MoviePresenterTest : public ::testing::Test
{
protected:
    MoviePresenterTest()
        : m_Device(kScreenWidth, kScreenHeight)
        , m_Loop(m_Clock)
        , m_Surface(m_Device, m_Clock)
        , m_Presenter(m_Surface)
    {
        shell::RunLoop::SetMain(&m_Loop);
        // The process id keeps test processes that run at the same time from writing to the same
        // file.
        m_Path = ::testing::TempDir() + "MoviePresenterTest-" + std::to_string(getpid()) + ".avi";
    }
    ~MoviePresenterTest() override
    {
        // The loop is a member and dies after this body, so the global pointer to it is cleared
        // first.
        shell::RunLoop::SetMain(nullptr);
        std::remove(m_Path.c_str());
    }

    void WriteBars()
    {
        std::vector<std::uint8_t> rgba(160 * 120 * 4);
        for (int i = 0; i < 160 * 120; ++i)
        {
            // Columns 0 to 79 are red and 80 to 159 blue. Green stays 0, so the green background
            // can't be mistaken for the movie.
            const bool left = i % 160 < 80;
            rgba[i * 4 + 0] = left ? 255 : 0;
            rgba[i * 4 + 2] = left ? 0 : 255;
            rgba[i * 4 + 3] = 255;
        }
        platform::MovieWriter writer;
        std::string error;
        ASSERT_TRUE(writer.Open(m_Path, 160, 120, 10, error)) << error;
        // 20 frames at 10 a second make the 2.00 s that the log line is expected to give.
        for (int frame = 0; frame < 20; ++frame)
            ASSERT_TRUE(writer.WriteFrame(rgba.data(), error)) << error;
        ASSERT_TRUE(writer.Close(error)) << error;
    }
    void PlayToTheEnd(int scalingMode)
    {
        auto player = m_Presenter.CreatePlayer(m_Path, false);
        player->SetDelegate(&m_Recorder);
        player->SetBackgroundColor(0.0f, 1.0f, 0.0f, 1.0f);
        player->SetScalingMode(scalingMode);
        player->Present();
        // Ends at the delegate's finish call. The limit of 1000 turns makes a movie that never
        // finishes fail the caller's checks instead of hanging. The recorder must read 0 on entry,
        // or the loop wouldn't run at all.
        for (int step = 0; step < 1000 && m_Recorder.finished == 0; ++step)
            m_Loop.RunOnce(1.0);
    }

    HeadlessGfxDevice m_Device;
    shell::ManualShellClock m_Clock{100.0};
    shell::RunLoop m_Loop;
    ProbingSurface m_Surface;
    platform::LibavMoviePresenter m_Presenter;
    FinishRecorder m_Recorder;
    std::string m_Path;
};

// The tolerance of 16 leaves room for the small colour shifts of encoding and decoding. Alpha
// isn't compared.
void ExpectNear(const ColorRGBA32& expected, const ColorRGBA32& actual)
{
    EXPECT_NEAR(expected.r, actual.r, 16);
    EXPECT_NEAR(expected.g, actual.g, 16);
    EXPECT_NEAR(expected.b, actual.b, 16);
}

TEST_F(MoviePresenterTest, DrawsEveryFrameAtTheStreamsRateOverTheBackground)
{
    ASSERT_TRUE(m_Device.IsOpen());
    WriteBars();
    LogCapture log;
    PlayToTheEnd(1);
    EXPECT_EQ(1, m_Recorder.finished);
    EXPECT_EQ(20, m_Surface.frames);
    ExpectNear(ColorRGBA32(255, 0, 0, 255), m_Surface.left);
    ExpectNear(ColorRGBA32(0, 0, 255, 255), m_Surface.right);
    ExpectNear(ColorRGBA32(0, 255, 0, 255), m_Surface.below);
    EXPECT_TRUE(log.Contains("Movie: played \"" + m_Path + "\" 20 frames of 160x120 in 2.00 s"))
        << log.Console();
}

TEST_F(MoviePresenterTest, FramesKeepToThePlaybackClockWhateverTheirDrawingTakes)
{
    ASSERT_TRUE(m_Device.IsOpen());
    WriteBars();
    const struct
    {
        const char* name;
        std::vector<double> frameSeconds;
        // When frames 4, 9 and 19 began, after the first.
        double starts[3];
        const char* played;
    } cases[] = {
        {"every frame takes half its time", std::vector<double>(20, 0.05), {0.4, 0.9, 1.9}, "2.00"},
        // Frames 4 to 8 come at once after it until the movie is back on its clock.
        {"one frame runs late",
         {0.05, 0.05, 0.05, 0.35, 0.05, 0.05, 0.05, 0.05, 0.05},
         {0.65, 0.9, 1.9},
         "2.00"},
        {"every frame runs late", std::vector<double>(20, 0.25), {1.0, 2.25, 4.75}, "5.00"},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        // The surface and the recorder serve all rows, so what the last row left in them is
        // cleared before the next movie.
        m_Surface.frames = 0;
        m_Surface.frameStarts.clear();
        m_Surface.frameSeconds = test.frameSeconds;
        m_Recorder.finished = 0;
        LogCapture log;
        PlayToTheEnd(1);
        ASSERT_EQ(20u, m_Surface.frameStarts.size());
        // The clock starts at 100 and runs on from row to row, so times are taken from the row's
        // first frame.
        const double first = m_Surface.frameStarts[0];
        EXPECT_NEAR(test.starts[0], m_Surface.frameStarts[4] - first, 1e-9);
        EXPECT_NEAR(test.starts[1], m_Surface.frameStarts[9] - first, 1e-9);
        EXPECT_NEAR(test.starts[2], m_Surface.frameStarts[19] - first, 1e-9);
        EXPECT_TRUE(log.Contains("Movie: played \"" + m_Path + "\" 20 frames of 160x120 in " +
                                 test.played + " s"))
            << log.Console();
    }
}

TEST_F(MoviePresenterTest, AnUnreadableMovieEndsWithOneErrorLine)
{
    {
        // 3000 letters are no movie container, so opening must fail. The delegate still hears one
        // finish, so a caller waiting for the end isn't left hanging, and no frame is ever begun.
        std::ofstream file(m_Path, std::ios::binary);
        file << std::string(3000, 'x');
    }
    LogCapture log;
    PlayToTheEnd(0);
    EXPECT_EQ(1, m_Recorder.finished);
    EXPECT_EQ(0, m_Surface.frames);
    EXPECT_TRUE(log.Contains("Movie: cannot play")) << log.Console();
}

TEST(MovieFrameScalingTest, ModesPlaceTheFrame)
{
    // A 160x120 frame on a 320x480 screen. Mode 0 centres it unscaled: x = (320 - 160) / 2 = 80, y
    // = (480 - 120) / 2 = 180. Mode 1 scales by the smaller ratio, 2, and mode 2 by the larger, 4,
    // which pushes 160 columns off each side. Mode 3 stretches each axis on its own, and the
    // unknown mode 9 behaves like 0.
    const struct
    {
        int mode;
        platform::MovieFrameRect rect;
    } cases[] = {
        {0, {80, 180, 160, 120}}, {1, {0, 120, 320, 240}},  {2, {-160, 0, 640, 480}},
        {3, {0, 0, 320, 480}},    {9, {80, 180, 160, 120}},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.mode);
        const platform::MovieFrameRect rect =
            platform::ScaleMovieFrame(test.mode, 160, 120, 320, 480);
        EXPECT_FLOAT_EQ(test.rect.x, rect.x);
        EXPECT_FLOAT_EQ(test.rect.y, rect.y);
        EXPECT_FLOAT_EQ(test.rect.width, rect.width);
        EXPECT_FLOAT_EQ(test.rect.height, rect.height);
    }
}
} // namespace
