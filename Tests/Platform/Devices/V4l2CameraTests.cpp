/*
 * Runs platform::V4l2CameraProvider and its sessions against video devices held in memory, so no
 * camera is needed. The fake answers the V4L2 requests in the order a session makes them:
 * capabilities, format, rate, buffers, mapping, queueing and streaming. A test puts in raw YUYV
 * frames, the session's worker takes them out of queued buffers and converts them, and a recording
 * sink keeps a few BGRA pixels to compare. The fake's counters and flags show whether the stream
 * was turned off and the buffers unmapped. The fake and the sink are shared between threads, so
 * both guard their data with a mutex or atomics, and both must outlive the session.
 */
#include "Platform/Devices/V4l2Camera.h"
#include "Tests/Platform/Devices/CameraCaptureTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <linux/videodev2.h>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// Video device files in memory that answer as a simple capture driver does: each node has its
// capabilities and the formats it takes, and frames the test puts in are handed out in queued
// buffers. Main thread and the session's worker both call it.
class FakeVideoDevices : public platform::VideoDeviceFiles
{
public:
    // What one device file claims to be. The defaults describe a working YUYV camera with two
    // sizes, so a test changes just the field it is about; `sizes` needs at least one entry,
    // because Format starts from the first.
    struct Node
    {
        std::string path;
        std::string card;
        std::uint32_t deviceCaps = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
        // The format the driver settles on whatever is asked; YUYV takes the asked size.
        std::uint32_t pixelFormat = V4L2_PIX_FMT_YUYV;
        std::vector<std::pair<int, int>> sizes = {{640, 480}, {1280, 720}};
        // Padding after the pixels of each row: with 16, a row of 1280 pixels takes 1280 * 2 + 16
        // = 2576 bytes.
        std::uint32_t extraRowBytes = 0;
        std::uint32_t bufferLength = 0; // 0: one frame
    };

    explicit FakeVideoDevices(std::vector<Node> nodes)
        : m_Nodes(std::move(nodes))
    {
    }

    // Takes no lock because m_Nodes does not change after construction. The order given by the
    // test is the order the provider sees.
    std::vector<std::string> List() override
    {
        std::vector<std::string> paths;
        for (const Node& node : m_Nodes)
            paths.push_back(node.path);
        return paths;
    }
    // Each call gives out a new number, so the same path opened twice is two open files. `opened`
    // counts the calls that succeeded and does not go down on Close.
    int Open(const std::string& path) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        for (size_t i = 0; i < m_Nodes.size(); ++i)
            if (m_Nodes[i].path == path)
            {
                m_Open[m_NextFile] = i;
                ++opened;
                return m_NextFile++;
            }
        errno = ENOENT;
        return -1;
    }
    void Close(int file) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Open.erase(file);
    }
    // The offset is the buffer's index, as VIDIOC_QUERYBUF hands it out, not a distance in bytes.
    // A closed file, an index past the buffers or a length beyond the buffer gets nullptr;
    // otherwise the caller writes and reads the fake's own memory.
    void* Map(int file, std::size_t length, off_t offset) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!m_Open.count(file) || offset < 0 || static_cast<size_t>(offset) >= m_Buffers.size() ||
            length > m_Buffers[offset].size())
            return nullptr;
        ++mapped;
        return m_Buffers[offset].data();
    }
    // Only counts: the memory stays with m_Buffers. `mapped` is back at 0 once each successful Map
    // has had its Unmap.
    void Unmap(void*, std::size_t) override { --mapped; }
    // A frame alone is not enough, there must also be a queued buffer to put it in. Being
    // unplugged ends the wait with true as well, so that the worker goes on to VIDIOC_DQBUF and
    // meets the error there. Setting `unplugged` notifies nobody, so a waiting worker notices it
    // at the latest when its time is up and the condition is tested once more.
    bool WaitForFrame(int, int milliseconds) override
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        return m_Wake.wait_for(lock, std::chrono::milliseconds(milliseconds),
                               [this]
                               { return unplugged || (!m_Frames.empty() && !m_Queued.empty()); });
    }

    // Stands in for ioctl: 0 on success, or -1 with errno set. The lock is held throughout, so
    // Format, called from here, must not take it again.
    int Control(int file, unsigned long request, void* argument) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!m_Open.count(file))
            return Refuse(EBADF);
        const Node& node = m_Nodes[m_Open[file]];
        switch (request)
        {
        case VIDIOC_QUERYCAP:
        {
            auto* capability = static_cast<v4l2_capability*>(argument);
            std::memset(capability, 0, sizeof(*capability));
            // The card field has 32 bytes. A shorter name is ended by the zeros set above, while a
            // name of 32 letters fills the field and has no ending zero.
            std::memcpy(capability->card, node.card.data(),
                        std::min(node.card.size(), sizeof(capability->card)));
            // V4L2_CAP_DEVICE_CAPS tells the caller that device_caps is filled in and describes
            // this very node.
            capability->capabilities = node.deviceCaps | V4L2_CAP_DEVICE_CAPS;
            capability->device_caps = node.deviceCaps;
            return 0;
        }
        case VIDIOC_G_FMT:
        case VIDIOC_TRY_FMT:
        case VIDIOC_S_FMT:
            return Format(node, *static_cast<v4l2_format*>(argument), request);
        case VIDIOC_S_PARM:
            // The rate arrives as the time per frame; for 1/30 of a second the denominator, 30, is
            // kept.
            rate = static_cast<v4l2_streamparm*>(argument)->parm.capture.timeperframe.denominator;
            return 0;
        case VIDIOC_REQBUFS:
        {
            // Hides the method's parameter of the same name within this case.
            auto* request = static_cast<v4l2_requestbuffers*>(argument);
            // Grants as many buffers as asked; a count of 0 frees them. Unless the node fixes a
            // length, a buffer holds one frame of the size stored by VIDIOC_S_FMT, so the format
            // has to be set first or the buffers are empty. Pointers from earlier Map calls are no
            // longer valid after this.
            m_Buffers.assign(request->count,
                             std::vector<std::uint8_t>(node.bufferLength != 0 ? node.bufferLength
                                                                              : m_FrameBytes));
            // The queued indices belonged to the old buffers.
            m_Queued.clear();
            return 0;
        }
        case VIDIOC_QUERYBUF:
        {
            auto* buffer = static_cast<v4l2_buffer*>(argument);
            if (buffer->index >= m_Buffers.size())
                return Refuse(EINVAL);
            buffer->length = static_cast<std::uint32_t>(m_Buffers[buffer->index].size());
            buffer->m.offset = buffer->index;
            return 0;
        }
        case VIDIOC_QBUF:
            m_Queued.push_back(static_cast<v4l2_buffer*>(argument)->index);
            // A frame may already be waiting for a buffer, so the queueing side has to wake the
            // worker just as PutFrame does.
            m_Wake.notify_all();
            return 0;
        case VIDIOC_DQBUF:
        {
            // Tested first, so frames still waiting are not handed out once the camera is gone.
            if (unplugged)
                return Refuse(ENODEV);
            if (m_Frames.empty() || m_Queued.empty())
                return Refuse(EAGAIN);
            auto* buffer = static_cast<v4l2_buffer*>(argument);
            // Buffers are filled in the order they were queued. One that is handed out leaves the
            // queue and gets no new frame until the session queues it again.
            buffer->index = m_Queued.front();
            m_Queued.pop_front();
            std::vector<std::uint8_t>& memory = m_Buffers[buffer->index];
            const std::vector<std::uint8_t>& frame = m_Frames.front();
            std::memcpy(memory.data(), frame.data(), std::min(frame.size(), memory.size()));
            // Tells the true length: a frame of 100 bytes reports 100, which is how the session
            // can recognise it as short. The rest of the buffer keeps its earlier contents.
            buffer->bytesused = static_cast<std::uint32_t>(std::min(frame.size(), memory.size()));
            buffer->flags = 0;
            m_Frames.pop_front();
            return 0;
        }
        case VIDIOC_STREAMON:
            // Changes just the flag that the tests look at; frames and queued buffers are left
            // alone.
            streaming = true;
            return 0;
        case VIDIOC_STREAMOFF:
            streaming = false;
            return 0;
        default:
            return Refuse(ENOTTY);
        }
    }

    // A frame of the format set; bytes beyond the buffer are cut.
    void PutFrame(std::vector<std::uint8_t> bytes)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Frames.push_back(std::move(bytes));
        m_Wake.notify_all();
    }

    std::atomic<int> opened{0};
    std::atomic<int> mapped{0};
    std::atomic<bool> streaming{false};
    // Taking a frame fails as when the camera is pulled out.
    std::atomic<bool> unplugged{false};
    std::atomic<std::uint32_t> rate{0};
    // The format last set with VIDIOC_S_FMT. Questions with G_FMT or TRY_FMT leave it as it is.
    v4l2_pix_format setFormat{};

private:
    static int Refuse(int error)
    {
        errno = error;
        return -1;
    }

    // Answers the three format requests alike: the caller's structure is overwritten with what the
    // node would really deliver, and the call succeeds even when that differs from what was asked.
    // The session therefore has to compare the answer with its wish. Called with m_Mutex held.
    int Format(const Node& node, v4l2_format& format, unsigned long request)
    {
        if (format.type != V4L2_BUF_TYPE_VIDEO_CAPTURE)
            return Refuse(EINVAL);
        v4l2_pix_format& pixels = format.fmt.pix;
        if (request == VIDIOC_G_FMT)
        {
            // A G_FMT caller asks for nothing, so the first size is filled in; the search below
            // then finds that same size again.
            pixels = {};
            pixels.width = static_cast<std::uint32_t>(node.sizes[0].first);
            pixels.height = static_cast<std::uint32_t>(node.sizes[0].second);
        }
        // The closest size the node has, by width.
        std::pair<int, int> size = node.sizes[0];
        // For 192 asked, 640 is 448 away and 1280 is 1088 away, so 640 x 480 wins. On a tie, as
        // with 960, the earlier size stays because the comparison is strict.
        for (const auto& candidate : node.sizes)
            if (std::abs(candidate.first - static_cast<int>(pixels.width)) <
                std::abs(size.first - static_cast<int>(pixels.width)))
                size = candidate;
        pixels.width = static_cast<std::uint32_t>(size.first);
        pixels.height = static_cast<std::uint32_t>(size.second);
        pixels.pixelformat = node.pixelFormat;
        // YUYV takes two bytes a pixel. For 1280 x 720 with 16 extra bytes a row has 2576 bytes
        // and a frame 1854720. The same sum is used for other pixel formats.
        pixels.bytesperline = pixels.width * 2 + node.extraRowBytes;
        pixels.sizeimage = pixels.bytesperline * pixels.height;
        // Trying a format must have no effect; setting one also decides how large the next buffers
        // are.
        if (request == VIDIOC_S_FMT)
        {
            setFormat = pixels;
            m_FrameBytes = pixels.sizeimage;
        }
        return 0;
    }

    std::vector<Node> m_Nodes;
    // From the file number given by Open to the node's index in m_Nodes.
    std::map<int, size_t> m_Open;
    int m_NextFile = 3;
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::vector<std::vector<std::uint8_t>> m_Buffers;
    // Indices of the buffers that are free to be filled, oldest first.
    std::deque<std::uint32_t> m_Queued;
    std::deque<std::vector<std::uint8_t>> m_Frames;
    std::size_t m_FrameBytes = 0;
};

// Keeps the first two and the last two pixels of the latest frame, enough to show a wrong start or
// a wrong row length without storing whole pictures. The session's worker calls CameraFrame, so a
// test locks `mutex` before it reads the fields; `frames` is atomic and can be polled without it.
class ConvertedFrameRecorder : public platform::CameraFrameSink
{
public:
    void CameraFrame(const std::uint8_t* bgra, int width, int height, std::size_t rowBytes) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        lastWidth = width;
        lastHeight = height;
        first.assign(bgra, bgra + 8);
        // Goes to the last row by rowBytes, then to its last two pixels, which come from one YUYV
        // pair. Needs a width of at least 2.
        last.assign(bgra + rowBytes * (height - 1) + (width - 2) * 4,
                    bgra + rowBytes * (height - 1) + width * 4);
        // Counted after the fields are stored, so a test that sees the new count and then takes
        // the lock finds this frame's pixels.
        ++frames;
    }
    // Polls up to 500 times with 5 ms between, about 2.5 seconds, and returns as soon as the count
    // is reached, so a missing frame fails the test instead of hanging it.
    bool WaitForFrames(int count)
    {
        for (int i = 0; i < 500 && frames < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return frames >= count;
    }

    std::mutex mutex;
    std::atomic<int> frames{0};
    int lastWidth = 0;
    int lastHeight = 0;
    std::vector<std::uint8_t> first;
    std::vector<std::uint8_t> last;
};

// A YUYV frame whose every pixel pair is (y0, u, y1, v), rows padded by `extra` bytes.
std::vector<std::uint8_t> YuyvFrame(int width, int height, std::uint32_t extra,
                                    std::vector<std::uint8_t> pair)
{
    std::vector<std::uint8_t> frame;
    for (int y = 0; y < height; ++y)
    {
        // One pair covers two pixels in four bytes: a width of 1280 gives 640 pairs, 2560 bytes,
        // before the padding.
        for (int x = 0; x < width; x += 2)
            frame.insert(frame.end(), pair.begin(), pair.end());
        frame.insert(frame.end(), extra, 0);
    }
    return frame;
}

FakeVideoDevices::Node CameraNode(const std::string& path, const std::string& card)
{
    FakeVideoDevices::Node node;
    node.path = path;
    node.card = card;
    return node;
}

TEST_F(CameraCaptureTest, V4l2ListsOnlyStreamingCaptureDevices)
{
    // Has the camera's name but delivers metadata, so it can be told apart by its capabilities
    // alone.
    FakeVideoDevices::Node metadata = CameraNode("/dev/video1", "Laptop Camera");
    metadata.deviceCaps = V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING;
    FakeVideoDevices::Node reader = CameraNode("/dev/video3", "Reader");
    // Captures video, but by read() and not by streaming buffers, so it must be left out too.
    reader.deviceCaps = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_READWRITE;
    FakeVideoDevices::Node longName = CameraNode("/dev/video4", std::string(32, 'n'));
    FakeVideoDevices files({CameraNode("/dev/video0", "Laptop Camera"), metadata, reader, longName,
                            CameraNode("/dev/video6", "")});
    platform::V4l2CameraProvider provider(files);
    const std::vector<platform::CameraDevice> devices = provider.GetDevices();
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[0].name, "Laptop Camera");
    EXPECT_EQ(devices[1].name, std::string(32, 'n')) << "a card name without its zero";
    EXPECT_EQ(devices[2].name, "/dev/video6") << "a camera without a name is named by its file";
    EXPECT_FALSE(devices[0].frontFacing);

    ConvertedFrameRecorder sink;
    // Indices count the cameras listed, not the device files: there are five files, yet 3 is
    // already one past the last camera.
    EXPECT_EQ(provider.OpenSession(3, 30, sink), nullptr);
    EXPECT_EQ(provider.OpenSession(-1, 30, sink), nullptr);

    FakeVideoDevices none({});
    platform::V4l2CameraProvider absent(none);
    EXPECT_TRUE(absent.GetDevices().empty()) << "no device files: no cameras";
    EXPECT_EQ(absent.OpenSession(0, 30, sink), nullptr);
}

TEST_F(CameraCaptureTest, V4l2FramesAreConvertedToBgraAtThePresetsSize)
{
    FakeVideoDevices::Node node = CameraNode("/dev/video0", "Cam");
    node.extraRowBytes = 16;
    FakeVideoDevices files({node});
    platform::V4l2CameraProvider provider(files);
    ConvertedFrameRecorder sink;
    std::unique_ptr<platform::CameraSession> session = provider.OpenSession(0, 0, sink);
    ASSERT_NE(session, nullptr);
    // The fake never refuses a size but answers with its nearest, so the session must compare:
    // asked for 192 wide, the node offers 640 x 480, which is not the preset.
    EXPECT_FALSE(session->CanUsePreset(0)) << "192 x 144 is not a size of the camera";
    EXPECT_TRUE(session->CanUsePreset(2));
    EXPECT_TRUE(session->CanUsePreset(3));
    EXPECT_FALSE(session->CanUsePreset(4));
    session->SetPreset(3);
    session->Start();
    // Checked without waiting, so the stream has to be on by the time Start returns.
    ASSERT_TRUE(files.streaming);
    EXPECT_EQ(files.setFormat.width, 1280u);
    EXPECT_EQ(files.setFormat.pixelformat, static_cast<std::uint32_t>(V4L2_PIX_FMT_YUYV));
    EXPECT_EQ(files.rate, 30u) << "no rate asks for 30";

    // White and black, then studio-range red (Y 81, U 90, V 240).
    files.PutFrame(YuyvFrame(1280, 720, 16, {235, 128, 16, 128}));
    ASSERT_TRUE(sink.WaitForFrames(1));
    {
        std::lock_guard<std::mutex> lock(sink.mutex);
        EXPECT_EQ(sink.lastWidth, 1280);
        EXPECT_EQ(sink.lastHeight, 720);
        EXPECT_EQ(sink.first, (std::vector<std::uint8_t>{255, 255, 255, 255, 0, 0, 0, 255}));
        EXPECT_EQ(sink.last, sink.first) << "the padding of each row skipped";
    }
    // With the usual studio-range formulas red is 1.164 * (81 - 16) + 1.596 * (240 - 128), about
    // 254, while green and blue come out near 0 or just below and must be clamped, not wrapped to
    // 255.
    files.PutFrame(YuyvFrame(1280, 720, 16, {81, 90, 81, 240}));
    ASSERT_TRUE(sink.WaitForFrames(2));
    {
        std::lock_guard<std::mutex> lock(sink.mutex);
        ASSERT_EQ(sink.first.size(), 8u);
        EXPECT_NEAR(sink.first[0], 0, 2) << "blue";
        EXPECT_NEAR(sink.first[1], 0, 2) << "green";
        EXPECT_NEAR(sink.first[2], 255, 2) << "red";
    }

    // A frame shorter than the format is not delivered.
    files.PutFrame(std::vector<std::uint8_t>(100, 0));
    files.PutFrame(YuyvFrame(1280, 720, 16, {16, 128, 16, 128}));
    ASSERT_TRUE(sink.WaitForFrames(3));
    // Had the short frame been delivered, it would have been the third and the whole one the
    // fourth; the pause gives such a fourth time to show.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(sink.frames, 3);

    session->Stop();
    EXPECT_FALSE(files.streaming);
    EXPECT_EQ(files.mapped, 0) << "buffers unmapped";
    session->Start();
    EXPECT_TRUE(files.streaming) << "a stopped session starts again";
    // Destroying a running session has to stop the stream, without a call to Stop.
    session.reset();
    EXPECT_FALSE(files.streaming);
}

TEST_F(CameraCaptureTest, V4l2RefusesFormatsItCannotTake)
{
    // Each case spoils one property of the node. `error` is a part of the line expected in the
    // log, so a case may give just the beginning that matters.
    const struct
    {
        std::uint32_t pixelFormat;
        std::vector<std::pair<int, int>> sizes;
        std::uint32_t bufferLength;
        const char* error;
    } cases[] = {
        {V4L2_PIX_FMT_MJPEG,
         {{640, 480}},
         0,
         "Camera \"Cam\" delivers MJPG frames; only YUYV frames are supported"},
        {V4L2_PIX_FMT_YUYV,
         {{641, 480}},
         0,
         "Camera \"Cam\" delivers frames of 641 x 480 with rows of 1282 bytes, which cannot be "
         "taken"},
        {V4L2_PIX_FMT_YUYV, {{9000, 2}}, 0, "delivers frames of 9000 x 2"},
        {V4L2_PIX_FMT_YUYV,
         {{640, 480}},
         1000,
         "Camera \"Cam\" gives a buffer of 1000 bytes for frames of 614400"},
    };
    // A YUYV pair shares its colour between two pixels, so the odd width 641 would end in half a
    // pair. In the last case 640 * 480 * 2 = 614400 bytes cannot fit a buffer of 1000.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.error);
        FakeVideoDevices::Node node = CameraNode("/dev/video0", "Cam");
        node.pixelFormat = c.pixelFormat;
        node.sizes = c.sizes;
        node.bufferLength = c.bufferLength;
        FakeVideoDevices files({node});
        platform::V4l2CameraProvider provider(files);
        ConvertedFrameRecorder sink;
        // Opening succeeds even for these nodes; the refusal comes from Start, as a log line,
        // since the session already exists.
        std::unique_ptr<platform::CameraSession> session = provider.OpenSession(0, 15, sink);
        ASSERT_NE(session, nullptr);
        // Made before Start so that it catches the line Start logs.
        LogCapture log;
        session->Start();
        EXPECT_TRUE(log.Contains(c.error)) << log.Console();
        EXPECT_FALSE(files.streaming);
        EXPECT_EQ(files.mapped, 0);
        // A whole frame is offered and time is given to take it, which shows that no worker is
        // still running after the refusal.
        files.PutFrame(std::vector<std::uint8_t>(640 * 480 * 2, 0));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(sink.frames, 0);
        // Stop must also cope with a session whose Start did not succeed.
        session->Stop();
    }
}
TEST_F(CameraCaptureTest, V4l2AnUnpluggedCameraEndsItsFramesWithOneLine)
{
    FakeVideoDevices files({CameraNode("/dev/video0", "Cam")});
    platform::V4l2CameraProvider provider(files);
    ConvertedFrameRecorder sink;
    std::unique_ptr<platform::CameraSession> session = provider.OpenSession(0, 30, sink);
    ASSERT_NE(session, nullptr);
    session->Start();
    files.PutFrame(YuyvFrame(640, 480, 0, {16, 128, 16, 128}));
    // One frame has to come through first, so that the later failure is that of a camera that was
    // working.
    ASSERT_TRUE(sink.WaitForFrames(1));
    LogCapture log;
    files.unplugged = true;
    // Waits at most about half a second. The worker learns of the unplugging from VIDIOC_DQBUF,
    // which fails with ENODEV; its system text is the "No such device" expected below.
    for (int i = 0; i < 100 && !log.Contains("cannot take a frame"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(log.Contains("Camera \"Cam\": cannot take a frame: No such device"))
        << log.Console();
    // After the failure, stopping still has to turn the stream off and give the buffers back.
    session->Stop();
    EXPECT_FALSE(files.streaming);
    EXPECT_EQ(files.mapped, 0);
    EXPECT_EQ(sink.frames, 1);
}
} // namespace
