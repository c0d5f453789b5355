#include "PlatformDependent/zIzedoRadiru/MainWindow.h"

#include "Platform/Shell/Window.h"
#include "Platform/System/SystemIdentity.h"
#include "PlatformDependent/zIzedoRadiru/SystemInfo.h"

#include <atomic>

namespace
{
std::atomic<shell::Window*> gMainWindow{nullptr};
} // namespace

namespace iphone
{
void SetMainWindow(shell::Window* window)
{
    gMainWindow.store(window);
}

shell::GLView* GetOpenGLESView()
{
    shell::Window* window = gMainWindow.load();
    return window != nullptr ? &window->GetView() : nullptr;
}

// The screen manager, which owns the width and height fields, is not built yet; it takes the
// size here once it is.
void SetScreenDimensions(int, int) {}

float EstimateScreenDPI()
{
    const shell::GLView* view = GetOpenGLESView();
    const float scale = view != nullptr ? view->GetContentScaleFactor() : 1.0f;
    return ScreenDPIForMachine(platform::ReadSystemIdentity().machine, scale);
}
} // namespace iphone
