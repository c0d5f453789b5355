#include "Platform/Shell/Keyboard.h"

namespace shell
{
void Keyboard::Show()
{
    if (m_Visible)
        return;
    m_Visible = true;
    if (m_Observer)
        m_Observer(true);
}

void Keyboard::Hide()
{
    if (!m_Visible)
        return;
    m_Visible = false;
    if (m_Observer)
        m_Observer(false);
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
} // namespace shell
