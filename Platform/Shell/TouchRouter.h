#pragma once

#include "Platform/Shell/Touch.h"

#include <cstdint>
#include <functional>
#include <map>

namespace shell
{
class View;

// Sends each touch, for its whole life, to the view it landed on or else to the game's delegate.
// The view is found once, when the touch begins; each receiver gets its own touches as the
// changed ones and as all of the event's. A view that goes away takes its touches with it.
class TouchRouter : public TouchDelegate
{
public:
    // The view a touch landing at the point belongs to, or null for the game.
    using HitTest = std::function<View*(const TouchPoint& point)>;

    explicit TouchRouter(HitTest hitTest)
        : m_HitTest(std::move(hitTest))
    {
    }

    void SetGameDelegate(TouchDelegate* delegate) { m_GameDelegate = delegate; }
    TouchDelegate* GetGameDelegate() const { return m_GameDelegate; }
    // Drops the view's touches: nothing more of them is delivered.
    void ForgetView(const View& view);

    void TouchesBegan(const TouchSet& touches, const TouchSet& allTouches) override;
    void TouchesMoved(const TouchSet& touches, const TouchSet& allTouches) override;
    void TouchesEnded(const TouchSet& touches, const TouchSet& allTouches) override;
    void TouchesCancelled(const TouchSet& touches, const TouchSet& allTouches) override;

private:
    using Phase = void (TouchDelegate::*)(const TouchSet&, const TouchSet&);
    struct Owner
    {
        View* view = nullptr; // null: the game
        bool gone = false;    // the view went away
    };

    // Each owner's share of the event, the owners in the order of their first touch.
    void Route(const TouchSet& touches, const TouchSet& allTouches, Phase phase);
    // Null for a touch whose view has gone or that has no receiver.
    TouchDelegate* ReceiverOf(const Touch& touch) const;
    void ForgetEnded(const TouchSet& touches);

    HitTest m_HitTest;
    TouchDelegate* m_GameDelegate = nullptr;
    std::map<uint64_t, Owner> m_Owners;
};
} // namespace shell
