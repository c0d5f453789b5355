/*
 * Ties an SDL window to the application as a run loop source. Each poll empties SDL's queue and
 * routes the events by type: quit, focus and minimising to the application, the left button,
 * pointer motion and arrow keys to the desktop mapping, screen fingers straight to the view's
 * touch tracker, text and editing keys to the keyboard. The constructor installs observers that
 * carry changes the other way, from the view, keyboard and idle timer to SDL. Contexts made here
 * share the window handle, so the SDL window can outlast this object.
 */
#include "Platform/Shell/SDLWindow.h"

#include "Platform/Shell/Application.h"
#include "Platform/Shell/SDLGLContext.h"
#include "Platform/System/IdleTimer.h"

#include <SDL.h>
#include <cmath>

namespace shell
{
std::unique_ptr<SDLWindow> SDLWindow::Open(Application& application, const char* title)
{
    std::shared_ptr<SDLWindowHandle> handle =
        SDLWindowHandle::Open(title, static_cast<int>(std::lround(application.GetScreenWidth())),
                              static_cast<int>(std::lround(application.GetScreenHeight())));
    if (!handle)
        return nullptr;
    return std::unique_ptr<SDLWindow>(new SDLWindow(application, std::move(handle)));
}

SDLWindow::SDLWindow(Application& application, std::shared_ptr<SDLWindowHandle> handle)
    : Window(application.GetScreenWidth(), application.GetScreenHeight())
    , m_Application(application)
    , m_Handle(std::move(handle))
    , m_Mapping(m_View.GetTouchTracker(), application.GetAccelerometer(), application.GetDevice())
{
    m_Mapping.SetViewSize(m_View.GetWidth(), m_View.GetHeight());
    m_View.SetBoundsObserver([this] { ResizeToView(); });
    // SDL sends SDL_TEXTINPUT events only while text input is started, so this switch decides
    // whether typed text reaches the keyboard.
    application.GetKeyboard().SetVisibilityObserver(
        [](bool visible)
        {
            if (visible)
                SDL_StartTextInput();
            else
                SDL_StopTextInput();
        });
    // SDL may already have text input on once video is up; it stays off until the keyboard is
    // shown.
    SDL_StopTextInput();
    platform::SetIdleTimerObserver(
        [](bool disabled)
        {
            if (disabled)
                SDL_DisableScreenSaver();
            else
                SDL_EnableScreenSaver();
        });
    // Registered last, when the mapping and observers that event handling relies on are in place.
    m_Application.GetRunLoop().AddSource(this);
}

SDLWindow::~SDLWindow()
{
    // The loop holds a plain pointer to this source, so it must be gone from the loop before the
    // window is.
    m_Application.GetRunLoop().RemoveSource(this);
    m_Application.GetKeyboard().SetVisibilityObserver(nullptr);
    platform::SetIdleTimerObserver(nullptr);
}

void SDLWindow::MakeKeyAndVisible()
{
    SDL_ShowWindow(m_Handle->Get());
    SDL_RaiseWindow(m_Handle->Get());
    m_Visible = true;
}

std::unique_ptr<GLContext> SDLWindow::CreateContext()
{
    return SDLGLContext::Create(m_Handle);
}

bool SDLWindow::Perform(double now)
{
    // Moved on before any event is handled, so a handler that runs the loop again does not find
    // this source still due. It counts from `now`, so late polls are not made up: after one at 2.0
    // s the next is due at about 2.0083 s.
    m_NextPoll = now + kEventPollInterval;
    bool handled = false;
    SDL_Event event;
    while (SDL_PollEvent(&event))
    {
        HandleEvent(event, now);
        handled = true;
    }
    return handled;
}

void SDLWindow::HandleEvent(const SDL_Event& event, double now)
{
    switch (event.type)
    {
    case SDL_QUIT:
        m_Application.Terminate();
        break;
    case SDL_WINDOWEVENT:
        HandleWindowEvent(event);
        break;
    case SDL_MOUSEBUTTONDOWN:
        // SDL_TOUCH_MOUSEID marks mouse events that SDL derives from touches; those touches
        // already arrive as finger events and would count twice.
        if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID)
            m_Mapping.LeftButtonDown(static_cast<float>(event.button.x),
                                     static_cast<float>(event.button.y),
                                     (SDL_GetModState() & KMOD_ALT) != 0, now);
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID)
            m_Mapping.PointerMoved(static_cast<float>(event.motion.x),
                                   static_cast<float>(event.motion.y), now);
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID)
            m_Mapping.LeftButtonUp(static_cast<float>(event.button.x),
                                   static_cast<float>(event.button.y), now);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        HandleFinger(event, now);
        break;
    case SDL_KEYDOWN:
        HandleKey(event, true);
        break;
    case SDL_KEYUP:
        HandleKey(event, false);
        break;
    case SDL_TEXTINPUT:
        m_Application.GetKeyboard().Type(event.text.text);
        break;
    default:
        break;
    }
}

void SDLWindow::HandleWindowEvent(const SDL_Event& event)
{
    switch (event.window.event)
    {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        m_Application.SetActive(true);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // The button may be released over another window and never reported here, so the pointer
        // is cancelled, and that before the application goes inactive.
        m_Mapping.CancelPointer(m_Application.GetClock().Now());
        m_Application.SetActive(false);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        m_Application.SetInBackground(true);
        break;
    case SDL_WINDOWEVENT_RESTORED:
        m_Application.SetInBackground(false);
        break;
    default:
        break;
    }
}

// Only the arrow keys leave the switch with a break; the other cases return, so `arrow` is set
// whenever the code below it runs.
void SDLWindow::HandleKey(const SDL_Event& event, bool down)
{
    const SDL_Keycode key = event.key.keysym.sym;
    DesktopInputMapping::Arrow arrow;
    switch (key)
    {
    case SDLK_LEFT:
        arrow = DesktopInputMapping::kArrowLeft;
        break;
    case SDLK_RIGHT:
        arrow = DesktopInputMapping::kArrowRight;
        break;
    case SDLK_UP:
        arrow = DesktopInputMapping::kArrowUp;
        break;
    case SDLK_DOWN:
        arrow = DesktopInputMapping::kArrowDown;
        break;
    case SDLK_BACKSPACE:
        // Key repeats count here, so a held key calls Backspace again and again; the same goes for
        // Return, while Escape below acts once per press.
        if (down)
            m_Application.GetKeyboard().Backspace();
        return;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        if (down)
            m_Application.GetKeyboard().Return();
        return;
    case SDLK_ESCAPE:
        if (down && event.key.repeat == 0)
            m_Application.PressEscape();
        return;
    default:
        return;
    }
    // Repeats are dropped, so a held arrow gives one ArrowDown and one ArrowUp. Ctrl matters only
    // at the press.
    if (!down)
        m_Mapping.ArrowUp(arrow);
    else if (event.key.repeat == 0)
        m_Mapping.ArrowDown(arrow, (event.key.keysym.mod & KMOD_CTRL) != 0);
}

void SDLWindow::HandleFinger(const SDL_Event& event, double now)
{
    // A touch screen reports positions as fractions of the window.
    const float x = event.tfinger.x * m_View.GetWidth();
    // For example, 0.25 in a view 480 high gives y = 120.
    const float y = event.tfinger.y * m_View.GetHeight();
    TouchTracker& touches = m_View.GetTouchTracker();
    if (event.type == SDL_FINGERDOWN)
    {
        // Each touch gets a new number, the first 100 and the next 101, even when SDL uses a
        // fingerId again. The map leads from SDL's 64-bit id to that number until the finger
        // lifts.
        const int finger = m_NextScreenFinger++;
        m_ScreenFingers[event.tfinger.fingerId] = finger;
        touches.FingerDown(finger, x, y, now);
    }
    else
    {
        auto found = m_ScreenFingers.find(event.tfinger.fingerId);
        // A move or lift whose press was not seen here has no number and is dropped.
        if (found == m_ScreenFingers.end())
            return;
        if (event.type == SDL_FINGERMOTION)
            touches.FingerMove(found->second, x, y, now);
        else
        {
            touches.FingerUp(found->second, x, y, now);
            m_ScreenFingers.erase(found);
        }
    }
    touches.Dispatch();
}

void SDLWindow::ResizeToView()
{
    // SDL takes whole units, so the window gets the rounded size (319.6 becomes 320), while the
    // mapping keeps the view's exact one.
    SDL_SetWindowSize(m_Handle->Get(), static_cast<int>(std::lround(m_View.GetWidth())),
                      static_cast<int>(std::lround(m_View.GetHeight())));
    m_Mapping.SetViewSize(m_View.GetWidth(), m_View.GetHeight());
}
} // namespace shell
