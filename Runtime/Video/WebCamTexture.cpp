/*
 * Drives a camera session from the texture's play state and moves its frames into the video
 * buffer. Play makes a Capture through Create, which turns the device name into an index, opens
 * the session and picks a preset; Update runs the capture's main-thread half, and Stop ends it.
 * The two halves share the frame size, the buffer pointer and the updated flag under the capture's
 * mutex. The worker makes no buffer: a frame of a new size leaves only its size behind, and pixels
 * are copied once Update has sized the buffer.
 */
#include "Runtime/Video/WebCamTexture.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImagePixels.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <cstdlib>
#include <cstring>

IMPLEMENT_CLASS(WebCamTexture)
IMPLEMENT_OBJECT_SERIALIZE(WebCamTexture)

namespace
{
// Larger frames are not taken from any camera: the buffer would not be addressable.
const int kMaxFrameSide = 8192;
const char kNotRunning[] = "Cannot get pixels when webcam is not running";
} // namespace

// One opened camera and the hand-over of its frames. The provider's worker thread copies each
// frame into the texture's buffer under the lock, when one of the frame's size exists; the main
// thread makes the buffer, uploads it and logs what the worker found wrong.
class WebCamTexture::Capture : public platform::CameraFrameSink
{
public:
    // The session first: it returns once no frame is being delivered.
    ~Capture() override { m_Session.reset(); }

    // Valid only after SetSession. Create stores the capture in m_Capture after that call, so Play
    // and Pause need test only the capture.
    platform::CameraSession& GetSession() { return *m_Session; }
    // The session delivers to this capture, so it is opened once the capture exists.
    void SetSession(std::unique_ptr<platform::CameraSession> session)
    {
        m_Session = std::move(session);
    }

    void CameraFrame(const std::uint8_t* bgra, int width, int height, std::size_t rowBytes) override
    {
        Mutex::AutoLock lock(m_Mutex);
        // A row must hold its pixels at 4 bytes each, so 640 pixels need at least 2560 bytes;
        // longer rows pass if they are whole pixels.
        if (bgra == nullptr || width <= 0 || height <= 0 || width > kMaxFrameSide ||
            height > kMaxFrameSide || rowBytes < static_cast<std::size_t>(width) * 4 ||
            rowBytes % 4 != 0)
        {
            // The first bad frame's text is kept for Update to log, once for each capture.
            if (m_DroppedFrame.empty())
                m_DroppedFrame =
                    Format("Dropped a camera frame of %d x %d with rows of %zu bytes%s", width,
                           height, rowBytes, bgra == nullptr ? " and no pixels" : "");
            return;
        }
        // Size and flag are set even when the copy below is skipped, since they are what makes
        // Update allocate a fitting buffer.
        m_FrameWidth = width;
        m_FrameHeight = height;
        m_IsUpdated = true;
        if (m_Buffer == nullptr || width != m_BufferWidth || height != m_BufferHeight)
            return;
        const std::size_t destinationRow = static_cast<std::size_t>(m_BufferRowPixels) * 4;
        std::uint8_t* destination = reinterpret_cast<std::uint8_t*>(m_Buffer);
        // The rows are turned over: in a frame of 480 rows, y = 0 goes to buffer row 479. They are
        // copied singly because the strides differ, rowBytes in the source and the padded width in
        // the buffer.
        for (int y = 0; y < height; ++y)
            std::memcpy(destination + destinationRow * (height - 1 - y), bgra + rowBytes * y,
                        static_cast<std::size_t>(width) * 4);
    }

    // The main thread's part of a frame: sizes the buffer by the last frame, then uploads it.
    void Update(BaseVideoTexture& texture)
    {
        // Held through the release, the allocation and the upload, so the worker cannot copy into
        // a buffer that is being freed or change rows during the upload.
        Mutex::AutoLock lock(m_Mutex);
        if (!m_DroppedFrame.empty() && !m_WarnedOfDroppedFrame)
        {
            WarningString(m_DroppedFrame);
            m_WarnedOfDroppedFrame = true;
        }
        if (!m_IsUpdated)
            return;
        if (m_FrameWidth != 0 && (m_Buffer == nullptr || m_FrameWidth != m_BufferWidth ||
                                  m_FrameHeight != m_BufferHeight))
        {
            // The frame that announced the new size was not copied, so the upload below shows the
            // black of the new buffer until the worker delivers another frame of that size.
            texture.ReleaseVideoMemory();
            texture.InitVideoMemory(m_FrameWidth, m_FrameHeight);
            m_Buffer = texture.GetImageBuffer();
            m_BufferWidth = m_FrameWidth;
            m_BufferHeight = m_FrameHeight;
            m_BufferRowPixels = texture.GetPaddedWidth();
        }
        texture.UploadTextureData();
        m_IsUpdated = false;
    }

private:
    // As the first member it would be destroyed last, after the mutex that a late frame still
    // locks; hence the reset in the destructor.
    std::unique_ptr<platform::CameraSession> m_Session;
    Mutex m_Mutex;
    std::uint32_t* m_Buffer = nullptr;
    int m_BufferWidth = 0;
    int m_BufferHeight = 0;
    int m_BufferRowPixels = 0;
    int m_FrameWidth = 0;
    int m_FrameHeight = 0;
    bool m_IsUpdated = false;
    std::string m_DroppedFrame;
    bool m_WarnedOfDroppedFrame = false;
};

WebCamTexture::WebCamTexture(MemLabelId label, ObjectCreationMode mode)
    : BaseVideoTexture(label, mode)
    , m_RequestedWidth(0)
    , m_RequestedHeight(0)
    , m_RequestedFPS(0.0F)
{
}

WebCamTexture::~WebCamTexture()
{
    // Runs before the base destructor, so no frame is being copied into the buffer once the base
    // part goes.
    m_Capture.reset();
}

void WebCamTexture::GetDeviceNames(std::vector<WebCamDeviceRecord>& devices)
{
    devices.clear();
    for (const platform::CameraDevice& camera : platform::GetCameraProvider().GetDevices())
    {
        WebCamDeviceRecord record;
        record.name = camera.name;
        record.flags = camera.frontFacing ? kWebCamFrontFacing : 0;
        const auto taken = [&devices](const std::string& name)
        {
            for (const WebCamDeviceRecord& earlier : devices)
                if (earlier.name == name)
                    return true;
            return false;
        };
        // Each attempt extends the name already tried, so the suffixes add up: three cameras
        // called Cam are listed as Cam, Cam 1 and Cam 1 2.
        for (int attempt = 1; taken(record.name); ++attempt)
            record.name += Format(" %d", attempt);
        devices.push_back(record);
    }
}

// The list has one record for each provider camera, in the provider's order, so Create can pass
// the index to OpenSession.
int WebCamTexture::GetDeviceIdFromDeviceList(const std::string& name)
{
    std::vector<WebCamDeviceRecord> devices;
    GetDeviceNames(devices);
    if (name.empty())
    {
        if (!devices.empty())
            return 0;
        ErrorString("No available webcams are found. Either there is no webcam connected, or they "
                    "are all in use by other applications (like Skype).");
        return -1;
    }
    for (size_t i = 0; i < devices.size(); ++i)
        if (devices[i].name == name)
            return static_cast<int>(i);
    ErrorString("Cannot find webcam device " + name + ".");
    return -1;
}

std::string WebCamTexture::GetDevice() const
{
    if (!m_DeviceName.empty())
        return m_DeviceName;
    std::vector<WebCamDeviceRecord> devices;
    GetDeviceNames(devices);
    return devices.empty() ? std::string("no camera available.") : devices[0].name;
}

int WebCamTexture::ChoosePreset(int requestedWidth, const platform::CameraSession& session)
{
    int best = -1;
    long bestDistance = 0;
    for (int preset = 0; preset < platform::kCameraPresetCount; ++preset)
    {
        const long distance =
            std::labs(static_cast<long>(platform::kCameraPresets[preset].width) - requestedWidth);
        // The strict comparison keeps the earlier preset on a tie, so the smaller width wins only
        // while the table rises in width: a request of 800 is 160 away from both 640 and 960. With
        // the initial request of 0 the distance is the width itself, and the narrowest usable
        // preset wins.
        if ((best == -1 || distance < bestDistance) && session.CanUsePreset(preset))
        {
            best = preset;
            bestDistance = distance;
        }
    }
    return best;
}

// Leaves m_Capture null on failure, so the next Play tries again. The rate loses its fraction,
// 29.97 opening as 29; negative rates, NaN and rates from 1000 up open as 0.
void WebCamTexture::Create()
{
    const int index = GetDeviceIdFromDeviceList(m_DeviceName);
    if (index == -1)
        return;
    // Rates beyond an int are no rate a camera offers: they count as unset.
    const int fps =
        m_RequestedFPS >= 0.0F && m_RequestedFPS < 1000.0F ? static_cast<int>(m_RequestedFPS) : 0;
    auto capture = std::make_unique<Capture>();
    std::unique_ptr<platform::CameraSession> session =
        platform::GetCameraProvider().OpenSession(index, fps, *capture);
    if (session == nullptr)
    {
        ErrorString("Cannot open webcam device " + GetDevice() + ".");
        return;
    }
    const int preset = ChoosePreset(m_RequestedWidth, *session);
    if (preset != -1)
        session->SetPreset(preset);
    capture->SetSession(std::move(session));
    m_Capture = std::move(capture);
}

void WebCamTexture::Play()
{
    // After Pause the capture still exists, so a device name or width changed in between has no
    // effect until Stop has dropped it.
    if (m_Capture == nullptr)
        Create();
    if (m_Capture != nullptr)
        m_Capture->GetSession().Start();
    BaseVideoTexture::Play();
}

void WebCamTexture::Pause()
{
    if (m_Capture != nullptr)
        m_Capture->GetSession().Stop();
    BaseVideoTexture::Pause();
}

void WebCamTexture::Stop()
{
    if (m_Capture != nullptr)
    {
        // The capture goes first: its worker holds a plain pointer to the frame buffer, and
        // releasing the memory earlier would let a frame be copied into freed memory.
        m_Capture.reset();
        ReleaseVideoMemory();
    }
    BaseVideoTexture::Stop();
}

void WebCamTexture::Update()
{
    if (m_Capture != nullptr)
        m_Capture->Update(*this);
}

ColorRGBAf WebCamTexture::GetPixel(int x, int y) const
{
    if (m_Capture == nullptr)
    {
        ErrorString(kNotRunning);
        return ColorRGBAf(0.0F, 0.0F, 0.0F, 0.0F);
    }
    if (GetImageBuffer() == nullptr)
        return ColorRGBAf(0.0F, 0.0F, 0.0F, 0.0F);
    const int wrapMode = GetSettings().m_WrapMode;
    const int column = TextureWrap(x, GetDataWidth(), wrapMode);
    const int row = TextureWrap(y, GetDataHeight(), wrapMode);
    // Rows lie a padded width apart: if that is 644, column 3 of row 2 is pixel 2 * 644 + 3 =
    // 1291. The texel is then read as a 1 x 1 image.
    const uint32_t* texel = GetImageBuffer() + static_cast<size_t>(row) * GetPaddedWidth() + column;
    return GetImagePixel(reinterpret_cast<const uint8_t*>(texel), 1, 1, GetBufferTextureFormat(),
                         wrapMode, 0, 0);
}

bool WebCamTexture::GetPixels(int x, int y, int width, int height, ColorRGBAf* out) const
{
    // An empty block succeeds before the other tests, even without a capture, and leaves out
    // untouched.
    if (width == 0 || height == 0)
        return true;
    if (m_Capture == nullptr)
    {
        ErrorString(kNotRunning);
        return false;
    }
    if (width < 0 || height < 0 || x < 0 || y < 0 ||
        static_cast<long>(x) + width > GetDataWidth() ||
        static_cast<long>(y) + height > GetDataHeight())
    {
        ErrorString(Format("The block (%d, %d) of %d x %d does not lie inside the %d x %d camera "
                           "image",
                           x, y, width, height, GetDataWidth(), GetDataHeight()));
        return false;
    }
    const size_t count = static_cast<size_t>(width) * height;
    if (GetImageBuffer() == nullptr)
    {
        std::fill_n(out, count, ColorRGBAf(0.0F, 0.0F, 0.0F, 0.0F));
        return true;
    }
    for (int row = 0; row < height; ++row)
    {
        // Each row is passed as an image one pixel high: the pointer takes the vertical offset and
        // steps over the padding, which leaves only x to the block read.
        const uint32_t* source = GetImageBuffer() + static_cast<size_t>(y + row) * GetPaddedWidth();
        if (!GetImagePixelBlock(reinterpret_cast<const uint8_t*>(source), GetDataWidth(), 1,
                                GetBufferTextureFormat(), x, 0, width, 1,
                                out + static_cast<size_t>(row) * width))
            return false;
    }
    return true;
}

bool WebCamTexture::GetPixels(int format, void* buffer, unsigned long size) const
{
    const size_t rowBytes = GetRowBytesFromWidthAndFormat(GetDataWidth(), format);
    if (rowBytes == 0 || IsAnyCompressedTextureFormat(format))
    {
        ErrorString(Format("Cannot get camera pixels in texture format %d", format));
        return false;
    }
    if (size < rowBytes * static_cast<size_t>(GetDataHeight()))
    {
        ErrorString("Buffer is too small to get image data");
        return false;
    }
    if (GetImageBuffer() == nullptr)
    {
        std::memset(buffer, 0, rowBytes * GetDataHeight());
        return true;
    }
    ImageReference destination(GetDataWidth(), GetDataHeight(), static_cast<int>(rowBytes), format,
                               buffer);
    // The source rows are a padded width apart, the destination's are packed at rowBytes, so both
    // strides are given.
    destination.BlitImage(ImageReference(GetDataWidth(), GetDataHeight(), GetPaddedWidth() * 4,
                                         GetBufferTextureFormat(),
                                         const_cast<uint32_t*>(GetImageBuffer())));
    return true;
}
