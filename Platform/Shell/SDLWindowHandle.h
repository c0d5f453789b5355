#pragma once

#include <memory>

struct SDL_Window;

namespace shell
{
// Owns an SDL window and the video subsystem reference it was opened under; shared by the window
// and the contexts made for it, so that whichever goes last closes it.
class SDLWindowHandle
{
public:
    // Null, with the reason logged, when there is no display to open a window on.
    static std::shared_ptr<SDLWindowHandle> Open(const char* title, int width, int height);
    ~SDLWindowHandle();
    SDLWindowHandle(const SDLWindowHandle&) = delete;
    SDLWindowHandle& operator=(const SDLWindowHandle&) = delete;

    SDL_Window* Get() const { return m_Window; }

private:
    explicit SDLWindowHandle(SDL_Window* window)
        : m_Window(window)
    {
    }

    SDL_Window* m_Window;
};
} // namespace shell
