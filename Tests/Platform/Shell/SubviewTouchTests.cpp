/*
 * Checks which delegate receives a touch when subviews lie over a view that has a delegate of its
 * own. Fingers are fed to the view's touch tracker, and nothing is delivered until Dispatch is
 * called. All delegates write to one shared list, so the order between receivers can be checked as
 * well as the content. A touch goes to the topmost shown subview with a receiver under it, or else
 * to the view's own delegate, and stays there until it ends or its view goes away.
 */
#include "Platform/Shell/GLView.h"
#include "Platform/Shell/View.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
using namespace shell;

// Records "<name> <phase> <changed>/<all>" for each delivery.
class NamedTouchLog : public TouchDelegate
{
public:
    NamedTouchLog(std::string name, std::vector<std::string>& calls)
        : m_Name(std::move(name))
        , m_Calls(calls)
    {
    }
    void TouchesBegan(const TouchSet& t, const TouchSet& a) override { Record("began", t, a); }
    void TouchesMoved(const TouchSet& t, const TouchSet& a) override { Record("moved", t, a); }
    void TouchesEnded(const TouchSet& t, const TouchSet& a) override { Record("ended", t, a); }
    void TouchesCancelled(const TouchSet& t, const TouchSet& a) override
    {
        Record("cancelled", t, a);
    }

private:
    void Record(const char* phase, const TouchSet& touches, const TouchSet& all)
    {
        // "1/2" would mean one changed touch out of two that this delegate is told about.
        m_Calls.push_back(m_Name + " " + phase + " " + std::to_string(touches.size()) + "/" +
                          std::to_string(all.size()));
    }
    std::string m_Name;
    std::vector<std::string>& m_Calls;
};

class ReceivingView : public View
{
public:
    ReceivingView(const Rect& frame, TouchDelegate* receiver)
        : View(frame)
        , m_Receiver(receiver)
    {
    }
    // May return null, in which case touches pass through to whatever lies below.
    TouchDelegate* GetTouchReceiver() override { return m_Receiver; }

private:
    TouchDelegate* m_Receiver;
};

class SubviewTouchTest : public ::testing::Test
{
protected:
    // The view's own delegate gets the touches that no subview takes.
    SubviewTouchTest() { view.SetTouchDelegate(&game); }
    void Tap(int finger, float x, float y)
    {
        // Each phase is dispatched separately, so began and ended arrive as two deliveries. The
        // time keeps growing across taps, so a later tap never carries an earlier time.
        view.GetTouchTracker().FingerDown(finger, x, y, m_Time += 1.0);
        view.GetTouchTracker().Dispatch();
        view.GetTouchTracker().FingerUp(finger, x, y, m_Time += 0.1);
        view.GetTouchTracker().Dispatch();
    }

    // Declared before the logs, which hold a reference to it, and the logs before the view that
    // points to them; destruction runs the other way.
    std::vector<std::string> calls;
    NamedTouchLog game{"game", calls};
    NamedTouchLog banner{"banner", calls};
    NamedTouchLog cover{"cover", calls};
    GLView view{320.0f, 480.0f};

private:
    double m_Time = 0.0;
};

TEST_F(SubviewTouchTest, ATouchGoesToTheTopmostShownSubviewItLandsOn)
{
    ReceivingView bannerView(Rect{0, 430, 320, 50}, &banner);
    // Covers the whole view without a receiver, so the touches that expect "game" also show that a
    // plain view does not block them.
    View plain(Rect{0, 0, 320, 480});
    plain.AddToView(view);
    bannerView.AddToView(view);
    // The banner spans y from 430 up to 480, so 440 hits and 429 misses. Its right edge is 0 + 320
    // = 320, and that x is already outside.
    const struct
    {
        const char* name;
        float x, y;
        bool hidden;
        const char* receiver;
    } cases[] = {
        {"inside the banner", 10, 440, false, "banner"},
        {"above the banner", 10, 429, false, "game"},
        {"inside a hidden banner", 10, 440, true, "game"},
        {"on its right edge", 320, 440, false, "game"},
    };
    for (const auto& test : cases)
    {
        calls.clear();
        bannerView.SetHidden(test.hidden);
        Tap(1, test.x, test.y);
        const std::string receiver = test.receiver;
        EXPECT_EQ(calls,
                  (std::vector<std::string>{receiver + " began 1/1", receiver + " ended 1/1"}))
            << test.name;
    }
    ReceivingView coverView(Rect{0, 0, 320, 480}, &cover);
    coverView.AddToView(view);
    calls.clear();
    Tap(1, 10, 440);
    EXPECT_EQ(calls.front(), "cover began 1/1") << "the last added lies on top";
}

TEST_F(SubviewTouchTest, ATouchStaysWithItsViewAndEachReceiverSeesOnlyItsOwn)
{
    ReceivingView bannerView(Rect{0, 430, 320, 50}, &banner);
    bannerView.AddToView(view);
    TouchTracker& touches = view.GetTouchTracker();
    // Both fingers go down before one dispatch, yet each receiver is told of 1/1 and not 1/2,
    // because the other finger belongs to someone else.
    touches.FingerDown(1, 10, 440, 1.0);
    touches.FingerDown(2, 10, 100, 1.0);
    touches.Dispatch();
    touches.FingerMove(1, 10, 100, 1.1); // leaves the banner
    touches.Dispatch();
    // The moved finger now lies where the game's finger does, but it is still reported to the
    // banner, where it began.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"banner began 1/1", "game began 1/1", "banner moved 1/1"}));
}

TEST_F(SubviewTouchTest, AViewRemovedOrDestroyedTakesItsTouchesWithIt)
{
    for (bool destroy : {false, true})
    {
        calls.clear();
        // Held by pointer so that the second round can destroy the view while a finger is on it.
        auto bannerView = std::make_unique<ReceivingView>(Rect{0, 430, 320, 50}, &banner);
        bannerView->AddToView(view);
        TouchTracker& touches = view.GetTouchTracker();
        touches.FingerDown(1, 10, 440, 1.0);
        touches.Dispatch();
        if (destroy)
            bannerView.reset();
        else
            bannerView->RemoveFromSuperview();
        EXPECT_TRUE(view.GetSubviews().empty());
        // The finger lifts after its view has gone. Neither the banner nor the game hears of it:
        // handing it to the game would give an end without a beginning.
        touches.FingerUp(1, 10, 440, 1.1);
        touches.Dispatch();
        EXPECT_EQ(calls, (std::vector<std::string>{"banner began 1/1"})) << "destroy " << destroy;
        // A fresh touch on the same spot finds no banner and reaches the game, so the tracker
        // keeps nothing of the removed view.
        Tap(3, 10, 440);
        EXPECT_EQ(calls.back(), "game ended 1/1") << "destroy " << destroy;
    }
}

TEST_F(SubviewTouchTest, AViewWithoutAReceiverLetsTouchesThrough)
{
    ReceivingView bannerView(Rect{0, 430, 320, 50}, nullptr);
    bannerView.AddToView(view);
    Tap(1, 10, 440);
    EXPECT_EQ(calls.front(), "game began 1/1");
    GLView other(320.0f, 480.0f);
    // Adding the view elsewhere first takes it out of its old parent, so it has one parent at a
    // time.
    bannerView.AddToView(other);
    EXPECT_TRUE(view.GetSubviews().empty()) << "moved to the other view";
    EXPECT_EQ(other.GetSubviews().size(), 1u);
}
} // namespace
