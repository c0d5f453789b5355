#pragma once

#include "Platform/Shell/Keyboard.h"
#include "Platform/Shell/TextField.h"
#include "Platform/Shell/TextView.h"
#include "Platform/Shell/Toolbar.h"
#include "Runtime/Graphics/ScreenOrientation.h"
#include "Runtime/Math/Rectf.h"

#include <string>

// The on-screen keyboard of the scripts. There is one keyboard for the process: the system's
// keyboard together with the engine's own input line, a one-line text field in a toolbar with a
// Done button, or a multi-line text view above such a toolbar, both placed right above the
// keyboard. Every script keyboard drives the same native state (KeyboardDelegate); a
// KeyboardOnScreen is one script keyboard with the options it opens with. Only the whole text
// crosses between the engine and the controls. Main thread only.

// The single native keyboard state, created once and never destroyed: its controls, the text the
// engine last knew, and whether the keyboard is open, finished and on screen. It hears the
// keyboard's notifications and its controls' return and Done keys.
class KeyboardDelegate : public shell::KeyboardObserver,
                         public shell::TextFieldDelegate,
                         public shell::TextViewDelegate
{
public:
    KeyboardDelegate();
    ~KeyboardDelegate() override;

    // Shows the keyboard with these options for the text held; an open one is hidden first.
    // Keyboard types outside 0-7 count as the default keyboard (0).
    void Show(unsigned long keyboardType, bool autocorrection, bool multiline, bool secure,
              bool alert, const std::string& placeholder);
    // Puts the keyboard and the input line away; the keyboard is finished then.
    void Hide();
    // Before and after the app shell turns the view while the keyboard is on screen.
    void OrientationStep1();
    void OrientationStep2();

    const std::string& GetText() const { return m_Text; }
    void SetText(const std::string& text) { m_Text = text; }
    shell::TextField& GetTextField() { return m_TextField; }
    shell::TextView& GetTextView() { return m_TextView; }
    // The control and the toolbar in use; null before the first show.
    shell::TextInputView* GetInputView() { return m_InputView; }
    shell::Toolbar* GetToolbar() { return m_Toolbar; }
    bool IsMultiline() const { return m_Multiline; }
    bool IsActive() const { return m_Active; }
    bool IsDone() const { return m_Done; }
    bool IsVisible() const { return m_Visible; }

    void KeyboardDidShow(const shell::KeyboardNotificationInfo* info) override;
    void KeyboardWillHide(const shell::KeyboardNotificationInfo* info) override;
    void KeyboardDidChangeFrame(const shell::KeyboardNotificationInfo* info) override;
    void TextFieldReturned(shell::TextField& field) override;
    // Nothing is drawn on this platform, so there is no Done button to tap: the return key of the
    // multi-line view finishes it as Done does.
    bool TextViewShouldReturn(shell::TextView& view) override;

private:
    void TextFieldDone();
    void TextViewDone();
    void PositionTextInput(float x, float y, float width, float height);

    std::string m_Text;
    shell::TextView m_TextView;
    shell::TextField m_TextField;
    shell::TextInputView* m_InputView = nullptr;
    shell::Toolbar m_ViewToolbar;
    shell::Toolbar m_FieldToolbar;
    shell::Toolbar* m_Toolbar = nullptr;
    bool m_Multiline = false;
    bool m_Active = false;
    bool m_Done = false;
    bool m_Visible = false;
};

// The native keyboard; null until a keyboard was first needed.
KeyboardDelegate* GetActiveKeyboard();

// One script keyboard: it opens the keyboard when made and keeps its options, so that it can open
// it again. Destroying it leaves the keyboard as it is.
class KeyboardOnScreen
{
public:
    // Makes the native keyboard; the app shell calls it once while preparing its run loop, later
    // calls do nothing.
    static void Init();
    // Puts the keyboard away if there is one; the level loader calls it before a level loads.
    static void Hide();

    KeyboardOnScreen(const std::string& text, unsigned long keyboardType, bool autocorrection,
                     bool multiline, bool secure, bool alert, const std::string& placeholder);

    // True opens the keyboard again with this object's options (and the text held); false hides
    // it.
    void setActive(bool active);
    // The native keyboard's flags, the same for every script keyboard.
    bool isActive() const;
    bool isDone() const;
    static bool IsVisible();
    // The text of this object's kind of control, which becomes the text held.
    std::string getText() const;
    void setText(const std::string& text);

    // Whether the one-line input line is to be hidden where the keyboard type allows it; applies
    // to keyboards opened from then on.
    static void setInputHidden(bool hidden);
    static bool isInputHidden();
    // The keyboard's area in the view's points; zero while it is hidden.
    static Rectf GetRect();
    // Stored for scripts only, per orientation 1-4; other orientations read false.
    static bool GetAutorotateToScreenOrientation(ScreenOrientation orientation);
    static void SetAutorotateToScreenOrientation(ScreenOrientation orientation, bool enabled);

private:
    unsigned long m_KeyboardType;
    std::string m_Placeholder;
    bool m_Autocorrection;
    bool m_Multiline;
    bool m_Secure;
    bool m_Alert;
};

// Around an interface rotation while the keyboard shows: hides its input view and toolbar before,
// and shows them again and takes the typing back after.
void VektuKeyboardOrientationStep1();
void VektuKeyboardOrientationStep2();
