#pragma once

#include "Platform/Devices/CameraProvider.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform
{
// The kernel's video device files as the camera provider uses them: the seam between the
// provider and the video4linux2 interface, so that a device made in memory can stand in for a
// camera. Calls answer as their system calls do (-1 with errno set on failure); each may come
// from the main thread or from a session's worker.
class VideoDeviceFiles
{
public:
    virtual ~VideoDeviceFiles() = default;
    // The paths of the video device files, in the order of their numbers.
    virtual std::vector<std::string> List() = 0;
    virtual int Open(const std::string& path) = 0;
    virtual int Control(int file, unsigned long request, void* argument) = 0;
    // Null on failure.
    virtual void* Map(int file, std::size_t length, off_t offset) = 0;
    virtual void Unmap(void* address, std::size_t length) = 0;
    // Whether a frame can be taken within the time.
    virtual bool WaitForFrame(int file, int milliseconds) = 0;
    virtual void Close(int file) = 0;
};

// The machine's /dev/video* files.
VideoDeviceFiles& GetSystemVideoDeviceFiles();

// Cameras of the video4linux2 interface: the device files that capture video by streaming. The
// device's YUYV frames are converted to BGRA; a device that will not give YUYV is refused when it
// starts, with a line naming the format it offers. Cameras are not known to face the user.
class V4l2CameraProvider : public CameraProvider
{
public:
    explicit V4l2CameraProvider(VideoDeviceFiles& files);

    std::vector<CameraDevice> GetDevices() override;
    std::unique_ptr<CameraSession> OpenSession(int index, int framesPerSecond,
                                               CameraFrameSink& sink) override;

private:
    struct Camera
    {
        std::string path;
        CameraDevice device;
    };
    std::vector<Camera> FindCameras();

    VideoDeviceFiles& m_Files;
};

// YUYV (Y0 U Y1 V for each two pixels, studio range) to BGRA; `width` is even.
void ConvertYuyvToBgra(const std::uint8_t* yuyv, std::size_t yuyvRowBytes, int width, int height,
                       std::uint8_t* bgra, std::size_t bgraRowBytes);
} // namespace platform
