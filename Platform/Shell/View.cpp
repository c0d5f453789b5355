/*
 * Keeps a view and its superview in step: adding, removing and destroying all go through
 * RemoveFromSuperview, so a view leaves its old superview before it joins another.
 */
#include "Platform/Shell/View.h"

#include "Platform/Shell/GLView.h"

namespace shell
{
View::~View()
{
    RemoveFromSuperview();
}

void View::AddToView(GLView& superview)
{
    RemoveFromSuperview();
    m_Superview = &superview;
    superview.AddSubview(*this);
}

void View::RemoveFromSuperview()
{
    if (m_Superview == nullptr)
        return;
    GLView* superview = m_Superview;
    // Cleared first, so a nested call returns at once.
    m_Superview = nullptr;
    superview->RemoveSubview(*this);
}

bool View::ContainsPoint(const TouchPoint& point) const
{
    return point.x >= m_Frame.x && point.x < m_Frame.x + m_Frame.width && point.y >= m_Frame.y &&
           point.y < m_Frame.y + m_Frame.height;
}
} // namespace shell
