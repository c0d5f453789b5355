/*
 * Builds surface buffers in a real OpenGL ES context without a display, draws into them and checks
 * the pixels read back. The fixture makes the context, queries its capabilities and hands both to
 * the surface functions; the surface's buffers have to go before the context that owns them. Other
 * tests cover presenting, falling back without multisampling, and refused input. The discard test
 * at the end needs no context, as it only computes a list from plain values.
 */
#include "Platform/Shell/FramebufferPixels.h"
#include "Platform/Shell/GLSurface.h"
#include "Platform/Shell/HeadlessWindow.h"
#include "Tests/Support/Core/LogCapture.h"

#include <GLES/glext.h>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{
using namespace shell;

// A headless window and its surfaceless context, as the player has them without a display.
class HeadlessSurface : public ::testing::Test
{
protected:
    // When the assertion fails, GoogleTest skips the test body but still calls TearDown, which is
    // why that checks for a null context.
    void SetUp() override
    {
        context = window.CreateContext();
        ASSERT_NE(context, nullptr) << "no surfaceless EGL context on this machine";
        capabilities = QueryGLSurfaceCapabilities(*context);
    }

    void TearDown() override
    {
        // The buffers are objects of this context, so they are released while it still exists.
        if (context)
            DestroySurfaceBuffers(*context, &surface);
        context.reset();
        // Destroying the context must also stop it being current, or the next test would start
        // with a stale one.
        EXPECT_EQ(GLContext::GetCurrentContext(), nullptr);
    }

    // Frees the previous buffers first, so a test may call this repeatedly with different formats.
    // On the first call the surface is still in its initial state.
    void Create(bool use32bitColor, uint32_t depthFormat = kGLDepthFormat16, int samples = 0)
    {
        DestroySurfaceBuffers(*context, &surface);
        InitializeSurface(&surface, &window.GetView().GetLayer(), use32bitColor, depthFormat,
                          samples, capabilities);
        ASSERT_TRUE(CreateSurfaceBuffers(*context, &surface));
    }

    // Draws into renderFramebuffer but reads from framebuffer; the two are the same object as long
    // as the surface is not multisampled. The result holds four bytes per pixel, red first, for
    // the window's 8 by 6 pixels.
    std::vector<uint8_t> ClearAndRead(float r, float g, float b)
    {
        glBindFramebufferOES(GL_FRAMEBUFFER_OES, surface.renderFramebuffer);
        glViewport(0, 0, 8, 6);
        glClearColor(r, g, b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        std::vector<uint8_t> pixels;
        EXPECT_TRUE(ReadFramebufferPixels(surface.framebuffer, 0, 0, 8, 6, &pixels));
        return pixels;
    }

    // Declared before the context so that it is destroyed after it.
    HeadlessWindow window{8.0f, 6.0f};
    std::unique_ptr<GLContext> context;
    GLSurfaceCapabilities capabilities;
    GLSurface surface;
};

TEST_F(HeadlessSurface, RealOpenGLES11Context)
{
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    // Searching backwards from position 0 can only match at the start, so this tests for a prefix
    // and accepts whatever the driver appends.
    EXPECT_EQ(std::string(version).rfind("OpenGL ES-CM 1.1", 0), 0u) << version;
    EXPECT_EQ(context->GetAPI(), 1);
    EXPECT_TRUE(context->HasExtension("GL_OES_framebuffer_object"));
    // This name is the beginning of the extension found above, so a plain substring search would
    // wrongly report it. Names have to match as a whole.
    EXPECT_FALSE(context->HasExtension("GL_OES_framebuffer"));
    EXPECT_EQ(GLContext::GetCurrentContext(), context.get());
}

TEST_F(HeadlessSurface, ClearColourReadsBackInBothFormats)
{
    struct Case
    {
        bool use32bitColor;
        uint32_t format;
        std::vector<uint8_t> pixel;
    };
    // RGB565 keeps 5 bits of blue: half intensity comes back as 16/31.
    const Case cases[] = {{true, kGLColorFormatRGBA8, {255, 0, 128, 255}},
                          {false, kGLColorFormatRGB565, {255, 0, 132, 255}}};
    for (const Case& c : cases)
    {
        Create(c.use32bitColor);
        EXPECT_EQ(surface.colorFormat, c.format);
        EXPECT_NE(surface.framebuffer, 0u);
        EXPECT_NE(surface.depthbuffer, 0u);
        // No samples were asked for, so there is no separate framebuffer to render to.
        EXPECT_EQ(surface.renderFramebuffer, surface.framebuffer);
        EXPECT_EQ(glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES), GL_FRAMEBUFFER_COMPLETE_OES);
        // In eight bits the blue of 0.5 becomes 128. In five bits 0.5 * 31 = 15.5 rounds to 16,
        // and 16 * 255 / 31 = 131.6 is read back as 132. RGB565 stores no alpha, which therefore
        // reads as 255.
        const std::vector<uint8_t> pixels = ClearAndRead(1.0f, 0.0f, 0.5f);
        ASSERT_EQ(pixels.size(), 8u * 6u * 4u);
        for (size_t i = 0; i < pixels.size(); i += 4)
            ASSERT_EQ(std::vector<uint8_t>(pixels.begin() + i, pixels.begin() + i + 4), c.pixel)
                << c.use32bitColor << " at " << i / 4;
    }
}

TEST_F(HeadlessSurface, PresentShowsTheColourAndFollowsTheDisplayBufferSetting)
{
    // Starts with the 16-bit format so that the request for 32 bits passed to PresentSurface is a
    // real change.
    Create(false);
    ClearAndRead(0.0f, 1.0f, 0.0f);
    bool captured = false;
    std::vector<uint8_t> screenshot;
    // The callback must see the finished frame: the main framebuffer is bound and still holds the
    // green just drawn, although the same call goes on to remake the surface.
    PresentSurface(
        *context, &surface, capabilities,
        [&]
        {
            captured = true;
            GLint bound = 0;
            glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
            EXPECT_EQ(static_cast<GLuint>(bound), surface.framebuffer);
            ReadFramebufferPixels(surface.framebuffer, 0, 0, 1, 1, &screenshot);
        },
        GLSurfaceRequest{true, 4});
    EXPECT_TRUE(captured);
    EXPECT_EQ(screenshot, (std::vector<uint8_t>{0, 255, 0, 255}));
    EXPECT_EQ(context->GetPresentCount(), 1u);
    // The 32-bit setting remade the surface in RGBA8; without multisampling in the driver the
    // sample count stays 0 and the main framebuffer is rendered to.
    EXPECT_TRUE(surface.use32bitColor);
    EXPECT_EQ(surface.colorFormat, kGLColorFormatRGBA8);
    EXPECT_EQ(surface.msaaFramebuffer, 0u);
    EXPECT_EQ(surface.renderFramebuffer, surface.framebuffer);
    // Index 2 is the blue byte of the first pixel; reading 255 shows that the remade surface can
    // be drawn to.
    EXPECT_EQ(ClearAndRead(0.0f, 0.0f, 1.0f)[2], 255);

    // The capture callback is optional: a null one still presents and raises the count.
    PresentSurface(*context, &surface, capabilities, nullptr, GLSurfaceRequest{true, 0});
    EXPECT_EQ(context->GetPresentCount(), 2u);
}

TEST_F(HeadlessSurface, MultisamplingFallsBackWhereTheDriverLacksIt)
{
    if (capabilities.supportsMSAA)
        GTEST_SKIP() << "this driver multisamples";
    // Four samples are requested, and the surface is still created, with a depth buffer but
    // without a multisampled framebuffer.
    Create(true, kGLDepthFormat16, 4);
    EXPECT_EQ(surface.msaaSamples, 0u);
    EXPECT_EQ(surface.msaaFramebuffer, 0u);
    EXPECT_NE(surface.depthbuffer, 0u);
    // A valid foreign target, so the refusal comes from the surface having nothing to resolve and
    // not from a bad name.
    GLuint other = 0;
    glGenFramebuffersOES(1, &other);
    EXPECT_FALSE(ResolveSurfaceInto(surface, capabilities, other, 0, 0, 0, 0));
    glDeleteFramebuffersOES(1, &other);
}

TEST_F(HeadlessSurface, ResolveRefusesTheSurfacesOwnFramebuffers)
{
    Create(true);
    // Only the copy is altered. The fixture's surface keeps its real names, which TearDown needs
    // to free the buffers.
    GLSurface multisampled = surface;
    multisampled.msaaSamples = 4;
    multisampled.msaaFramebuffer = 77;
    // Support is claimed whatever the driver offers, so that the target alone is the reason for
    // refusing.
    const GLSurfaceCapabilities withMSAA{true, true};
    // Neither the framebuffer that normally receives the resolve nor the multisampled source
    // itself is accepted as a foreign target.
    EXPECT_FALSE(ResolveSurfaceInto(multisampled, withMSAA, multisampled.framebuffer, 0, 0, 0, 0));
    EXPECT_FALSE(ResolveSurfaceInto(multisampled, withMSAA, 77, 0, 0, 0, 0));
}

TEST_F(HeadlessSurface, EmptyLayerGivesNoSurface)
{
    LogCapture log;
    window.GetView().SetBounds(0.0f, 0.0f);
    // Called directly rather than through Create, which asserts success. The failure shows only
    // when storage is allocated for the layer of size zero.
    InitializeSurface(&surface, &window.GetView().GetLayer(), true, kGLDepthFormat16, 0,
                      capabilities);
    EXPECT_FALSE(CreateSurfaceBuffers(*context, &surface));
    EXPECT_EQ(surface.framebuffer, 0u);
    EXPECT_EQ(surface.renderbuffer, 0u);
    EXPECT_TRUE(log.Contains("FAILED allocating render buffer storage from gles context"));
}

TEST_F(HeadlessSurface, ReadbackRejectsBadRectangles)
{
    Create(true);
    LogCapture log;
    // Starts with content, so finding it empty at the end proves that a refused read clears the
    // output instead of leaving old pixels there.
    std::vector<uint8_t> pixels(4, 1);
    EXPECT_FALSE(ReadFramebufferPixels(surface.framebuffer, 0, 0, 0, 4, &pixels));
    EXPECT_FALSE(ReadFramebufferPixels(surface.framebuffer, -1, 0, 2, 2, &pixels));
    EXPECT_TRUE(pixels.empty());
}

// A multisampled colour buffer can be discarded because its content has been resolved into the
// main framebuffer by then. Without multisampling the colour is what gets presented, so only depth
// and stencil are listed. One sample counts as no multisampling, and so do four without support.
TEST(GLSurfaceDiscard, AttachmentsThrownAwayBeforePresent)
{
    struct Case
    {
        const char* name;
        uint32_t samples;
        bool supportsMSAA;
        uint32_t depthFormat;
        GLenum target;
        std::vector<GLenum> attachments;
    };
    const Case cases[] = {
        {"multisampled with depth",
         4,
         true,
         kGLDepthFormat16,
         GL_READ_FRAMEBUFFER_APPLE,
         {GL_COLOR_ATTACHMENT0_OES, GL_DEPTH_ATTACHMENT_OES, GL_STENCIL_ATTACHMENT_OES}},
        {"one sample",
         1,
         true,
         kGLDepthFormat16,
         GL_FRAMEBUFFER_OES,
         {GL_DEPTH_ATTACHMENT_OES, GL_STENCIL_ATTACHMENT_OES}},
        {"samples without support",
         4,
         false,
         kGLDepthFormat16,
         GL_FRAMEBUFFER_OES,
         {GL_DEPTH_ATTACHMENT_OES, GL_STENCIL_ATTACHMENT_OES}},
        {"no depth", 0, true, 0, GL_FRAMEBUFFER_OES, {GL_STENCIL_ATTACHMENT_OES}},
    };
    for (const Case& c : cases)
    {
        GLSurface surface;
        surface.msaaSamples = c.samples;
        surface.depthFormat = c.depthFormat;
        const GLDiscardList list = GetPresentDiscardList(surface, {true, c.supportsMSAA});
        EXPECT_EQ(list.target, c.target) << c.name;
        // Only the first count entries of the array belong to the list.
        EXPECT_EQ(std::vector<GLenum>(list.attachments, list.attachments + list.count),
                  c.attachments)
            << c.name;
    }
}
} // namespace
