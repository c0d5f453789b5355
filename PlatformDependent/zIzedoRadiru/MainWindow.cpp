/*
 * Holds the main window in one atomic pointer and answers view and density requests from it. Size
 * changes bypass the window and go straight to the screen manager, or nowhere while there is none.
 */
#include "PlatformDependent/zIzedoRadiru/MainWindow.h"

#include "Platform/Shell/Window.h"
#include "Platform/System/SystemIdentity.h"
#include "PlatformDependent/zIzedoRadiru/SystemInfo.h"
#include "Runtime/Graphics/ScreenManager.h"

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
    // Loaded once, so the null test and the use see the same pointer even if SetMainWindow runs in
    // between.
    shell::Window* window = gMainWindow.load();
    return window != nullptr ? &window->GetView() : nullptr;
}

void SetScreenDimensions(int width, int height)
{
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->SetupScreenManagerEditor(width, height);
}

float EstimateScreenDPI()
{
    const shell::GLView* view = GetOpenGLESView();
    const float scale = view != nullptr ? view->GetContentScaleFactor() : 1.0f;
    return ScreenDPIForMachine(platform::ReadSystemIdentity().machine, scale);
}
} // namespace iphone
