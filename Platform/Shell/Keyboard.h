#pragma once

#include "Platform/Shell/TextInputTraits.h"
#include "Platform/Shell/View.h"

#include <functional>
#include <string>

namespace shell
{
class Application;

// Receives what is typed while the keyboard is shown.
class KeyboardDelegate
{
public:
    virtual ~KeyboardDelegate() = default;
    virtual void InsertText(const std::string& utf8) = 0;
    virtual void DeleteBackward() = 0;
    // The return or done key.
    virtual void ReturnPressed() = 0;
};

// Where the keyboard is, in the GL view's points: its frame at the end of its movement, that
// frame's centre, and its bounds (the frame's size at the origin).
struct KeyboardNotificationInfo
{
    Rect frameEnd;
    float centerEndX = 0.0f;
    float centerEndY = 0.0f;
    Rect bounds;
};

// The keyboard's notifications. Will-hide is posted at once when the keyboard goes away; the
// others follow on the next turn of the run loop, as the system posts them once the keyboard has
// moved, and are dropped when the keyboard has been shown or hidden again since. A frame change
// whose frame lies below the view's bottom means that the keyboard left the screen.
class KeyboardObserver
{
public:
    virtual ~KeyboardObserver() = default;
    virtual void KeyboardDidShow(const KeyboardNotificationInfo* info) = 0;
    virtual void KeyboardWillHide(const KeyboardNotificationInfo* info) = 0;
    virtual void KeyboardDidChangeFrame(const KeyboardNotificationInfo* info) = 0;
};

// The system keyboard for text entry: the text control that is the first responder shows it with
// its traits and receives the typing; typing reaches the delegate only while the keyboard is
// shown, and the window is told so that it takes text input exactly then. Nothing is drawn: the
// keyboard covers a phone keyboard's height along the bottom of the GL view (216 points upright,
// 162 across; 264 and 352 on a tablet-sized view), and reports that frame to its observers.
// The running application's keyboard is the current one. Main thread only.
class Keyboard
{
public:
    explicit Keyboard(Application& application)
        : m_Application(application)
    {
    }
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    // The keyboard of the application that exists now; null while there is none.
    static Keyboard* GetCurrent();
    static void SetCurrent(Keyboard* keyboard);
    // Observers hear every keyboard's notifications, like those of the system's notification
    // centre; an observer removes itself before it is destroyed.
    static void AddObserver(KeyboardObserver* observer);
    static void RemoveObserver(KeyboardObserver* observer);

    void SetDelegate(KeyboardDelegate* delegate) { m_Delegate = delegate; }
    KeyboardDelegate* GetDelegate() const { return m_Delegate; }
    // Brings the keyboard up with the given traits; while it is up, only the traits change.
    void Show(const TextInputTraits& traits = TextInputTraits());
    void Hide();
    bool IsVisible() const { return m_Visible; }
    const TextInputTraits& GetTraits() const { return m_Traits; }
    // Where the keyboard is while it is up; zero while it is hidden.
    Rect GetFrame() const;
    // The GL view was laid out again (the interface turned): a keyboard that is up moves to the
    // new bottom and says so.
    void ViewBoundsChanged();

    // Typing from the window or the injector; dropped while hidden.
    void Type(const std::string& utf8);
    void Backspace();
    void Return();

    // The window that takes text input while the keyboard shows.
    void SetVisibilityObserver(std::function<void(bool visible)> observer)
    {
        m_Observer = std::move(observer);
    }

private:
    typedef void (KeyboardObserver::*Notification)(const KeyboardNotificationInfo*);

    // The bounds of the view the keyboard covers: the window's GL view, else the screen upright.
    void GetViewBounds(float* width, float* height) const;
    KeyboardNotificationInfo MakeInfo(bool onScreen) const;
    void Post(Notification notification, const KeyboardNotificationInfo* info);
    // Posts on the next turn, unless the keyboard has moved again by then.
    void PostLater(Notification notification, const KeyboardNotificationInfo& info);

    Application& m_Application;
    KeyboardDelegate* m_Delegate = nullptr;
    TextInputTraits m_Traits;
    bool m_Visible = false;
    // Counts the keyboard's movements, so that late notifications of an earlier one are dropped.
    unsigned m_Movement = 0;
    std::function<void(bool)> m_Observer;
};
} // namespace shell
