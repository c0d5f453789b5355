#pragma once

#include "Platform/Shell/TextInputView.h"

namespace shell
{
class TextView;

class TextViewDelegate
{
public:
    virtual ~TextViewDelegate() = default;
    // The return key was pressed while the view had the keyboard: true when that ends the
    // editing, false to type a line break.
    virtual bool TextViewShouldReturn(TextView& view) = 0;
};

// A multi-line text input. Without a delegate that ends the editing, the return key types a line
// break.
class TextView : public TextInputView
{
public:
    explicit TextView(const Rect& frame)
        : TextInputView(frame)
    {
    }

    void SetDelegate(TextViewDelegate* delegate) { m_Delegate = delegate; }

    void ReturnPressed() override;

private:
    TextViewDelegate* m_Delegate = nullptr;
};
} // namespace shell
