/*
 * Stands in for the platform's cameras with frames the test supplies. FeedFrame picks a running
 * session, whose Feed leaves the frame for the worker thread; the worker passes it to the sink and
 * wakes the feeder. One mutex and one condition variable guard this exchange in both directions.
 * Sessions keep references to the provider and to their record, so the provider must outlive them.
 */
#include "Tests/Support/Runtime/CameraProviderForTests.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

// Runs a worker between Start and Stop that hands each fed frame to the sink.
class CameraProviderForTests::Session : public platform::CameraSession
{
public:
    Session(CameraProviderForTests& provider, SessionRecord& record,
            platform::CameraFrameSink& sink)
        : m_Provider(provider)
        , m_Record(record)
        , m_Sink(sink)
    {
        m_Provider.m_Sessions.push_back(this);
    }
    ~Session() override
    {
        // Joins the worker while the members it uses still exist; destroying a thread that is
        // still joinable would end the process.
        Stop();
        m_Record.open = false;
        std::erase(m_Provider.m_Sessions, this);
    }

    bool CanUsePreset(int preset) const override
    {
        // The range check comes first to keep the shift valid. With mask 5 (binary 101), preset 2
        // gives 5 >> 2 = 1 and is usable, while preset 1 gives 2, whose low bit is 0.
        return preset >= 0 && preset < platform::kCameraPresetCount &&
               (m_Provider.m_UsablePresets >> preset & 1u) != 0;
    }
    void SetPreset(int preset) override { m_Record.preset = preset; }
    void Start() override
    {
        if (m_Record.running)
            return;
        ++m_Record.starts;
        m_Record.running = true;
        m_Stopping = false;
        m_Worker = std::thread([this] { Deliver(); });
    }
    void Stop() override
    {
        if (!m_Record.running)
            return;
        ++m_Record.stops;
        m_Record.running = false;
        {
            // Setting the flag under the mutex keeps the worker from missing the wake between its
            // check and its sleep. The lock must be gone before join, as the worker needs it to
            // wake up.
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Stopping = true;
        }
        m_Wake.notify_all();
        m_Worker.join();
    }
    bool IsRunning() const { return m_Record.running; }

    void Feed(const std::uint8_t* bgra, int width, int height, std::size_t rowBytes)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Frame = {bgra, width, height, rowBytes};
        m_HasFrame = true;
        m_Wake.notify_all();
        // m_Frame holds just a pointer to the caller's pixels, so Feed may not return before the
        // worker has finished with them.
        m_Wake.wait(lock, [this] { return !m_HasFrame; });
    }

private:
    struct Frame
    {
        const std::uint8_t* bgra;
        int width;
        int height;
        std::size_t rowBytes;
    };

    void Deliver()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        while (true)
        {
            m_Wake.wait(lock, [this] { return m_Stopping || m_HasFrame; });
            if (m_Stopping)
                return;
            // The sink runs with m_Mutex held, so it must not call Stop or Feed on this session.
            m_Sink.CameraFrame(m_Frame.bgra, m_Frame.width, m_Frame.height, m_Frame.rowBytes);
            m_HasFrame = false;
            m_Wake.notify_all();
        }
    }

    CameraProviderForTests& m_Provider;
    SessionRecord& m_Record;
    platform::CameraFrameSink& m_Sink;
    std::thread m_Worker;
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    Frame m_Frame{};
    bool m_HasFrame = false;
    bool m_Stopping = false;
};

CameraProviderForTests::CameraProviderForTests(std::vector<platform::CameraDevice> devices)
    : m_Devices(std::move(devices))
{
    platform::SetCameraProvider(this);
}

CameraProviderForTests::~CameraProviderForTests()
{
    platform::SetCameraProvider(nullptr);
}

std::unique_ptr<platform::CameraSession>
CameraProviderForTests::OpenSession(int index, int framesPerSecond, platform::CameraFrameSink& sink)
{
    if (m_OpeningFails || index < 0 || index >= static_cast<int>(m_Devices.size()))
        return nullptr;
    // Each record has its own allocation, so the reference a session holds stays valid when the
    // vector grows.
    m_Records.push_back(std::make_unique<SessionRecord>());
    m_Records.back()->index = index;
    m_Records.back()->framesPerSecond = framesPerSecond;
    return std::make_unique<Session>(*this, *m_Records.back(), sink);
}

bool CameraProviderForTests::FeedFrame(const std::uint8_t* bgra, int width, int height,
                                       std::size_t rowBytes)
{
    // Walks from the newest session back and feeds the first one that runs; the others get
    // nothing.
    for (auto session = m_Sessions.rbegin(); session != m_Sessions.rend(); ++session)
        if ((*session)->IsRunning())
        {
            (*session)->Feed(bgra, width, height, rowBytes);
            return true;
        }
    return false;
}

bool CameraProviderForTests::FeedColor(int width, int height, std::uint32_t bgraInMemoryOrder)
{
    // A 2 by 3 frame is six 32-bit pixels in rows of 8 bytes. The local buffer is enough because
    // FeedFrame waits for delivery.
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(width) * height, bgraInMemoryOrder);
    return FeedFrame(reinterpret_cast<const std::uint8_t*>(frame.data()), width, height,
                     static_cast<std::size_t>(width) * 4);
}
