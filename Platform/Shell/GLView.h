#pragma once

#include "Platform/Shell/GLLayer.h"
#include "Platform/Shell/Touch.h"
#include "Platform/Shell/TouchRouter.h"
#include "Platform/Shell/TouchTracker.h"

#include <functional>
#include <vector>

namespace shell
{
class View;

// The view the engine draws into: its bounds in points (what the user sees, upright), its content
// scale (pixels per point), the rotation it is shown with, its GL layer, and the touches on it.
// Changing the bounds or the scale resizes the layer's drawable; the window that shows the view
// follows its bounds. Its subviews lie over it, the last added on top: a touch that lands on a
// shown subview with a touch receiver goes to that receiver, every other touch to the delegate.
class GLView
{
public:
    GLView(float width, float height);
    ~GLView();
    GLView(const GLView&) = delete;
    GLView& operator=(const GLView&) = delete;

    float GetWidth() const { return m_Width; }
    float GetHeight() const { return m_Height; }
    void SetBounds(float width, float height);
    float GetContentScaleFactor() const { return m_ContentScale; }
    // Factors of zero or less count as 1.
    void SetContentScaleFactor(float scale);
    // The rotation in radians the view is laid out with, from portrait.
    float GetRotation() const { return m_Rotation; }
    void SetRotation(float radians) { m_Rotation = radians; }

    GLLayer& GetLayer() { return m_Layer; }

    void SetTouchDelegate(TouchDelegate* delegate) { m_Router.SetGameDelegate(delegate); }
    TouchDelegate* GetTouchDelegate() const { return m_Router.GetGameDelegate(); }
    void SetMultipleTouchEnabled(bool enabled) { m_Touches.SetMultipleTouchEnabled(enabled); }
    bool IsMultipleTouchEnabled() const { return m_Touches.IsMultipleTouchEnabled(); }
    void SetExclusiveTouch(bool exclusive) { m_ExclusiveTouch = exclusive; }
    bool IsExclusiveTouch() const { return m_ExclusiveTouch; }
    TouchTracker& GetTouchTracker() { return m_Touches; }

    // Through View::AddToView and View::RemoveFromSuperview.
    void AddSubview(View& view);
    void RemoveSubview(View& view);
    const std::vector<View*>& GetSubviews() const { return m_Subviews; }
    // The topmost shown subview with a receiver that the point lands on, or null.
    View* FindTouchedSubview(const TouchPoint& point) const;

    // Called after the bounds changed (the window resizes itself to them).
    void SetBoundsObserver(std::function<void()> observer) { m_BoundsObserver = observer; }

private:
    void UpdateDrawableSize();

    float m_Width;
    float m_Height;
    float m_ContentScale = 1.0f;
    float m_Rotation = 0.0f;
    bool m_ExclusiveTouch = false;
    GLLayer m_Layer;
    TouchRouter m_Router;
    TouchTracker m_Touches;
    std::vector<View*> m_Subviews;
    std::function<void()> m_BoundsObserver;
};
} // namespace shell
