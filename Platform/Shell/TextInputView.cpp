/*
 * Connects a control's text with the one current keyboard: a control is the first responder while
 * it is the delegate of a visible keyboard, so it keeps no flag of its own that could fall out of
 * step.
 */
#include "Platform/Shell/TextInputView.h"

namespace shell
{
namespace
{
bool IsContinuationByte(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}
} // namespace

TextInputView::~TextInputView()
{
    ResignFirstResponder();
}

bool TextInputView::BecomeFirstResponder()
{
    Keyboard* keyboard = Keyboard::GetCurrent();
    if (keyboard == nullptr)
        return false;
    keyboard->SetDelegate(this);
    keyboard->Show(m_Traits);
    return true;
}

void TextInputView::ResignFirstResponder()
{
    if (!IsFirstResponder())
        return;
    // Not null here, since IsFirstResponder() has just found it.
    Keyboard* keyboard = Keyboard::GetCurrent();
    keyboard->Hide();
    keyboard->SetDelegate(nullptr);
}

bool TextInputView::IsFirstResponder() const
{
    const Keyboard* keyboard = Keyboard::GetCurrent();
    return keyboard != nullptr && keyboard->GetDelegate() == this && keyboard->IsVisible();
}

void TextInputView::InsertText(const std::string& utf8)
{
    m_Text += utf8;
}

// One character may be several bytes: the continuation bytes go with their lead byte.
void TextInputView::DeleteBackward()
{
    // For "aé" (61 C3 A9) end goes from 3 to 2 and the erase starts at 1, leaving "a"; an empty
    // text stays empty.
    size_t end = m_Text.size();
    while (end > 0 && IsContinuationByte(m_Text[end - 1]))
        --end;
    m_Text.erase(end > 0 ? end - 1 : 0);
}
} // namespace shell
