/*
 * Opens a hidden window fit for OpenGL ES 1.1 and ties it to one reference on SDL's video
 * subsystem. Open takes the reference, sets the GL attributes and then creates the window; if a
 * step fails it returns null and keeps nothing. Otherwise the destructor releases both.
 */
#include "Platform/Shell/SDLWindowHandle.h"

#include "Runtime/Utilities/LogAssert.h"

#include <SDL.h>
#include <string>

namespace shell
{
std::shared_ptr<SDLWindowHandle> SDLWindowHandle::Open(const char* title, int width, int height)
{
    // The shell turns the mouse into touches itself; SDL's own translations would double them.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        ErrorString(std::string("No display to open the player's window on (") + SDL_GetError() +
                    "); set VEKTU_HEADLESS=1 to run without one");
        return nullptr;
    }
    // SDL reads these attributes when it creates the window and its contexts, so they come first;
    // the reset drops values set earlier.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The engine draws into framebuffer objects; the window's own buffer only shows them.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_Window* window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window == nullptr)
    {
        ErrorString(std::string("The player's window cannot be opened: ") + SDL_GetError());
        // No handle exists yet whose destructor would give the reference back.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    return std::shared_ptr<SDLWindowHandle>(new SDLWindowHandle(window));
}

SDLWindowHandle::~SDLWindowHandle()
{
    // The window has to go while its video subsystem is still up.
    SDL_DestroyWindow(m_Window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
} // namespace shell
