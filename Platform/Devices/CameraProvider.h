#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform
{
struct CameraDevice
{
    std::string name;
    bool frontFacing = false;
};

// The capture sizes a camera session is asked for, smallest first.
struct CameraPreset
{
    int width;
    int height;
};
constexpr int kCameraPresetCount = 4;
constexpr CameraPreset kCameraPresets[kCameraPresetCount] = {
    {192, 144}, {480, 360}, {640, 480}, {1280, 720}};

// Receives a session's frames: 32-bit BGRA rows, top row first, `rowBytes` apart. Called on the
// provider's serial worker thread, never two at once.
class CameraFrameSink
{
public:
    virtual ~CameraFrameSink() = default;
    virtual void CameraFrame(const std::uint8_t* bgra, int width, int height,
                             std::size_t rowBytes) = 0;
};

// One opened camera. Frames flow between Start and Stop; Stop returns once no frame is being
// delivered, and a stopped session can start again. Main thread only.
class CameraSession
{
public:
    virtual ~CameraSession() = default;
    virtual bool CanUsePreset(int preset) const = 0;
    // Takes effect at the next Start.
    virtual void SetPreset(int preset) = 0;
    virtual void Start() = 0;
    virtual void Stop() = 0;
};

// The device's cameras. Main thread only.
class CameraProvider
{
public:
    virtual ~CameraProvider() = default;
    virtual std::vector<CameraDevice> GetDevices() = 0;
    // `framesPerSecond` of 0 or less means 30. Null when the camera cannot be opened.
    virtual std::unique_ptr<CameraSession> OpenSession(int index, int framesPerSecond,
                                                       CameraFrameSink& sink) = 0;
};

// The provider in use: the one set, else the one `VEKTU_CAMERA` names ("test": the test
// pattern's three cameras; "v4l2": the machine's video capture devices); without either there
// are no cameras.
CameraProvider& GetCameraProvider();
// Null goes back to the environment's choice; the caller keeps ownership.
void SetCameraProvider(CameraProvider* provider);

// Eight vertical bars of white, yellow, cyan, green, magenta, red, blue and black, in BGRA.
void FillCameraTestPattern(std::uint8_t* bgra, int width, int height, std::size_t rowBytes);
} // namespace platform
