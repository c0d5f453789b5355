/*
 * Keeps the layer's drawable at bounds times scale, and orders subviews from bottom to top. The
 * tracker passes touches to the router, which calls back FindTouchedSubview to choose a receiver.
 */
#include "Platform/Shell/GLView.h"

#include "Platform/Shell/View.h"

#include <algorithm>
#include <cmath>

namespace shell
{
GLView::GLView(float width, float height)
    : m_Width(width)
    , m_Height(height)
    , m_Router([this](const TouchPoint& point) { return FindTouchedSubview(point); })
{
    m_Touches.SetDelegate(&m_Router);
    UpdateDrawableSize();
}

GLView::~GLView()
{
    // Ends only because RemoveFromSuperview comes back through RemoveSubview, which shortens the
    // list.
    while (!m_Subviews.empty())
        m_Subviews.back()->RemoveFromSuperview();
}

void GLView::AddSubview(View& view)
{
    // A view added again moves to the top instead of being listed twice.
    std::erase(m_Subviews, &view);
    m_Subviews.push_back(&view);
}

void GLView::RemoveSubview(View& view)
{
    std::erase(m_Subviews, &view);
    m_Router.ForgetView(view);
}

View* GLView::FindTouchedSubview(const TouchPoint& point) const
{
    for (auto it = m_Subviews.rbegin(); it != m_Subviews.rend(); ++it)
    {
        View* view = *it;
        if (!view->IsHidden() && view->GetTouchReceiver() != nullptr && view->ContainsPoint(point))
            return view;
    }
    return nullptr;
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
    // Rounds to the nearest pixel: 100.3 points at scale 2 give 201, where a plain cast would give
    // 200.
    m_Layer.SetDrawableSize(static_cast<int>(std::lround(m_Width * m_ContentScale)),
                            static_cast<int>(std::lround(m_Height * m_ContentScale)));
}
} // namespace shell
