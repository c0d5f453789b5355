#pragma once

#include "Platform/Devices/CameraProvider.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// A camera provider that tests feed. While it exists it is the provider in use; its cameras are
// the test's list. Each session it opens records what it was asked for; a frame fed while a
// session runs reaches that session's sink on the session's own worker thread, as a camera's
// frames do, and FeedFrame returns once it has been delivered. Main thread only.
class CameraProviderForTests : public platform::CameraProvider
{
public:
    struct SessionRecord
    {
        int index = 0;
        int framesPerSecond = 0;
        // The last preset set; -1 when none was.
        int preset = -1;
        int starts = 0;
        int stops = 0;
        bool running = false;
        bool open = true;
    };

    explicit CameraProviderForTests(std::vector<platform::CameraDevice> devices);
    ~CameraProviderForTests() override;
    CameraProviderForTests(const CameraProviderForTests&) = delete;
    CameraProviderForTests& operator=(const CameraProviderForTests&) = delete;

    std::vector<platform::CameraDevice> GetDevices() override { return m_Devices; }
    std::unique_ptr<platform::CameraSession> OpenSession(int index, int framesPerSecond,
                                                         platform::CameraFrameSink& sink) override;

    // Bit n set: the sessions can take preset n. All four at first.
    void SetUsablePresets(unsigned mask) { m_UsablePresets = mask; }
    // Sessions of a camera that cannot be opened are refused.
    void SetOpeningFails(bool fails) { m_OpeningFails = fails; }

    // Every session opened, in order; records outlive their sessions.
    const std::vector<std::unique_ptr<SessionRecord>>& GetSessions() const { return m_Records; }
    // Delivers the frame to the running session opened last; false when none runs.
    bool FeedFrame(const std::uint8_t* bgra, int width, int height, std::size_t rowBytes);
    // A whole frame of one BGRA colour, rows packed.
    bool FeedColor(int width, int height, std::uint32_t bgraInMemoryOrder);

private:
    class Session;

    std::vector<platform::CameraDevice> m_Devices;
    std::vector<std::unique_ptr<SessionRecord>> m_Records;
    std::vector<Session*> m_Sessions;
    unsigned m_UsablePresets = 0xF;
    bool m_OpeningFails = false;
};
