/*
 * Tracks whether the keyboard is up, works out the frame it would cover, and tells observers about
 * its movements. Show, Hide and ViewBoundsChanged each raise the movement count before queuing
 * notifications, which lets a queued one recognise that it is out of date. The current keyboard
 * and the observer list are shared by all keyboards and have no lock.
 */
#include "Platform/Shell/Keyboard.h"

#include "Platform/Shell/Application.h"

#include <algorithm>
#include <vector>

namespace shell
{
namespace
{
const float kTabletShortSide = 768.0f;

Keyboard* gCurrentKeyboard = nullptr;
std::vector<KeyboardObserver*> gObservers;

float KeyboardHeightForView(float width, float height)
{
    const bool upright = height >= width;
    // The shorter side decides, so turning the view keeps its class: 1024 by 768 is a tablet lying
    // across and gets 352, while 480 by 320 gets 162. A square view counts as upright.
    if (std::min(width, height) >= kTabletShortSide)
        return upright ? 264.0f : 352.0f;
    return upright ? 216.0f : 162.0f;
}
} // namespace

Keyboard* Keyboard::GetCurrent()
{
    return gCurrentKeyboard;
}

void Keyboard::SetCurrent(Keyboard* keyboard)
{
    gCurrentKeyboard = keyboard;
}

void Keyboard::AddObserver(KeyboardObserver* observer)
{
    if (std::find(gObservers.begin(), gObservers.end(), observer) == gObservers.end())
        gObservers.push_back(observer);
}

void Keyboard::RemoveObserver(KeyboardObserver* observer)
{
    gObservers.erase(std::remove(gObservers.begin(), gObservers.end(), observer), gObservers.end());
}

void Keyboard::Show(const TextInputTraits& traits)
{
    // Stored before the visibility check so that a keyboard already up takes the new traits
    // without a new movement.
    m_Traits = traits;
    if (m_Visible)
        return;
    m_Visible = true;
    ++m_Movement;
    if (m_Observer)
        m_Observer(true);
    const KeyboardNotificationInfo info = MakeInfo(true);
    PostLater(&KeyboardObserver::KeyboardDidChangeFrame, info);
    PostLater(&KeyboardObserver::KeyboardDidShow, info);
}

void Keyboard::Hide()
{
    if (!m_Visible)
        return;
    const KeyboardNotificationInfo shown = MakeInfo(true);
    // Posted while the keyboard still counts as visible, so an observer that calls GetFrame gets
    // the frame being left.
    Post(&KeyboardObserver::KeyboardWillHide, &shown);
    m_Visible = false;
    ++m_Movement;
    if (m_Observer)
        m_Observer(false);
    PostLater(&KeyboardObserver::KeyboardDidChangeFrame, MakeInfo(false));
}

Rect Keyboard::GetFrame() const
{
    return m_Visible ? MakeInfo(true).frameEnd : Rect();
}

void Keyboard::ViewBoundsChanged()
{
    if (!m_Visible)
        return;
    ++m_Movement;
    PostLater(&KeyboardObserver::KeyboardDidChangeFrame, MakeInfo(true));
}

void Keyboard::Type(const std::string& utf8)
{
    if (m_Visible && m_Delegate && !utf8.empty())
        m_Delegate->InsertText(utf8);
}

void Keyboard::Backspace()
{
    if (m_Visible && m_Delegate)
        m_Delegate->DeleteBackward();
}

void Keyboard::Return()
{
    if (m_Visible && m_Delegate)
        m_Delegate->ReturnPressed();
}

void Keyboard::GetViewBounds(float* width, float* height) const
{
    if (Window* window = m_Application.GetWindow())
    {
        *width = window->GetView().GetWidth();
        *height = window->GetView().GetHeight();
        return;
    }
    *width = m_Application.GetScreenWidth();
    *height = m_Application.GetScreenHeight();
}

// Off screen, the keyboard waits just below the view's bottom.
KeyboardNotificationInfo Keyboard::MakeInfo(bool onScreen) const
{
    float viewWidth = 0.0f;
    float viewHeight = 0.0f;
    GetViewBounds(&viewWidth, &viewHeight);
    const float height = KeyboardHeightForView(viewWidth, viewHeight);
    KeyboardNotificationInfo info;
    // On an upright 320 by 480 view the height is 216: the frame starts at y 264 on screen, with
    // its centre at (160, 372), and at y 480 off screen, with its centre at y 588.
    info.frameEnd = Rect{0.0f, onScreen ? viewHeight - height : viewHeight, viewWidth, height};
    info.centerEndX = info.frameEnd.x + viewWidth * 0.5f;
    info.centerEndY = info.frameEnd.y + height * 0.5f;
    info.bounds = Rect{0.0f, 0.0f, viewWidth, height};
    return info;
}

void Keyboard::Post(Notification notification, const KeyboardNotificationInfo* info)
{
    // Observers may add or remove observers during the call, so the loop walks a copy and skips
    // those that have left the real list since.
    const std::vector<KeyboardObserver*> observers = gObservers;
    for (KeyboardObserver* observer : observers)
        if (std::find(gObservers.begin(), gObservers.end(), observer) != gObservers.end())
            (observer->*notification)(info);
}

void Keyboard::PostLater(Notification notification, const KeyboardNotificationInfo& info)
{
    // Taken now and compared on delivery: a Show followed at once by Hide leaves only the frame
    // change queued by Hide to be posted.
    const unsigned movement = m_Movement;
    m_Application.GetRunLoop().PerformOnLoopThread(
        [this, notification, info, movement]
        {
            if (movement == m_Movement)
                Post(notification, &info);
        },
        false);
}
} // namespace shell
