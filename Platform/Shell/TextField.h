#pragma once

#include "Platform/Shell/TextInputView.h"

#include <string>

namespace shell
{
class TextField;

class TextFieldDelegate
{
public:
    virtual ~TextFieldDelegate() = default;
    // The return key was pressed while the field had the keyboard.
    virtual void TextFieldReturned(TextField& field) = 0;
};

// A one-line text input with a placeholder shown while it is empty.
class TextField : public TextInputView
{
public:
    explicit TextField(const Rect& frame)
        : TextInputView(frame)
    {
    }

    const std::string& GetPlaceholder() const { return m_Placeholder; }
    void SetPlaceholder(const std::string& placeholder) { m_Placeholder = placeholder; }
    void SetDelegate(TextFieldDelegate* delegate) { m_Delegate = delegate; }

    void ReturnPressed() override;

private:
    std::string m_Placeholder;
    TextFieldDelegate* m_Delegate = nullptr;
};
} // namespace shell
