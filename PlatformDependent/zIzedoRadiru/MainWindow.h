#pragma once

namespace shell
{
class GLView;
class Window;
} // namespace shell

// The main window that the app shell hands over when it creates the graphics device, and what
// the device services read from it.
namespace iphone
{
// Stores the window (null forgets it); the shell keeps it alive while it is set.
void SetMainWindow(shell::Window* window);
// The main window's view that draws with GL; null while no main window is set.
shell::GLView* GetOpenGLESView();
// The GL surface size in pixels, for the screen manager's width and height.
void SetScreenDimensions(int width, int height);
// The screen's density in dots per inch for the machine (SystemInfo.h) and the main screen's
// scale, computed on every call. The shell gives the main window's view the screen's scale, so
// that is the scale read here; 1 while no main window is set.
float EstimateScreenDPI();
} // namespace iphone
