#include "Platform/Shell/GLView.h"

#include <cmath>

namespace shell
{
GLView::GLView(float width, float height)
    : m_Width(width)
    , m_Height(height)
{
    UpdateDrawableSize();
}

void GLView::SetBounds(float width, float height)
{
    if (width == m_Width && height == m_Height)
        return;
    m_Width = width;
    m_Height = height;
    UpdateDrawableSize();
    if (m_BoundsObserver)
        m_BoundsObserver();
}

void GLView::SetContentScaleFactor(float scale)
{
    m_ContentScale = scale > 0.0f ? scale : 1.0f;
    UpdateDrawableSize();
}

void GLView::UpdateDrawableSize()
{
    m_Layer.SetDrawableSize(static_cast<int>(std::lround(m_Width * m_ContentScale)),
                            static_cast<int>(std::lround(m_Height * m_ContentScale)));
}
} // namespace shell
