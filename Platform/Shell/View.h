#pragma once

#include "Platform/Shell/Touch.h"

namespace shell
{
class GLView;

// A rectangle in a view's points, origin top left.
struct Rect
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// A control shown over the GL view: its frame in the GL view's points, whether it is hidden, and
// the view it was added to (none until added), which lists it among its subviews until it is
// removed or destroyed. Nothing is drawn on this platform: the layer keeps the state that the
// phone's controls would show, for the engine and for tests to read. Main thread only.
class View
{
public:
    explicit View(const Rect& frame)
        : m_Frame(frame)
    {
    }
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    const Rect& GetFrame() const { return m_Frame; }
    void SetFrame(const Rect& frame) { m_Frame = frame; }
    bool IsHidden() const { return m_Hidden; }
    void SetHidden(bool hidden) { m_Hidden = hidden; }

    // Adding moves the view to the top of the new superview's subviews.
    void AddToView(GLView& superview);
    void RemoveFromSuperview();
    GLView* GetSuperview() const { return m_Superview; }

    // Where touches that begin inside the shown view go for their whole life; none passes them
    // through to the game.
    virtual TouchDelegate* GetTouchReceiver() { return nullptr; }
    // Whether a touch landing at the point (the GL view's points) lands on this view.
    virtual bool ContainsPoint(const TouchPoint& point) const;

private:
    Rect m_Frame;
    bool m_Hidden = false;
    GLView* m_Superview = nullptr;
};
} // namespace shell
