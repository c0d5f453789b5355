#pragma once

#include <functional>
#include <string>

namespace shell
{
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

// The system keyboard for text entry. Typing reaches the delegate only while the keyboard is
// shown; the window is told so that it takes text input exactly then.
class Keyboard
{
public:
    void SetDelegate(KeyboardDelegate* delegate) { m_Delegate = delegate; }
    void Show();
    void Hide();
    bool IsVisible() const { return m_Visible; }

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
    KeyboardDelegate* m_Delegate = nullptr;
    bool m_Visible = false;
    std::function<void(bool)> m_Observer;
};
} // namespace shell
