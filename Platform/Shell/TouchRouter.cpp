/*
 * Splits touch events among the views and the game. A beginning touch is hit-tested once and its
 * owner kept in m_Owners under the touch's identifier, where the later phases look it up. An ended
 * or cancelled touch is routed before its entry is erased, because the routing still needs the
 * owner.
 */
#include "Platform/Shell/TouchRouter.h"

#include "Platform/Shell/View.h"

#include <algorithm>
#include <vector>

namespace shell
{
void TouchRouter::ForgetView(const View& view)
{
    // The entry stays, marked as gone: with no entry the rest of the touch would go to the game's
    // delegate.
    for (auto& entry : m_Owners)
        if (entry.second.view == &view)
            entry.second = Owner{nullptr, true};
}

void TouchRouter::TouchesBegan(const TouchSet& touches, const TouchSet& allTouches)
{
    // Without a hit test the owner's view is null, which means the game.
    for (const Touch* touch : touches)
        m_Owners[touch->identifier] = Owner{m_HitTest ? m_HitTest(touch->location) : nullptr};
    Route(touches, allTouches, &TouchDelegate::TouchesBegan);
}

void TouchRouter::TouchesMoved(const TouchSet& touches, const TouchSet& allTouches)
{
    Route(touches, allTouches, &TouchDelegate::TouchesMoved);
}

void TouchRouter::TouchesEnded(const TouchSet& touches, const TouchSet& allTouches)
{
    Route(touches, allTouches, &TouchDelegate::TouchesEnded);
    ForgetEnded(touches);
}

void TouchRouter::TouchesCancelled(const TouchSet& touches, const TouchSet& allTouches)
{
    Route(touches, allTouches, &TouchDelegate::TouchesCancelled);
    ForgetEnded(touches);
}

TouchDelegate* TouchRouter::ReceiverOf(const Touch& touch) const
{
    const auto found = m_Owners.find(touch.identifier);
    if (found == m_Owners.end())
        return m_GameDelegate;
    const Owner& owner = found->second;
    if (owner.gone)
        return nullptr;
    return owner.view != nullptr ? owner.view->GetTouchReceiver() : m_GameDelegate;
}

void TouchRouter::Route(const TouchSet& touches, const TouchSet& allTouches, Phase phase)
{
    // Collected without duplicates, so two touches with the same receiver make one call.
    std::vector<TouchDelegate*> receivers;
    for (const Touch* touch : touches)
    {
        TouchDelegate* receiver = ReceiverOf(*touch);
        if (receiver != nullptr &&
            std::find(receivers.begin(), receivers.end(), receiver) == receivers.end())
            receivers.push_back(receiver);
    }
    for (TouchDelegate* receiver : receivers)
    {
        TouchSet changed;
        TouchSet all;
        for (const Touch* touch : touches)
            if (ReceiverOf(*touch) == receiver)
                changed.push_back(touch);
        // If fingers 1 and 3 are on a view, 2 is the game's and 1 moves, the view gets 1 as
        // changed and 1 and 3 as all.
        for (const Touch* touch : allTouches)
            if (ReceiverOf(*touch) == receiver)
                all.push_back(touch);
        (receiver->*phase)(changed, all);
    }
}

void TouchRouter::ForgetEnded(const TouchSet& touches)
{
    for (const Touch* touch : touches)
        m_Owners.erase(touch->identifier);
}
} // namespace shell
