/*
 * Checks which camera provider the VEKTU_CAMERA variable selects and how the test camera's session
 * delivers frames. A session is opened with a sink, given a preset, started and stopped, and it
 * hands BGRA frames to FrameRecorder from outside the test's own flow. The recorder keeps the last
 * frame's size and one pixel per colour bar under its mutex, and counts frames in an atomic that
 * the test polls.
 */
#include "Platform/Devices/CameraProvider.h"
#include "Platform/Devices/V4l2Camera.h"
#include "Tests/Platform/Devices/CameraCaptureTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
class FrameRecorder : public platform::CameraFrameSink
{
public:
    void CameraFrame(const std::uint8_t* bgra, int width, int height, std::size_t rowBytes) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        lastWidth = width;
        lastHeight = height;
        // One pixel of the middle row in every bar.
        bars.clear();
        for (int bar = 0; bar < 8; ++bar)
        {
            // Takes the pixel one to the right of each bar's left edge: at width 640, bar 3 is
            // read at column 241. Rows are stepped by rowBytes, since they may be padded.
            const std::uint8_t* pixel = bgra + rowBytes * (height / 2) + (bar * width / 8 + 1) * 4;
            // Reorders BGRA to RGBA, the order of the expected table.
            bars.push_back({pixel[2], pixel[1], pixel[0], pixel[3]});
        }
        // Counted last, so a waiter that sees the new count and then takes the mutex finds this
        // frame's values or later ones.
        ++frames;
    }
    bool WaitForFrames(int count)
    {
        // Gives up after 500 waits of 10 ms, about five seconds, so a camera that sends nothing
        // fails the test instead of hanging it.
        for (int i = 0; i < 500 && frames < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return frames >= count;
    }

    std::mutex mutex;
    std::atomic<int> frames{0};
    int lastWidth = 0;
    int lastHeight = 0;
    std::vector<std::vector<int>> bars;
};

TEST_F(CameraCaptureTest, TheEnvironmentPicksTheCameras)
{
    unsetenv("VEKTU_CAMERA");
    EXPECT_TRUE(platform::GetCameraProvider().GetDevices().empty());
    FrameRecorder sink;
    EXPECT_EQ(nullptr, platform::GetCameraProvider().OpenSession(0, 30, sink));

    setenv("VEKTU_CAMERA", "test", 1);
    const std::vector<platform::CameraDevice> devices = platform::GetCameraProvider().GetDevices();
    ASSERT_EQ(3u, devices.size());
    EXPECT_EQ("Test Camera", devices[0].name);
    EXPECT_EQ("Test Camera", devices[1].name);
    EXPECT_EQ("Front Test Camera", devices[2].name);
    EXPECT_FALSE(devices[0].frontFacing);
    EXPECT_TRUE(devices[2].frontFacing);
    // Three devices have indices 0 to 2, so 3 is the first one out of range.
    EXPECT_EQ(nullptr, platform::GetCameraProvider().OpenSession(3, 30, sink));
    EXPECT_EQ(nullptr, platform::GetCameraProvider().OpenSession(-1, 30, sink));

    setenv("VEKTU_CAMERA", "v4l2", 1);
    // Only the provider's type is checked, so the test needs no real camera.
    EXPECT_NE(dynamic_cast<platform::V4l2CameraProvider*>(&platform::GetCameraProvider()), nullptr)
        << "the machine's video devices";
}

TEST_F(CameraCaptureTest, TheTestCameraDeliversBarsAtThePresetsSizeBetweenStartAndStop)
{
    setenv("VEKTU_CAMERA", "test", 1);
    FrameRecorder sink;
    auto session = platform::GetCameraProvider().OpenSession(0, 0, sink);
    ASSERT_NE(nullptr, session);
    EXPECT_FALSE(session->CanUsePreset(4));
    ASSERT_TRUE(session->CanUsePreset(2));
    session->SetPreset(2);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(0, sink.frames) << "nothing before Start";

    session->Start();
    ASSERT_TRUE(sink.WaitForFrames(2));
    session->Stop();
    // Read after Stop has returned; from then on no frame may reach the sink.
    const int stoppedAt = sink.frames;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(stoppedAt, sink.frames);
    {
        // Held only for this block, because CameraFrame needs the same mutex once the session
        // starts again.
        std::lock_guard<std::mutex> lock(sink.mutex);
        EXPECT_EQ(640, sink.lastWidth);
        EXPECT_EQ(480, sink.lastHeight);
        const std::vector<std::vector<int>> expected = {
            {255, 255, 255, 255}, {255, 255, 0, 255}, {0, 255, 255, 255}, {0, 255, 0, 255},
            {255, 0, 255, 255},   {255, 0, 0, 255},   {0, 0, 255, 255},   {0, 0, 0, 255}};
        EXPECT_EQ(expected, sink.bars);
    }

    session->SetPreset(0);
    session->Start();
    // The count carries on from the first run, so one more than stoppedAt proves a frame from the
    // second start.
    ASSERT_TRUE(sink.WaitForFrames(stoppedAt + 1));
    // Destroys the running session without a Stop. The sink must outlive the session, which is why
    // it is declared first.
    session.reset();
    std::lock_guard<std::mutex> lock(sink.mutex);
    EXPECT_EQ(192, sink.lastWidth);
}
} // namespace
