/*
 * Runs camera textures against a fake camera provider, from picking a device to reading pixels
 * back. Play opens a session on the provider, the tests feed frames into it, and
 * UpdateVideoTextures takes the waiting frame over on the main thread. A frame whose size differs
 * from the buffer's only remakes the buffer, so a test that needs pixels feeds the same size
 * twice. Frames arrive top row first, while the texture's pixel reads count rows from the bottom.
 */
#include "Runtime/Graphics/Image.h"
#include "Runtime/Video/WebCamTexture.h"
#include "Tests/Runtime/Graphics/TextureAssetTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/CameraProviderForTests.h"
#include "Tests/Support/Runtime/GLCallCounter.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// B, G, R, A in memory.
constexpr std::uint32_t Bgra(std::uint8_t b, std::uint8_t g, std::uint8_t r, std::uint8_t a = 255)
{
    // Each byte is widened before its shift, so that alpha never lands in the sign bit of an int.
    // Bgra(1, 2, 3) is 0xFF030201, which little-endian memory holds as 1, 2, 3, 255.
    return static_cast<std::uint32_t>(b) | static_cast<std::uint32_t>(g) << 8 |
           static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(a) << 24;
}

bool ColorNear(const ColorRGBAf& color, float r, float g, float b, float a)
{
    // One step of an 8-bit channel, enough for the rounding between bytes and floats.
    const float tolerance = 1.0F / 255.0F;
    return std::abs(color.r - r) <= tolerance && std::abs(color.g - g) <= tolerance &&
           std::abs(color.b - b) <= tolerance && std::abs(color.a - a) <= tolerance;
}

class WebCamTextureTest : public TextureAssetTest
{
protected:
    // The settings are in place before the caller's Play, which is when the session is made from
    // them. The defaults ask for no particular device, width or rate.
    WebCamTexture& MakeCamera(const std::string& device = "", int width = 0, float fps = 0.0F)
    {
        WebCamTexture& camera = Track(CreateObjectFromCode<WebCamTexture>());
        camera.SetDevice(device);
        camera.SetRequestedWidth(width);
        camera.SetRequestedFPS(fps);
        return camera;
    }

    // A playing camera with one frame of the colour through, so that its buffer is made.
    WebCamTexture& PlayingWithBuffer(int width, int height)
    {
        WebCamTexture& camera = MakeCamera();
        camera.Play();
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. The black frame's pixels are not kept: it only gives the buffer its
        // size.
        EXPECT_TRUE(provider.FeedColor(width, height, Bgra(0, 0, 0)));
        BaseVideoTexture::UpdateVideoTextures();
        return camera;
    }

    // Each test gets a new provider with two cameras: index 0 faces back, index 1 is the front
    // one.
    CameraProviderForTests provider{{{"Back", false}, {"Front", true}}};
};

TEST_F(WebCamTextureTest, CameraNamesAreMadeUniqueAndKeepTheirFrontFlag)
{
    const struct
    {
        std::vector<platform::CameraDevice> cameras;
        std::vector<std::string> names;
        std::vector<int> flags;
    } cases[] = {
        {{{"Back", false}, {"Front", true}}, {"Back", "Front"}, {0, 1}},
        {{{"Cam", false}, {"Cam", true}, {"Cam", false}}, {"Cam", "Cam 1", "Cam 1 2"}, {0, 1, 0}},
        {{}, {}, {}},
    };
    for (const auto& c : cases)
    {
        CameraProviderForTests cameras(c.cameras);
        // Starts with one leftover record, so the case without cameras proves that the list is
        // replaced and not appended to.
        std::vector<WebCamDeviceRecord> devices(1);
        WebCamTexture::GetDeviceNames(devices);
        std::vector<std::string> names;
        std::vector<int> flags;
        for (const WebCamDeviceRecord& device : devices)
        {
            names.push_back(device.name);
            flags.push_back(device.flags);
        }
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(flags, c.flags);
    }
    CameraProviderForTests twins({{"Cam", false}, {"Cam", false}});
    // The lookup uses the unique names, so the second of two identical cameras can be reached. An
    // empty name means the first camera.
    EXPECT_EQ(WebCamTexture::GetDeviceIdFromDeviceList("Cam 1"), 1);
    EXPECT_EQ(WebCamTexture::GetDeviceIdFromDeviceList(""), 0);
}

TEST_F(WebCamTextureTest, TheRequestedWidthPicksTheClosestPresetTheCameraTakes)
{
    const struct
    {
        int width;
        unsigned usable;
        int preset;
    } cases[] = {
        {0, 0xF, 0},   {500, 0xF, 1}, {1000, 0xF, 3}, {336, 0xF, 0}, {560, 0xF, 1},
        {640, 0xF, 2}, {640, 0xB, 1}, {5000, 0xF, 3}, {-50, 0xF, 0}, {640, 0x0, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " with presets " << c.usable);
        provider.SetUsablePresets(c.usable);
        WebCamTexture& camera = MakeCamera("Front", c.width, 29.7F);
        camera.Play();
        ASSERT_TRUE(camera.IsCaptureCreated());
        // Sessions pile up in the provider from case to case, so the newest one belongs to this
        // camera.
        const CameraProviderForTests::SessionRecord& session = *provider.GetSessions().back();
        EXPECT_EQ(session.preset, c.preset);
        EXPECT_EQ(session.index, 1);
        EXPECT_EQ(session.framesPerSecond, 29) << "the rate truncated";
        EXPECT_TRUE(session.running);
        camera.Stop();
    }
}

TEST_F(WebCamTextureTest, PlayPauseAndStopDriveTheSession)
{
    WebCamTexture& camera = MakeCamera();
    EXPECT_EQ(camera.GetDevice(), "Back") << "the first camera stands in for no name";
    camera.Play();
    ASSERT_EQ(provider.GetSessions().size(), 1u);
    // Refers to the record behind the stored pointer, not to the vector's element, and is read
    // again after Stop has closed the session.
    const CameraProviderForTests::SessionRecord& first = *provider.GetSessions()[0];
    EXPECT_TRUE(camera.IsPlaying());
    EXPECT_TRUE(first.running);

    camera.Pause();
    EXPECT_FALSE(camera.IsPlaying());
    EXPECT_TRUE(camera.IsCaptureCreated());
    EXPECT_FALSE(first.running);
    EXPECT_TRUE(first.open);
    camera.Play();
    // Pausing keeps the session open, so the second Play raises the start count of the same record
    // instead of adding a session.
    EXPECT_EQ(first.starts, 2) << "the paused session starts again";
    EXPECT_EQ(provider.GetSessions().size(), 1u);

    // A new name counts only once the capture has been made anew.
    camera.SetDevice("Front");
    // The camera needs a buffer first, or its absence after Stop would prove nothing. The frame
    // still comes through the session opened before the name changed.
    ASSERT_TRUE(provider.FeedColor(8, 4, Bgra(1, 2, 3)));
    BaseVideoTexture::UpdateVideoTextures();
    ASSERT_NE(camera.GetImageBuffer(), nullptr);
    camera.Stop();
    EXPECT_FALSE(camera.IsPlaying());
    EXPECT_FALSE(camera.IsCaptureCreated());
    EXPECT_FALSE(first.open);
    EXPECT_EQ(camera.GetImageBuffer(), nullptr) << "video memory released";
    camera.Play();
    ASSERT_EQ(provider.GetSessions().size(), 2u);
    // Index 1 is the front camera: the name set earlier takes effect with the session that this
    // Play opens.
    EXPECT_EQ(provider.GetSessions()[1]->index, 1);
    EXPECT_EQ(camera.GetDevice(), "Front");

    // Loading a level pauses every video texture.
    BaseVideoTexture::PauseVideoTextures();
    EXPECT_FALSE(provider.GetSessions()[1]->running);
}

TEST_F(WebCamTextureTest, WithoutACameraPlayLogsAndLeavesNoCapture)
{
    const struct
    {
        std::vector<platform::CameraDevice> cameras;
        const char* device;
        bool openingFails;
        const char* error;
        const char* deviceName;
    } cases[] = {
        {{},
         "",
         false,
         "No available webcams are found. Either there is no webcam connected, or they are all in "
         "use by other applications (like Skype).",
         "no camera available."},
        {{{"Back", false}}, "Side", false, "Cannot find webcam device Side.", "Side"},
        {{{"Back", false}}, "", true, "Cannot open webcam device Back.", "Back"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.error);
        // Stands in for the fixture's provider during this case, so it has to exist before the
        // camera is made and played.
        CameraProviderForTests cameras(c.cameras);
        cameras.SetOpeningFails(c.openingFails);
        WebCamTexture& camera = MakeCamera(c.device);
        LogCapture log;
        camera.Play();
        EXPECT_TRUE(log.Contains(c.error)) << log.Console();
        // The playing state follows the call to Play and not its success, so callers have to ask
        // IsCaptureCreated to learn whether there is a camera.
        EXPECT_TRUE(camera.IsPlaying()) << "playing, without frames";
        EXPECT_FALSE(camera.IsCaptureCreated());
        EXPECT_EQ(camera.GetDevice(), c.deviceName);
        BaseVideoTexture::UpdateVideoTextures();
        EXPECT_FALSE(camera.DidUpdateThisFrame());

        // Cleared before each read, so that every message found comes from that read and not from
        // the failed Play.
        log.Clear();
        EXPECT_TRUE(ColorNear(camera.GetPixel(1, 1), 0, 0, 0, 0));
        EXPECT_TRUE(log.Contains("Cannot get pixels when webcam is not running"));
        log.Clear();
        ColorRGBAf block[4];
        // The empty block is accepted before the check for a running camera, hence no message,
        // while the same call with a width of 2 fails and logs.
        EXPECT_TRUE(camera.GetPixels(0, 0, 0, 2, block)) << "an empty block reads nothing";
        EXPECT_TRUE(log.Messages().empty());
        EXPECT_FALSE(camera.GetPixels(0, 0, 2, 2, block));
        EXPECT_TRUE(log.Contains("Cannot get pixels when webcam is not running"));
        camera.Stop();
    }
}

TEST_F(WebCamTextureTest, TheFirstFrameSizesTheBufferAndLaterFramesAreUploaded)
{
    WebCamTexture& camera = MakeCamera();
    camera.Play();
    BaseVideoTexture::UpdateVideoTextures();
    EXPECT_FALSE(camera.DidUpdateThisFrame()) << "no frame yet";
    EXPECT_TRUE(ColorNear(camera.GetPixel(0, 0), 0, 0, 0, 0)) << "no buffer yet: zeros";

    // The top half red, the bottom half blue, as a camera delivers it: top row first.
    const int width = 192, height = 144;
    std::vector<std::uint32_t> frame(width * height, Bgra(255, 0, 0));
    // Overwrites the first 13824 of 27648 pixels, which are the upper 72 of the 144 rows.
    std::fill_n(frame.begin(), width * height / 2, Bgra(0, 0, 255));
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(frame.data());
    ASSERT_TRUE(provider.FeedFrame(bytes, width, height, width * 4));
    EXPECT_EQ(camera.GetImageBuffer(), nullptr) << "made on the main thread only";
    {
        GLCallCounter calls;
        BaseVideoTexture::UpdateVideoTextures();
        EXPECT_EQ(calls.Count("glTexImage2D"), 1);
        // Making the texture is followed by one upload, although the frame's own pixels are not in
        // the buffer yet.
        EXPECT_EQ(calls.Count("glTexSubImage2D"), 1);
    }
    EXPECT_TRUE(camera.DidUpdateThisFrame());
    EXPECT_EQ(camera.GetDataWidth(), width);
    EXPECT_EQ(camera.GetDataHeight(), height);
    EXPECT_EQ(camera.GetTextureWidth(), 256);
    EXPECT_FALSE(ColorNear(camera.GetPixel(0, 0), 0, 0, 1, 1)) << "the first frame only sizes";

    {
        GLCallCounter calls;
        BaseVideoTexture::UpdateVideoTextures();
        // Without a new frame nothing is sent to the device, so an idle camera costs no upload.
        EXPECT_EQ(calls.Count("glTexSubImage2D"), 0);
        EXPECT_FALSE(camera.DidUpdateThisFrame()) << "no new frame";
    }

    ASSERT_TRUE(provider.FeedFrame(bytes, width, height, width * 4));
    {
        GLCallCounter calls;
        BaseVideoTexture::UpdateVideoTextures();
        // The size is unchanged, so the existing texture is refilled and not allocated again.
        EXPECT_EQ(calls.Count("glTexImage2D"), 0);
        EXPECT_EQ(calls.Count("glTexSubImage2D"), 1);
    }
    EXPECT_TRUE(camera.DidUpdateThisFrame());
    EXPECT_TRUE(ColorNear(camera.GetPixel(5, 0), 0, 0, 1, 1)) << "the bottom row is blue";
    EXPECT_TRUE(ColorNear(camera.GetPixel(5, height - 1), 1, 0, 0, 1)) << "the top row is red";
    // Column -1 wraps to 191 and row 144 to 0, which is a blue pixel.
    EXPECT_TRUE(ColorNear(camera.GetPixel(-1, height), 0, 0, 1, 1))
        << "repeating wraps to the bottom";

    // On the device: the frame fills the lower left 192 x 144 of the 256 x 256 texture.
    EXPECT_TRUE(
        PixelNear(DrawAndRead(camera.GetTextureID(), 10, 5), ColorRGBA32(0, 0, 255, 255), 2));
    // On a 64 x 64 surface each pixel covers 4 texels. Row 5 falls near texel row 20, in the blue
    // lower 72 rows, and row 30 near texel row 120, in the red ones.
    EXPECT_TRUE(
        PixelNear(DrawAndRead(camera.GetTextureID(), 10, 30), ColorRGBA32(255, 0, 0, 255), 2));
}

TEST_F(WebCamTextureTest, AFrameOfAnotherSizeRemakesTheBufferBeforeItIsCopied)
{
    WebCamTexture& camera = PlayingWithBuffer(8, 4);
    ASSERT_EQ(camera.GetDataWidth(), 8);

    ASSERT_TRUE(provider.FeedColor(16, 12, Bgra(0, 255, 0)));
    BaseVideoTexture::UpdateVideoTextures();
    EXPECT_EQ(camera.GetDataWidth(), 16);
    EXPECT_EQ(camera.GetDataHeight(), 12);
    // Copying 16 x 12 pixels into a buffer made for 8 x 4 would write past its end, so the frame
    // that brings a new size is given up and the next one is shown.
    EXPECT_FALSE(ColorNear(camera.GetPixel(15, 11), 0, 1, 0, 1))
        << "the larger frame was not copied into the smaller buffer";

    ASSERT_TRUE(provider.FeedColor(16, 12, Bgra(0, 255, 0)));
    BaseVideoTexture::UpdateVideoTextures();
    EXPECT_TRUE(ColorNear(camera.GetPixel(15, 11), 0, 1, 0, 1));

    ASSERT_TRUE(provider.FeedColor(4, 2, Bgra(255, 255, 255)));
    BaseVideoTexture::UpdateVideoTextures();
    EXPECT_EQ(camera.GetDataWidth(), 4) << "a smaller frame too";
}

TEST_F(WebCamTextureTest, BadFramesAreDroppedWithOneWarning)
{
    WebCamTexture& camera = PlayingWithBuffer(8, 4);
    // A second frame of the same size gives the buffer real content, which the dropped frames must
    // leave as it is.
    ASSERT_TRUE(provider.FeedColor(8, 4, Bgra(0, 0, 200)));
    BaseVideoTexture::UpdateVideoTextures();
    const ColorRGBAf before = camera.GetPixel(0, 0);

    const std::vector<std::uint32_t> frame(40 * 4, Bgra(255, 255, 255));
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(frame.data());
    const struct
    {
        const std::uint8_t* bgra;
        int width, height;
        std::size_t rowBytes;
    } frames[] = {
        {nullptr, 8, 4, 32}, {bytes, 8, 4, 31},  {bytes, 8, 4, 34},
        {bytes, 0, 4, 32},   {bytes, 8, -4, 32}, {bytes, 9000, 1, 36000},
    };
    LogCapture log;
    for (const auto& bad : frames)
    {
        // True means that the frame was delivered, not that the texture accepted it.
        ASSERT_TRUE(provider.FeedFrame(bad.bgra, bad.width, bad.height, bad.rowBytes));
        BaseVideoTexture::UpdateVideoTextures();
        EXPECT_FALSE(camera.DidUpdateThisFrame());
    }
    // Six bad frames give one message, and it describes the first of them, so a camera that keeps
    // failing does not flood the log.
    EXPECT_EQ(log.Messages().size(), 1u) << log.Console();
    EXPECT_TRUE(log.Contains("Dropped a camera frame of 8 x 4 with rows of 32 bytes and no pixels"))
        << log.Console();
    EXPECT_EQ(camera.GetDataWidth(), 8);
    const ColorRGBAf after = camera.GetPixel(0, 0);
    EXPECT_TRUE(ColorNear(after, before.r, before.g, before.b, before.a));

    // Rows wider than the frame are fine.
    ASSERT_TRUE(provider.FeedFrame(bytes, 8, 4, 40 * 4 / 4));
    BaseVideoTexture::UpdateVideoTextures();
    EXPECT_TRUE(ColorNear(camera.GetPixel(0, 0), 1, 1, 1, 1));
}

TEST_F(WebCamTextureTest, PixelReadsCoverTheFrameAndCheckTheirSpace)
{
    WebCamTexture& camera = PlayingWithBuffer(4, 2);
    const std::uint32_t frame[8] = {Bgra(0, 0, 10), Bgra(0, 0, 20), Bgra(0, 0, 30), Bgra(0, 0, 40),
                                    Bgra(0, 0, 50), Bgra(0, 0, 60), Bgra(0, 0, 70), Bgra(0, 0, 80)};
    ASSERT_TRUE(provider.FeedFrame(reinterpret_cast<const std::uint8_t*>(frame), 4, 2, 16));
    BaseVideoTexture::UpdateVideoTextures();

    // The bottom row is the frame's second row.
    ColorRGBAf block[8];
    ASSERT_TRUE(camera.GetPixels(1, 0, 3, 2, block));
    // Columns 1 to 3 of the bottom row come first, then those of the top row. The first column, 50
    // and 10, lies outside the block.
    const int reds[6] = {60, 70, 80, 20, 30, 40};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(block[i].r * 255.0F, reds[i], 0.5F) << i;

    LogCapture log;
    // 2 + 3 = 5 exceeds the width of 4. Blocks are refused at the edges, unlike single pixels,
    // which wrap.
    EXPECT_FALSE(camera.GetPixels(2, 0, 3, 1, block)) << "past the right edge";
    EXPECT_FALSE(camera.GetPixels(0, -1, 1, 1, block));
    EXPECT_EQ(log.Messages().size(), 2u) << log.Console();

    std::uint8_t rgba[4 * 2 * 4] = {};
    log.Clear();
    // The frame needs 4 x 2 x 4 = 32 bytes, so one byte less is refused.
    EXPECT_FALSE(camera.GetPixels(kTextureFormatRGBA32, rgba, sizeof(rgba) - 1));
    EXPECT_TRUE(log.Contains("Buffer is too small to get image data"));
    ASSERT_TRUE(camera.GetPixels(kTextureFormatRGBA32, rgba, sizeof(rgba)));
    EXPECT_EQ(rgba[0], 50) << "red of the bottom left pixel";
    EXPECT_EQ(rgba[3], 255);
    // Pixel 7 is the last of the second output row, and the output is bottom row first. Reds of 50
    // and 40 at these offsets also show that BGRA was reordered to RGBA.
    EXPECT_EQ(rgba[4 * 7], 40) << "red of the top right pixel";

    Image whole(4, 2, kTextureFormatRGBA32);
    ASSERT_TRUE(camera.ExtractImage(&whole, 0));
    // The image has the same row order, so its row 1 is the camera's top row.
    EXPECT_EQ(whole.GetRowPtr(1)[0], 10);
}
} // namespace
