/*
 * Finds video4linux2 cameras and streams their pictures, as BGRA, to a sink. The provider probes
 * each device file and opens the chosen one for a session, which owns that file until it is
 * destroyed. Starting a session settles the format, maps and queues the driver's buffers, turns
 * streaming on and launches a worker thread; stopping undoes this in reverse order. The worker
 * takes a filled buffer, converts it into the session's own picture, calls the sink and queues the
 * buffer again. Format and buffer members are written only while no worker runs, so the stop flag
 * is the one atomic.
 */
#include "Platform/Devices/V4l2Camera.h"

#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>

namespace platform
{
namespace
{
// Bounds the converted picture too: 8192 x 8192 x 4 bytes is 256 MiB.
const int kMaxFrameSide = 8192;
// A request: the driver may grant more or fewer, and MapBuffers goes by the count it answers.
const unsigned kBufferCount = 4;
// How long a worker waits for a frame before it looks whether it should stop.
const int kFrameWaitMilliseconds = 100;

class SystemVideoDeviceFiles : public VideoDeviceFiles
{
public:
    std::vector<std::string> List() override
    {
        std::vector<std::pair<long, std::string>> numbered;
        DIR* folder = opendir("/dev");
        if (folder == nullptr)
            return {};
        while (const dirent* entry = readdir(folder))
        {
            const char* name = entry->d_name;
            // A bare "video" must be refused here, since strtol would read its empty rest as 0 and
            // stop at the end.
            if (std::strncmp(name, "video", 5) != 0 || name[5] == '\0')
                continue;
            char* end = nullptr;
            const long number = std::strtol(name + 5, &end, 10);
            // A name with anything after the digits, such as "video1x", is left out.
            if (*end == '\0')
                numbered.emplace_back(number, std::string("/dev/") + name);
        }
        closedir(folder);
        // Sorting by number puts video2 before video10, which sorting by text would not.
        std::sort(numbered.begin(), numbered.end());
        std::vector<std::string> paths;
        for (const auto& entry : numbered)
            paths.push_back(entry.second);
        return paths;
    }
    int Open(const std::string& path) override
    {
        // Without O_NONBLOCK, taking a frame could block in the driver, and the worker would not
        // see the stop flag.
        return open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    }
    int Control(int file, unsigned long request, void* argument) override
    {
        int result;
        // A signal can interrupt the call before it has done its work, so it is repeated until it
        // gives a real answer.
        do
            result = ioctl(file, request, argument);
        while (result == -1 && errno == EINTR);
        return result;
    }
    void* Map(int file, std::size_t length, off_t offset) override
    {
        void* address = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, file, offset);
        return address == MAP_FAILED ? nullptr : address;
    }
    void Unmap(void* address, std::size_t length) override { munmap(address, length); }
    bool WaitForFrame(int file, int milliseconds) override
    {
        pollfd wait = {file, POLLIN, 0};
        // A timeout, a failed poll and an event other than readable data all count as no frame.
        return poll(&wait, 1, milliseconds) == 1 && (wait.revents & POLLIN) != 0;
    }
    void Close(int file) override { close(file); }
};

// The text of a fixed-size field of the kernel's records, which need not end in a zero.
template <std::size_t N>
std::string FieldText(const std::uint8_t (&field)[N])
{
    const auto* text = reinterpret_cast<const char*>(field);
    // strnlen stops at N when the field is full and has no closing zero.
    return std::string(text, strnlen(text, N));
}

// "YUYV", "MJPG", or the code's number when it is no text.
std::string FourCC(std::uint32_t code)
{
    std::string text;
    for (int i = 0; i < 4; ++i)
    {
        // The first character is in the lowest byte: 0x56595559 gives 0x59, 0x55, 0x59, 0x56,
        // which is "YUYV".
        const char c = static_cast<char>(code >> (8 * i) & 0xFF);
        if (c < 0x20 || c > 0x7E)
            return "0x" + std::to_string(code);
        text += c;
    }
    return text;
}

std::uint8_t Clamp(int value)
{
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

// One opened camera. `files` and `sink` are held by reference and must outlive the session, while
// the file number belongs to it and is closed in the destructor.
class V4l2Session : public CameraSession
{
public:
    V4l2Session(VideoDeviceFiles& files, int file, std::string name, int framesPerSecond,
                CameraFrameSink& sink)
        : m_Files(files)
        , m_File(file)
        , m_Name(std::move(name))
        , m_FramesPerSecond(framesPerSecond > 0 ? framesPerSecond : 30)
        , m_Sink(sink)
    {
    }
    ~V4l2Session() override
    {
        // The worker uses the file and the members, so it has to be joined before the file is
        // closed.
        Stop();
        m_Files.Close(m_File);
    }

    bool CanUsePreset(int preset) const override
    {
        if (preset < 0 || preset >= kCameraPresetCount)
            return false;
        v4l2_format format =
            RequestedFormat(kCameraPresets[preset].width, kCameraPresets[preset].height);
        // TRY_FMT answers with the format the driver would choose, without switching to it. The
        // driver may adjust the request instead of refusing it, so success alone is not enough and
        // the answer is compared with the preset.
        return m_Files.Control(m_File, VIDIOC_TRY_FMT, &format) == 0 &&
               format.fmt.pix.pixelformat == V4L2_PIX_FMT_YUYV &&
               static_cast<int>(format.fmt.pix.width) == kCameraPresets[preset].width &&
               static_cast<int>(format.fmt.pix.height) == kCameraPresets[preset].height;
    }
    void SetPreset(int preset) override
    {
        // Takes effect at the next Start, when SetFormat reads it; a preset out of range leaves
        // the last choice in place.
        if (preset >= 0 && preset < kCameraPresetCount)
            m_Preset = preset;
    }

    void Start() override
    {
        if (m_Worker.joinable())
            return;
        // SetFormat goes first because MapBuffers checks the buffer sizes against the row size and
        // height it stores. A failure in either may leave some buffers mapped, which
        // ReleaseBuffers undoes.
        if (!SetFormat() || !MapBuffers())
        {
            ReleaseBuffers();
            return;
        }
        int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (m_Files.Control(m_File, VIDIOC_STREAMON, &type) != 0)
        {
            // Fail reads errno, so it comes before the calls of ReleaseBuffers, which could change
            // it.
            Fail("cannot start streaming");
            ReleaseBuffers();
            return;
        }
        // Cleared before the thread exists; left true from an earlier Stop, it would end the new
        // worker at once.
        m_Stopping = false;
        m_Worker = std::thread([this] { Deliver(); });
    }

    void Stop() override
    {
        // A worker that returned after an error is still joinable, so Stop cleans up after it as
        // well, and until then Start does nothing.
        if (!m_Worker.joinable())
            return;
        m_Stopping = true;
        // Waits for at most one frame wait and the frame in hand. The sink must not call Stop from
        // CameraFrame, as the worker would then join itself. Once joined, nothing reads the mapped
        // buffers and they can go.
        m_Worker.join();
        int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        m_Files.Control(m_File, VIDIOC_STREAMOFF, &type);
        ReleaseBuffers();
    }

private:
    struct Buffer
    {
        void* address;
        std::size_t length;
    };

    static v4l2_format RequestedFormat(int width, int height)
    {
        // Zeroed fields leave the choice to the driver, among them bytesperline.
        v4l2_format format = {};
        format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        format.fmt.pix.width = static_cast<std::uint32_t>(width);
        format.fmt.pix.height = static_cast<std::uint32_t>(height);
        format.fmt.pix.pixelformat = V4L2_PIX_FMT_YUYV;
        format.fmt.pix.field = V4L2_FIELD_NONE;
        return format;
    }

    // For failed system calls only, as it adds the text of errno; other refusals call ErrorString
    // directly.
    void Fail(const std::string& what) const
    {
        ErrorString("Camera \"" + m_Name + "\": " + what + ": " + std::strerror(errno));
    }

    // The preset's size in YUYV, or the device's own size; what the device answers is checked:
    // it is outside input like any frame.
    bool SetFormat()
    {
        v4l2_format format = {};
        format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (m_Preset >= 0)
            format =
                RequestedFormat(kCameraPresets[m_Preset].width, kCameraPresets[m_Preset].height);
        else if (m_Files.Control(m_File, VIDIOC_G_FMT, &format) == 0)
            format = RequestedFormat(static_cast<int>(format.fmt.pix.width),
                                     static_cast<int>(format.fmt.pix.height));
        else
        {
            Fail("cannot read the capture format");
            return false;
        }
        // The driver writes what it really set back into `format`, and the checks below read that
        // answer rather than the request.
        if (m_Files.Control(m_File, VIDIOC_S_FMT, &format) != 0)
        {
            Fail("cannot set the capture format");
            return false;
        }
        const v4l2_pix_format& pixels = format.fmt.pix;
        if (pixels.pixelformat != V4L2_PIX_FMT_YUYV)
        {
            ErrorString("Camera \"" + m_Name + "\" delivers " + FourCC(pixels.pixelformat) +
                        " frames; only YUYV frames are supported");
            return false;
        }
        // YUYV takes two bytes a pixel, so a row 640 wide needs at least 1280. A bytesperline of 0
        // is taken as rows without padding.
        const std::size_t minimumRow = static_cast<std::size_t>(pixels.width) * 2;
        const std::size_t rowBytes = pixels.bytesperline != 0 ? pixels.bytesperline : minimumRow;
        // An odd width is refused because YUYV stores pixels in pairs.
        if (pixels.width == 0 || pixels.height == 0 || pixels.width > kMaxFrameSide ||
            pixels.height > kMaxFrameSide || pixels.width % 2 != 0 || rowBytes < minimumRow)
        {
            ErrorString("Camera \"" + m_Name + "\" delivers frames of " +
                        std::to_string(pixels.width) + " x " + std::to_string(pixels.height) +
                        " with rows of " + std::to_string(rowBytes) +
                        " bytes, which cannot be taken");
            return false;
        }
        m_Width = static_cast<int>(pixels.width);
        m_Height = static_cast<int>(pixels.height);
        m_RowBytes = rowBytes;
        // Sized once here for the whole run, so the worker converts each frame without allocating.
        // At 640 x 480 it is 1,228,800 bytes.
        m_Converted.assign(static_cast<std::size_t>(m_Width) * m_Height * 4, 0);

        // The rate is a wish: a camera that cannot change it keeps its own.
        v4l2_streamparm rate = {};
        rate.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        rate.parm.capture.timeperframe.numerator = 1;
        rate.parm.capture.timeperframe.denominator = static_cast<std::uint32_t>(m_FramesPerSecond);
        m_Files.Control(m_File, VIDIOC_S_PARM, &rate);
        return true;
    }

    bool MapBuffers()
    {
        v4l2_requestbuffers request = {};
        request.count = kBufferCount;
        request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        request.memory = V4L2_MEMORY_MMAP;
        if (m_Files.Control(m_File, VIDIOC_REQBUFS, &request) != 0 || request.count == 0)
        {
            Fail("cannot get capture buffers");
            return false;
        }
        // Set as soon as the driver has granted buffers, so that a failure further down still
        // gives them back.
        m_Requested = true;
        const std::size_t frameBytes = m_RowBytes * static_cast<std::size_t>(m_Height);
        // Buffers past the 32nd are neither mapped nor queued, so the driver has no cause to fill
        // them.
        for (std::uint32_t i = 0; i < std::min(request.count, 32u); ++i)
        {
            v4l2_buffer buffer = {};
            buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            buffer.memory = V4L2_MEMORY_MMAP;
            buffer.index = i;
            if (m_Files.Control(m_File, VIDIOC_QUERYBUF, &buffer) != 0)
            {
                Fail("cannot query a capture buffer");
                return false;
            }
            // Deliver reads `frameBytes` from a buffer, so each mapping must be at least that
            // long: 1280 x 480 makes 614,400 bytes.
            if (buffer.length < frameBytes)
            {
                ErrorString("Camera \"" + m_Name + "\" gives a buffer of " +
                            std::to_string(buffer.length) + " bytes for frames of " +
                            std::to_string(frameBytes));
                return false;
            }
            void* address = m_Files.Map(m_File, buffer.length, buffer.m.offset);
            if (address == nullptr)
            {
                Fail("cannot map a capture buffer");
                return false;
            }
            // Stored before queueing, so that ReleaseBuffers unmaps it if queueing fails. Its
            // place in the list equals the driver's index, which Deliver relies on.
            m_Buffers.push_back({address, buffer.length});
            if (m_Files.Control(m_File, VIDIOC_QBUF, &buffer) != 0)
            {
                Fail("cannot queue a capture buffer");
                return false;
            }
        }
        return true;
    }

    void ReleaseBuffers()
    {
        // Mappings go first, because the kernel may refuse to free buffers that are still mapped.
        for (const Buffer& buffer : m_Buffers)
            m_Files.Unmap(buffer.address, buffer.length);
        m_Buffers.clear();
        if (!m_Requested)
            return;
        // A request for zero buffers frees those granted before. A second call does nothing, as
        // the list is empty and the flag is cleared.
        v4l2_requestbuffers none = {};
        none.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        none.memory = V4L2_MEMORY_MMAP;
        m_Files.Control(m_File, VIDIOC_REQBUFS, &none);
        m_Requested = false;
    }

    // The worker's loop. It looks at the stop flag between frames and after each wait that ends
    // without one, and returns on a device error, leaving the cleanup to Stop.
    void Deliver()
    {
        const std::size_t frameBytes = m_RowBytes * static_cast<std::size_t>(m_Height);
        while (!m_Stopping)
        {
            if (!m_Files.WaitForFrame(m_File, kFrameWaitMilliseconds))
                continue;
            v4l2_buffer buffer = {};
            buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            buffer.memory = V4L2_MEMORY_MMAP;
            if (m_Files.Control(m_File, VIDIOC_DQBUF, &buffer) != 0)
            {
                // The file is non-blocking, so a buffer can be missing even after poll reported
                // one; that is no error.
                if (errno == EAGAIN)
                    continue;
                Fail("cannot take a frame");
                return;
            }
            // The index comes from the driver and is checked before it selects a mapping.
            if (buffer.index >= m_Buffers.size())
                continue;
            // A damaged or short frame is not shown, but its buffer is still queued again below.
            if ((buffer.flags & V4L2_BUF_FLAG_ERROR) == 0 && buffer.bytesused >= frameBytes)
            {
                ConvertYuyvToBgra(static_cast<const std::uint8_t*>(m_Buffers[buffer.index].address),
                                  m_RowBytes, m_Width, m_Height, m_Converted.data(),
                                  static_cast<std::size_t>(m_Width) * 4);
                // Runs on the worker thread. The next frame overwrites these pixels, so a sink
                // that needs them longer must copy them.
                m_Sink.CameraFrame(m_Converted.data(), m_Width, m_Height,
                                   static_cast<std::size_t>(m_Width) * 4);
            }
            // Comes after the conversion, because the driver may refill the buffer as soon as it
            // is queued.
            if (m_Files.Control(m_File, VIDIOC_QBUF, &buffer) != 0)
            {
                Fail("cannot queue a capture buffer");
                return;
            }
        }
    }

    VideoDeviceFiles& m_Files;
    const int m_File;
    const std::string m_Name;
    const int m_FramesPerSecond;
    CameraFrameSink& m_Sink;
    // -1 keeps the device's own size.
    int m_Preset = -1;
    int m_Width = 0;
    int m_Height = 0;
    std::size_t m_RowBytes = 0;
    std::vector<Buffer> m_Buffers;
    bool m_Requested = false;
    std::vector<std::uint8_t> m_Converted;
    std::thread m_Worker;
    std::atomic<bool> m_Stopping{false};
};
} // namespace

VideoDeviceFiles& GetSystemVideoDeviceFiles()
{
    static SystemVideoDeviceFiles files;
    return files;
}

V4l2CameraProvider::V4l2CameraProvider(VideoDeviceFiles& files)
    : m_Files(files)
{
}

std::vector<V4l2CameraProvider::Camera> V4l2CameraProvider::FindCameras()
{
    std::vector<Camera> cameras;
    for (const std::string& path : m_Files.List())
    {
        const int file = m_Files.Open(path);
        if (file < 0)
            continue;
        v4l2_capability capability = {};
        if (m_Files.Control(file, VIDIOC_QUERYCAP, &capability) == 0)
        {
            // `capabilities` covers the whole physical device, which may have several device
            // files; `device_caps`, where the driver gives it, describes this file alone.
            const std::uint32_t caps = (capability.capabilities & V4L2_CAP_DEVICE_CAPS) != 0
                                           ? capability.device_caps
                                           : capability.capabilities;
            if ((caps & V4L2_CAP_VIDEO_CAPTURE) != 0 && (caps & V4L2_CAP_STREAMING) != 0)
            {
                std::string name = FieldText(capability.card);
                // The path stands in for a name the driver left empty.
                cameras.push_back({path, {name.empty() ? path : name, false}});
            }
        }
        m_Files.Close(file);
    }
    return cameras;
}

std::vector<CameraDevice> V4l2CameraProvider::GetDevices()
{
    std::vector<CameraDevice> devices;
    for (const Camera& camera : FindCameras())
        devices.push_back(camera.device);
    return devices;
}

std::unique_ptr<CameraSession> V4l2CameraProvider::OpenSession(int index, int framesPerSecond,
                                                               CameraFrameSink& sink)
{
    // The devices are scanned anew, so an index from GetDevices names the same camera as long as
    // the set of usable devices has not changed.
    const std::vector<Camera> cameras = FindCameras();
    if (index < 0 || index >= static_cast<int>(cameras.size()))
        return nullptr;
    const Camera& camera = cameras[static_cast<std::size_t>(index)];
    const int file = m_Files.Open(camera.path);
    if (file < 0)
    {
        ErrorString("Camera \"" + camera.device.name + "\" (" + camera.path +
                    "): cannot open: " + std::strerror(errno));
        return nullptr;
    }
    // From here the session owns the file and closes it.
    return std::make_unique<V4l2Session>(m_Files, file, camera.device.name, framesPerSecond, sink);
}

void ConvertYuyvToBgra(const std::uint8_t* yuyv, std::size_t yuyvRowBytes, int width, int height,
                       std::uint8_t* bgra, std::size_t bgraRowBytes)
{
    for (int y = 0; y < height; ++y)
    {
        // Each row starts afresh from its stride, which skips any padding at the end of the row
        // before.
        const std::uint8_t* source = yuyv + yuyvRowBytes * static_cast<std::size_t>(y);
        std::uint8_t* destination = bgra + bgraRowBytes * static_cast<std::size_t>(y);
        for (int x = 0; x + 1 < width; x += 2, source += 4)
        {
            // Both pixels of a pair share U and V, which are stored around 128; their own Y values
            // are bytes 0 and 2.
            const int u = source[1] - 128;
            const int v = source[3] - 128;
            for (int half = 0; half < 2; ++half)
            {
                // Fixed point with 8 fraction bits; the added 128 rounds to nearest. Y 81, U 90, V
                // 240 gives c = 19370, u = -38, v = 112: blue is -110 >> 8 = -1, clamped to 0,
                // green 2 >> 8 = 0 and red 65306 >> 8 = 255. Strong colours leave the range 0 to
                // 255, hence the clamp.
                const int c = 298 * (source[half * 2] - 16);
                *destination++ = Clamp((c + 516 * u + 128) >> 8);
                *destination++ = Clamp((c - 100 * u - 208 * v + 128) >> 8);
                *destination++ = Clamp((c + 409 * v + 128) >> 8);
                *destination++ = 255;
            }
        }
    }
}
} // namespace platform
