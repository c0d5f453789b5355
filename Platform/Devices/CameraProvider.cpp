/*
 * Chooses where camera frames come from and supplies a synthetic source that needs no camera.
 * GetCameraProvider picks a provider, which lists devices and opens sessions; a test session
 * paints one picture and hands it to the sink again and again from its own thread. The mutex
 * guards the stop flag, which Stop raises before joining that thread, while the preset is read
 * once as the thread begins.
 */
#include "Platform/Devices/CameraProvider.h"

#include "Platform/Devices/V4l2Camera.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace platform
{
namespace
{
class NoCameraProvider : public CameraProvider
{
public:
    std::vector<CameraDevice> GetDevices() override { return {}; }
    std::unique_ptr<CameraSession> OpenSession(int, int, CameraFrameSink&) override
    {
        return nullptr;
    }
};

// Delivers the test pattern at the preset's size and the session's rate on a worker thread.
class TestPatternSession : public CameraSession
{
public:
    // A rate of 25 gives 0.04 s between frames; 0 or less counts as 30, which also keeps the
    // division valid.
    TestPatternSession(int framesPerSecond, CameraFrameSink& sink)
        : m_Interval(1.0 / (framesPerSecond > 0 ? framesPerSecond : 30))
        , m_Sink(sink)
    {
    }
    // Joins the worker, which uses this object and the sink; a std::thread destroyed while
    // joinable would end the program.
    ~TestPatternSession() override { Stop(); }

    bool CanUsePreset(int preset) const override
    {
        return preset >= 0 && preset < kCameraPresetCount;
    }
    void SetPreset(int preset) override
    {
        if (CanUsePreset(preset))
            m_Preset = preset;
    }
    void Start() override
    {
        if (m_Worker.joinable())
            return;
        m_Stopping = false;
        m_Worker = std::thread([this] { Deliver(); });
    }
    void Stop() override
    {
        if (!m_Worker.joinable())
            return;
        {
            // Set under the mutex so that the worker cannot miss it between testing the flag and
            // going to sleep.
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Stopping = true;
        }
        m_Wake.notify_all();
        m_Worker.join();
    }

private:
    void Deliver()
    {
        const CameraPreset size = kCameraPresets[m_Preset];
        const std::size_t rowBytes = static_cast<std::size_t>(size.width) * 4;
        std::vector<std::uint8_t> frame(rowBytes * size.height);
        FillCameraTestPattern(frame.data(), size.width, size.height, rowBytes);
        const auto interval = std::chrono::duration<double>(m_Interval);
        std::unique_lock<std::mutex> lock(m_Mutex);
        while (!m_Stopping)
        {
            // Delivered unlocked, so that Stop can raise the flag during a slow frame; it then
            // waits in join until the sink returns.
            lock.unlock();
            m_Sink.CameraFrame(frame.data(), size.width, size.height, rowBytes);
            lock.lock();
            // The interval counts from the sink's return, so the sink's work adds to the time
            // between frames. The predicate ends the wait early on Stop and sleeps on after a
            // spurious wake.
            m_Wake.wait_for(lock, interval, [this] { return m_Stopping; });
        }
    }

    const double m_Interval;
    CameraFrameSink& m_Sink;
    int m_Preset = 0;
    std::thread m_Worker;
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    bool m_Stopping = false;
};

class TestPatternProvider : public CameraProvider
{
public:
    std::vector<CameraDevice> GetDevices() override
    {
        return {{"Test Camera", false}, {"Test Camera", false}, {"Front Test Camera", true}};
    }
    std::unique_ptr<CameraSession> OpenSession(int index, int framesPerSecond,
                                               CameraFrameSink& sink) override
    {
        // The bound matches the three entries GetDevices lists; two of them share a name, so the
        // index is what tells them apart.
        if (index < 0 || index >= 3)
            return nullptr;
        return std::make_unique<TestPatternSession>(framesPerSecond, sink);
    }
};

CameraProvider* gCameraProvider = nullptr;
} // namespace

CameraProvider& GetCameraProvider()
{
    static NoCameraProvider none;
    static TestPatternProvider testPattern;
    static V4l2CameraProvider v4l2(GetSystemVideoDeviceFiles());
    if (gCameraProvider != nullptr)
        return *gCameraProvider;
    // Read at each call that finds no provider set, not remembered from the first.
    const char* choice = std::getenv("VEKTU_CAMERA");
    if (choice != nullptr && std::strcmp(choice, "test") == 0)
        return testPattern;
    if (choice != nullptr && std::strcmp(choice, "v4l2") == 0)
        return v4l2;
    return none;
}

void SetCameraProvider(CameraProvider* provider)
{
    gCameraProvider = provider;
}

void FillCameraTestPattern(std::uint8_t* bgra, int width, int height, std::size_t rowBytes)
{
    // Red, green, blue of each bar, left to right.
    static const std::uint8_t kBars[8][3] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255},
                                             {0, 255, 0},     {255, 0, 255}, {255, 0, 0},
                                             {0, 0, 255},     {0, 0, 0}};
    for (int y = 0; y < height; ++y)
    {
        std::uint8_t* row = bgra + rowBytes * y;
        for (int x = 0; x < width; ++x)
        {
            // Scales the column to a bar from 0 to 7: at width 192 each bar is 24 pixels, so x =
            // 24 starts bar 1 and x = 191 falls in bar 7.
            const std::uint8_t* bar = kBars[x * 8 / width];
            row[x * 4 + 0] = bar[2];
            row[x * 4 + 1] = bar[1];
            row[x * 4 + 2] = bar[0];
            row[x * 4 + 3] = 255;
        }
    }
}
} // namespace platform
