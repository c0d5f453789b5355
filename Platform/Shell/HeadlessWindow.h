#pragma once

#include "Platform/Shell/Window.h"

namespace shell
{
// A window without a screen: its view has a size and takes injected touches, and its contexts are
// surfaceless EGL contexts that render into framebuffer objects only.
class HeadlessWindow : public Window
{
public:
    HeadlessWindow(float width, float height)
        : Window(width, height)
    {
    }

    void MakeKeyAndVisible() override { m_Visible = true; }
    std::unique_ptr<GLContext> CreateContext() override;
};
} // namespace shell
