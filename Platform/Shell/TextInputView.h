#pragma once

#include "Platform/Shell/Keyboard.h"
#include "Platform/Shell/TextInputTraits.h"
#include "Platform/Shell/View.h"

#include <string>

namespace shell
{
// A control the user types into: its text (UTF-8) and the keyboard it asks for. Becoming the
// first responder brings up the application's keyboard with the control's traits and sends the
// typing here; resigning puts the keyboard away. The text is the whole state: there is no cursor
// or selection, typing appends and Backspace removes the last character. A control that is
// destroyed while it has the keyboard resigns first. Main thread only.
class TextInputView : public View, public KeyboardDelegate
{
public:
    ~TextInputView() override;

    const std::string& GetText() const { return m_Text; }
    void SetText(const std::string& text) { m_Text = text; }
    // Takes effect the next time the control becomes the first responder.
    const TextInputTraits& GetTraits() const { return m_Traits; }
    void SetTraits(const TextInputTraits& traits) { m_Traits = traits; }

    // False when there is no keyboard to bring up (no application runs).
    bool BecomeFirstResponder();
    // Nothing when the control does not have the keyboard.
    void ResignFirstResponder();
    bool IsFirstResponder() const;

    void InsertText(const std::string& utf8) override;
    void DeleteBackward() override;

protected:
    explicit TextInputView(const Rect& frame)
        : View(frame)
    {
    }

private:
    std::string m_Text;
    TextInputTraits m_Traits;
};
} // namespace shell
