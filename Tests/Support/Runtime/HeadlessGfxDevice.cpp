/*
 * Opens a GL device for tests through the engine's own start-up. The constructor publishes itself
 * in sOpening and calls InitializeGfxDevice; the open callback at the bottom finds it there and
 * lets it create the context, surface and buffers. After a successful start-up the object becomes
 * sCurrent, where the present callback looks for it. gDefaultFBO has to follow the surface's
 * render framebuffer through opening, presenting and destruction.
 */
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"

#include "Platform/Shell/FramebufferPixels.h"
#include "PlatformDependent/zIzedoRadiru/MainWindow.h"
#include "Runtime/Shaders/VBO.h"

#include <GLES/glext.h>
#include <cstdlib>

namespace
{
HeadlessGfxDevice* sOpening = nullptr;
HeadlessGfxDevice* sCurrent = nullptr;
} // namespace

// Passes on only a reference to the member; the target constructor builds m_HeadlessWindow before
// its body opens the window.
HeadlessGfxDevice::HeadlessGfxDevice(int width, int height)
    : HeadlessGfxDevice(m_HeadlessWindow, width, height)
{
}

HeadlessGfxDevice::HeadlessGfxDevice(shell::Window& window, int width, int height)
    : m_Width(width)
    , m_Height(height)
    , m_HeadlessWindow(static_cast<float>(width), static_cast<float>(height))
    , m_Window(window)
    , m_Device(nullptr)
{
    // The open callback receives no object, so this must be set before InitializeGfxDevice runs.
    sOpening = this;
    if (InitializeGfxDevice())
    {
        m_Device = &GetGfxDevice();
        sCurrent = this;
    }
    // Cleared on failure too, so that an open outside a constructor finds no device and reports
    // failure.
    sOpening = nullptr;
}

HeadlessGfxDevice::~HeadlessGfxDevice()
{
    // A device made later may already have taken over sCurrent; it then keeps its place.
    if (sCurrent == this)
        sCurrent = nullptr;
    iphone::SetMainWindow(nullptr);
    // Without a context no surface buffers were created, so there is nothing to delete.
    if (m_Context == nullptr)
        return;
    // GL deletes objects of the current context, and a test may have left this one not current or
    // made another device since.
    shell::GLContext::SetCurrentContext(m_Context.get());
    shell::DestroySurfaceBuffers(*m_Context, &m_Surface);
    gDefaultFBO = 0;
    m_Context.reset();
}

bool HeadlessGfxDevice::OpenForShell(shell::Window** window, int* width, int* height)
{
    // Each step needs the one before: capabilities are queried from the context, and the surface
    // is initialised from them. The outputs are written only on success. If creating the buffers
    // fails, m_Context stays set and the destructor does the cleanup.
    m_Context = m_Window.CreateContext();
    if (m_Context == nullptr)
        return false;
    m_Capabilities = shell::QueryGLSurfaceCapabilities(*m_Context);
    shell::InitializeSurface(&m_Surface, &m_Window.GetView().GetLayer(), true,
                             shell::kGLDepthFormat16, 0, m_Capabilities);
    if (!shell::CreateSurfaceBuffers(*m_Context, &m_Surface))
        return false;
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, m_Surface.renderFramebuffer);
    gDefaultFBO = m_Surface.renderFramebuffer;
    *window = &m_Window;
    *width = m_Width;
    *height = m_Height;
    return true;
}

void HeadlessGfxDevice::PresentForShell(const VektuFrameStats& stats)
{
    m_PresentedStats.push_back(stats);
    shell::GLSurfaceRequest request;
    request.use32bitColor = true;
    shell::PresentSurface(*m_Context, &m_Surface, m_Capabilities, nullptr, request);
    // PresentSurface gets the surface by pointer and can change it, so the framebuffer name is
    // read again.
    gDefaultFBO = m_Surface.renderFramebuffer;
}

HeadlessGfxDevice* HeadlessGfxDevice::GetOpening()
{
    return sOpening;
}

HeadlessGfxDevice* HeadlessGfxDevice::GetCurrent()
{
    return sCurrent;
}

ColorRGBA32 HeadlessGfxDevice::ReadPixel(int x, int y) const
{
    std::vector<uint8_t> pixels;
    // A failed read yields a default-constructed colour, not an error, so a test sees it only as a
    // wrong pixel.
    if (!shell::ReadFramebufferPixels(m_Surface.framebuffer, x, y, 1, 1, &pixels))
        return ColorRGBA32();
    return ColorRGBA32(pixels[0], pixels[1], pixels[2], pixels[3]);
}

void HeadlessGfxDevice::SetUpPixelSpace()
{
    GfxDevice& device = *m_Device;
    device.SetViewport(0, 0, m_Width, m_Height);
    Matrix4x4f projection;
    // Maps pixels to clip space: at a width of 64, x = 16 lands at 2 * 16 / 64 - 1 = -0.5.
    projection.SetOrtho(0.0F, static_cast<float>(m_Width), 0.0F, static_cast<float>(m_Height),
                        -1.0F, 1.0F);
    device.SetProjectionMatrix(projection, false);
    device.SetViewMatrix(Matrix4x4f::identity.GetPtr());
    GfxDepthState depth;
    depth.depthWrite = false;
    depth.depthFunc = kFuncDisabled;
    device.SetDepthState(device.CreateDepthState(depth));
    GfxRasterState raster;
    raster.cullMode = kCullOff;
    device.SetRasterState(device.CreateRasterState(raster));
    device.SetBlendState(device.CreateBlendState(GfxBlendState()), 0.0F);
    const float black[4] = {0.0F, 0.0F, 0.0F, 1.0F};
    device.Clear(kGfxClearColor, black, 1.0F, 0);
    // Comes last so that the set-up and the clear leave nothing in the frame's statistics.
    device.ResetFrameStats();
}

::testing::AssertionResult PixelNear(const ColorRGBA32& actual, const ColorRGBA32& expected,
                                     int tolerance)
{
    // The limit is inclusive: with a tolerance of 2, 253 matches 255 and 252 does not.
    const bool near = std::abs(actual.r - expected.r) <= tolerance &&
                      std::abs(actual.g - expected.g) <= tolerance &&
                      std::abs(actual.b - expected.b) <= tolerance &&
                      std::abs(actual.a - expected.a) <= tolerance;
    if (near)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b) << ", "
           << int(actual.a) << ") is not within " << tolerance << " of (" << int(expected.r) << ", "
           << int(expected.g) << ", " << int(expected.b) << ", " << int(expected.a) << ")";
}

// --- the test shell ------------------------------------------------------------------------------

__attribute__((weak)) bool OpenEAGL_VektuCallback(shell::Window** window, int* width, int* height,
                                                  int* api)
{
    HeadlessGfxDevice* opening = HeadlessGfxDevice::GetOpening();
    *api = 1;
    return opening != nullptr && opening->OpenForShell(window, width, height);
}

__attribute__((weak)) void PresentContext_VektuCallback(const VektuFrameStats* stats)
{
    // sCurrent is set only after start-up has succeeded, so a present during start-up does not
    // reach the device being made.
    if (HeadlessGfxDevice* current = HeadlessGfxDevice::GetCurrent())
        current->PresentForShell(*stats);
}

__attribute__((weak)) void NotifyFramerateChange(int) {}

__attribute__((weak)) shell::GLView* VektuGetGLView()
{
    return nullptr;
}

__attribute__((weak)) VektuViewController* VektuGetGLViewController()
{
    return nullptr;
}

__attribute__((weak)) void VektuSetAllowOrientationDetection(bool) {}

__attribute__((weak)) bool VektuResolveMSAA(unsigned int, unsigned int, unsigned int, unsigned int,
                                            unsigned int)
{
    return false;
}
