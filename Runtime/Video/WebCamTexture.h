#pragma once

#include "Platform/Devices/CameraProvider.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Video/BaseVideoTexture.h"

#include <memory>
#include <string>
#include <vector>

// A camera as scripts see it: its name, unique among the cameras listed, and its flags.
struct WebCamDeviceRecord
{
    std::string name;
    int flags = 0;
};
// Bit 0 of the flags: the camera faces the user.
constexpr int kWebCamFrontFacing = 1;

// A texture whose pixels come from one of the device's cameras, through the camera provider.
// Frames arrive on the provider's worker thread and are copied, bottom row first, into the
// video buffer; the main thread sizes the buffer by the frames and uploads it once a frame. A
// camera that cannot be found leaves the texture playing without a capture (and without frames).
// Main thread only, except for the frames.
class WebCamTexture : public BaseVideoTexture
{
    REGISTER_DERIVED_CLASS(WebCamTexture, BaseVideoTexture)
    DECLARE_OBJECT_SERIALIZE()

public:
    WebCamTexture(MemLabelId label, ObjectCreationMode mode);
    ~WebCamTexture() override;

    void Update() override;
    // Opens the camera when there is no capture yet, then starts it; playing either way.
    void Play() override;
    // Stops the camera, keeping the capture for the next Play.
    void Pause() override;
    // Releases the capture and the video memory: the device name and requested size count again
    // at the next Play.
    void Stop() override;
    int GetBufferTextureFormat() const override { return kTextureFormatBGRA32; }

    // The settings live only while the texture does: a stored camera texture is a plain texture.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    void SetRequestedWidth(int width) { m_RequestedWidth = width; }
    int GetRequestedWidth() const { return m_RequestedWidth; }
    void SetRequestedHeight(int height) { m_RequestedHeight = height; }
    int GetRequestedHeight() const { return m_RequestedHeight; }
    void SetRequestedFPS(float fps) { m_RequestedFPS = fps; }
    float GetRequestedFPS() const { return m_RequestedFPS; }
    void SetDevice(const std::string& name) { m_DeviceName = name; }
    // The name set, else the first camera's, else "no camera available.".
    std::string GetDevice() const;
    bool IsCaptureCreated() const { return m_Capture != nullptr; }

    // The index of the camera, logging why there is none (-1): no camera at all, or none of that
    // name. The empty name is the first camera.
    static int GetDeviceIdFromDeviceList(const std::string& name);
    // The provider's cameras, their names made unique by appending " 1", " 2", ...
    static void GetDeviceNames(std::vector<WebCamDeviceRecord>& devices);
    // The capture preset a requested width picks: the closest width the session can take, the
    // smaller on a tie; -1 when it takes none.
    static int ChoosePreset(int requestedWidth, const platform::CameraSession& session);

    // Pixel reads of the current frame, bottom row first. Without a capture they log and give
    // zeros or false; before the first frame has sized the buffer they read zeros.
    ColorRGBAf GetPixel(int x, int y) const;
    bool GetPixels(int x, int y, int width, int height, ColorRGBAf* out) const;
    // The whole frame converted into `buffer` (`size` bytes) in a texture format.
    bool GetPixels(int format, void* buffer, unsigned long size) const;

private:
    class Capture;

    void Create();

    int m_RequestedWidth;
    int m_RequestedHeight;
    float m_RequestedFPS;
    std::string m_DeviceName;
    std::unique_ptr<Capture> m_Capture;
};
