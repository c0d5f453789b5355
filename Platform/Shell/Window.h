#pragma once

#include "Platform/Shell/GLContext.h"
#include "Platform/Shell/GLView.h"

#include <memory>

namespace shell
{
// The application's one window, showing its GL view. A window on the desktop (SDL) or none at all
// (headless); everything above the shell sees the same view, contexts and events either way.
// Contexts made by a window may outlive it.
class Window
{
public:
    virtual ~Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    GLView& GetView() { return m_View; }
    virtual void MakeKeyAndVisible() = 0;
    bool IsVisible() const { return m_Visible; }
    // A new OpenGL ES 1.x context for drawing the view; null with the reason logged.
    virtual std::unique_ptr<GLContext> CreateContext() = 0;

protected:
    Window(float width, float height)
        : m_View(width, height)
    {
    }

    GLView m_View;
    bool m_Visible = false;
};
} // namespace shell
