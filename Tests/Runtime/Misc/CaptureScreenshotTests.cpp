/*
 * Paints a small headless frame in known colours, queues a screenshot by file name and super size,
 * presents the frame, and decodes the PNG found in the persistent data folder. Open has to come
 * before Present, because Present uses the context and surface that Open sets up. The capture
 * itself runs in the callback handed to the present step, and each test reads the file or the log
 * only after the capture has been finished. The two SuperSizeSamples tests need no surface: they
 * check the matrix offset and the pixel interleaving directly on small values.
 */
#include "Platform/Shell/GLSurface.h"
#include "Platform/Shell/HeadlessWindow.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Misc/CaptureScreenshot.h"
#include "Tests/Runtime/Misc/PersistentDataFolder.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/DecodedPNG.h"

#include <GLES/glext.h>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using namespace shell;

// Three bytes each, because the files are expected to be RGB without alpha and whole pixels are
// compared.
const std::vector<uint8_t> kRed = {255, 0, 0};
const std::vector<uint8_t> kBlue = {0, 0, 255};
const std::vector<uint8_t> kGreen = {0, 255, 0};

// A headless surface as the player has it without a display, whose present step captures the
// queued screenshot the way the app shell's does.
class CaptureScreenshotTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        FinishAllCaptureScreenshot();
        // Open can stop before it has a context, and TearDown still runs then. The buffers need a
        // live context to be destroyed, so the context is reset last.
        if (context)
            DestroySurfaceBuffers(*context, &surface);
        context.reset();
    }

    // Opens a surface of the size and paints it: red below, blue in the top row, green in the
    // top-left pixel.
    void Open(int width, int height)
    {
        window.reset(new HeadlessWindow(static_cast<float>(width), static_cast<float>(height)));
        context = window->CreateContext();
        ASSERT_NE(context, nullptr) << "no surfaceless EGL context on this machine";
        capabilities = QueryGLSurfaceCapabilities(*context);
        InitializeSurface(&surface, &window->GetView().GetLayer(), true, kGLDepthFormat16, 0,
                          capabilities);
        ASSERT_TRUE(CreateSurfaceBuffers(*context, &surface));
        // The fills below go to whichever framebuffer is bound, and the capture reads from the
        // bound one too.
        glBindFramebufferOES(GL_FRAMEBUFFER_OES, surface.renderFramebuffer);
        glViewport(0, 0, width, height);
        // The three fills overlap, so their order matters: red covers everything, then blue
        // replaces one row, then green replaces one pixel of that row.
        Fill(0, 0, width, height, 1.0f, 0.0f, 0.0f);
        // GL counts rows from the bottom, so height - 1 is the top row; for a height of 6 that is
        // y = 5, which the PNG stores as row 0.
        Fill(0, height - 1, width, 1, 0.0f, 0.0f, 1.0f);
        Fill(0, height - 1, 1, 1, 0.0f, 1.0f, 0.0f);
    }

    static void Fill(int x, int y, int width, int height, float r, float g, float b)
    {
        // glClear ignores the viewport but obeys the scissor box, which is what limits the fill to
        // the rectangle. The test is switched off again so that later clears are not clipped.
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, width, height);
        glClearColor(r, g, b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }

    void Present()
    {
        PresentSurface(
            *context, &surface, capabilities,
            []
            {
                if (IsScreenshotQueued())
                    UpdateCaptureScreenshot();
            },
            GLSurfaceRequest{true, 0});
        // Finishing here lets a test look at the file or the log as soon as Present returns.
        FinishAllCaptureScreenshot();
    }

    static std::string PathOf(const std::string& name)
    {
        return GetPersistentDataFolderForTests() + "/" + name;
    }

    static bool Exists(const std::string& name)
    {
        struct stat status;
        return stat(PathOf(name).c_str(), &status) == 0;
    }

    static DecodedPNG Decode(const std::string& name)
    {
        DecodedPNG png;
        EXPECT_TRUE(DecodePNGFile(PathOf(name), &png)) << name;
        return png;
    }

    // Declared before the context it creates, so that it is destroyed after it.
    std::unique_ptr<HeadlessWindow> window;
    std::unique_ptr<GLContext> context;
    GLSurfaceCapabilities capabilities;
    GLSurface surface;
};

TEST_F(CaptureScreenshotTest, SuperSizeZeroOrOneWritesTheFrameAsRGB)
{
    Open(8, 6);
    struct Case
    {
        const char* name;
        int superSize;
    };
    // Zero, one and a negative super size must all give the frame at its own size.
    const Case cases[] = {{"zero.png", 0}, {"one.png", 1}, {"negative.png", -3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        QueueScreenshot(c.name, c.superSize);
        EXPECT_TRUE(IsScreenshotQueued());
        Present();
        EXPECT_FALSE(IsScreenshotQueued());
        const DecodedPNG png = Decode(c.name);
        EXPECT_EQ(png.width, 8);
        EXPECT_EQ(png.height, 6);
        EXPECT_EQ(png.colorType, PNG_COLOR_TYPE_RGB);
        EXPECT_EQ(png.channels, 3);
        // PNG rows start at the top. An image written without flipping GL's rows would have red
        // here and green at (0, 5).
        EXPECT_EQ(png.Pixel(0, 0), kGreen);
        EXPECT_EQ(png.Pixel(7, 0), kBlue);
        EXPECT_EQ(png.Pixel(0, 1), kRed);
        EXPECT_EQ(png.Pixel(7, 5), kRed);
    }
}

TEST_F(CaptureScreenshotTest, SuperSizeMultipliesEachSide)
{
    Open(8, 6);
    struct Case
    {
        const char* name;
        int superSize;
        int scale;
    };
    // A request for 40 is expected to come out as 16, so the 8 x 6 frame becomes 128 x 96 and not
    // 320 x 240.
    const Case cases[] = {{"two.png", 2, 2}, {"forty.png", 40, 16}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        QueueScreenshot(c.name, c.superSize);
        Present();
        const DecodedPNG png = Decode(c.name);
        ASSERT_EQ(png.width, 8 * c.scale);
        ASSERT_EQ(png.height, 6 * c.scale);
        EXPECT_EQ(png.channels, 3);
        // Nothing renders between the samples here, so each block holds the frame's pixel.
        for (int y = 0; y < png.height; ++y)
            for (int x = 0; x < png.width; ++x)
            {
                // With scale 2, green fills x 0 to 1 of rows 0 and 1, blue fills x 2 to 15 of the
                // same rows, and red starts at row 2.
                const std::vector<uint8_t>& expected =
                    y < c.scale ? (x < c.scale ? kGreen : kBlue) : kRed;
                ASSERT_EQ(png.Pixel(x, y), expected) << x << ", " << y;
            }
    }
}

TEST_F(CaptureScreenshotTest, TheLaterOfTwoRequestsIsTaken)
{
    Open(8, 6);
    QueueScreenshot("earlier.png", 0);
    // There is room for one request: this one replaces the first, which then leaves no file at
    // all.
    QueueScreenshot("later.png", 0);
    Present();
    EXPECT_FALSE(Exists("earlier.png"));
    EXPECT_TRUE(Exists("later.png"));
}

TEST_F(CaptureScreenshotTest, NamesThatLeaveTheFolderAreRefused)
{
    // The third name starts inside the folder but climbs out of it on the way; the last one stays
    // inside but names a folder instead of a file.
    const char* const refused[] = {"../escape.png", "/tmp/absolute.png", "a/../../b.png", "", "..",
                                   "shots/.."};
    for (const char* name : refused)
    {
        LogCapture log;
        QueueScreenshot(name, 0);
        EXPECT_FALSE(IsScreenshotQueued()) << name;
        EXPECT_TRUE(log.Contains("must name a file inside the persistent data folder")) << name;
    }
    Open(8, 6);
    // Two leading dots alone are no reason to refuse: this is an ordinary file name, so the check
    // has to look at whole path parts.
    QueueScreenshot("..dots.png", 0);
    Present();
    EXPECT_TRUE(Exists("..dots.png"));
}

TEST_F(CaptureScreenshotTest, ASuperSizeThatNeedsTooLargeAnImageIsRefused)
{
    Open(640, 480);
    LogCapture log;
    // 10240 x 7680 is 78,643,200 pixels; at four bytes each that makes 314,572,800 bytes, or 300
    // MiB, which is over the limit of 256.
    QueueScreenshot("huge.png", 16);
    Present();
    EXPECT_TRUE(log.Contains("super size 16 of a 640 x 480 frame needs a 10240 x 7680 image "
                             "(300 MiB); a screen shot may take at most 256 MiB"));
    // A refused request also leaves the queue, so the next present does not try it again.
    EXPECT_FALSE(IsScreenshotQueued());
    EXPECT_FALSE(Exists("huge.png"));
}

TEST_F(CaptureScreenshotTest, AFailedWriteIsLogged)
{
    Open(8, 6);
    LogCapture log;
    QueueScreenshot("no such folder/shot.png", 0);
    Present();
    EXPECT_TRUE(log.Contains("Failed to store screen shot"));
}

TEST_F(CaptureScreenshotTest, WithoutAFramebufferTheRequestIsDropped)
{
    Open(8, 6);
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, 0);
    QueueScreenshot("unbound.png", 0);
    LogCapture log;
    // Called directly and not through Present, so that the capture meets the zero binding set
    // above.
    UpdateCaptureScreenshot();
    EXPECT_TRUE(log.Contains("no framebuffer to read"));
    EXPECT_FALSE(IsScreenshotQueued());
    FinishAllCaptureScreenshot();
    EXPECT_FALSE(Exists("unbound.png"));
}

TEST(SuperSizeSamples, ProjectionsMoveByTheSameFractionOfAPixel)
{
    struct Case
    {
        bool orthographic;
        int x;
        int y;
        int superSize;
        float dx;
        float dy;
    };
    // A 100 x 50 viewport: a pixel is 0.02 by 0.04 in clip space.
    const Case cases[] = {{false, 0, 0, 2, -0.01f, -0.02f},
                          {false, 1, 1, 2, 0.0f, 0.0f},
                          {true, 0, 1, 2, -0.01f, 0.0f},
                          {true, 3, 0, 4, 0.005f, -0.02f}};
    for (const Case& c : cases)
    {
        Matrix4x4f projection;
        // Every entry gets a different value, so an offset added to the wrong entry shows up.
        for (int i = 0; i < 16; ++i)
            projection[i] = static_cast<float>(i);
        const Matrix4x4f before = projection;
        OffsetProjectionForSuperSize(projection, c.orthographic, c.x, c.y, c.superSize, 100.0f,
                                     50.0f);
        // Despite its name this is the column that changes. In a perspective matrix whose w is -z,
        // a term in column 2 is multiplied by z and divided by -z, which turns its sign; column 3
        // of an orthographic matrix is added as it is. The opposite signs therefore move both
        // images the same way.
        const int row0 = c.orthographic ? 3 : 2;
        const float sign = c.orthographic ? -1.0f : 1.0f;
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
            {
                float expected = before.Get(row, column);
                if (column == row0 && row == 0)
                    expected += sign * c.dx;
                if (column == row0 && row == 1)
                    expected += sign * c.dy;
                EXPECT_FLOAT_EQ(projection.Get(row, column), expected)
                    << c.orthographic << " sample " << c.x << "," << c.y << " at " << row << ","
                    << column;
            }
    }
}

TEST(SuperSizeSamples, EachSampleFillsEverySthPixelFromItsOffset)
{
    Image frame(2, 2, kTextureFormatRGBA32);
    // Dividing by 4 gives all channels of a pixel one value, so the four pixels hold 10, 11, 12
    // and 13.
    for (int i = 0; i < 2 * 2 * 4; ++i)
        frame.GetImageData()[i] = static_cast<uint8_t>(10 + i / 4);
    Image result(4, 4, kTextureFormatRGBA32);
    std::memset(result.GetImageData(), 0, 4 * 4 * 4);
    InterleaveSuperSizeSample(frame, 1, 0, 2, result);
    // Frame pixel (k, j) lands on (1 + 2k, 2j); every other pixel stays 0.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            // At (3, 2) this gives 10 + 1 + 2 = 13, the frame's pixel (1, 1).
            const uint8_t expected = (x % 2 == 1 && y % 2 == 0) ? 10 + (x / 2) + 2 * (y / 2) : 0;
            EXPECT_EQ(result.GetRowPtr(y)[x * 4], expected) << x << ", " << y;
        }
}
} // namespace
