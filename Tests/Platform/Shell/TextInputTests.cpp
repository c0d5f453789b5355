/*
 * Types into text controls through a headless application and checks the control's text, the
 * keyboard's state and the notifications sent. Injected input and the keyboard's "did"
 * notifications are checked after Turn() has run the loop, while first responder status,
 * visibility and the "will hide" notification are checked directly after the call that changes
 * them. The logs turn callbacks into strings, so one comparison covers both their content and
 * their order. The closing tests build what they need without the fixture: keyboard sizes for
 * several views, a field with no application, and a toolbar's button.
 */
#include "Platform/Shell/Application.h"
#include "Platform/Shell/ManualShellClock.h"
#include "Platform/Shell/TextField.h"
#include "Platform/Shell/TextView.h"
#include "Platform/Shell/Toolbar.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace shell;

// The screen size decides the keyboard's frame: 320 by 480 puts the keyboard at "0,264 320x216".
ShellOptions Screen(float width, float height)
{
    ShellOptions options;
    options.headless = true;
    options.screenWidth = width;
    options.screenHeight = height;
    return options;
}

// The casts cut fractions off, so a height of 216.7 would read as 216; only whole units are
// compared.
std::string Describe(const Rect& rect)
{
    return std::to_string(static_cast<int>(rect.x)) + "," +
           std::to_string(static_cast<int>(rect.y)) + " " +
           std::to_string(static_cast<int>(rect.width)) + "x" +
           std::to_string(static_cast<int>(rect.height));
}

// Writes down every keyboard notification with the frame it carries.
class NotificationLog : public KeyboardObserver
{
public:
    // Registered for exactly as long as the log lives, so the keyboard is not left holding a
    // pointer to a destroyed observer. The tests declare the log before the field, so it is still
    // there while the field is destroyed.
    NotificationLog() { Keyboard::AddObserver(this); }
    ~NotificationLog() override { Keyboard::RemoveObserver(this); }

    void KeyboardDidShow(const KeyboardNotificationInfo* info) override { Note("did show", info); }
    void KeyboardWillHide(const KeyboardNotificationInfo* info) override
    {
        Note("will hide", info);
    }
    void KeyboardDidChangeFrame(const KeyboardNotificationInfo* info) override
    {
        Note("did change frame", info);
    }

    std::vector<std::string> lines;

private:
    void Note(const char* what, const KeyboardNotificationInfo* info)
    {
        lines.push_back(std::string(what) + " " + Describe(info->frameEnd));
    }
};

// One log for both kinds of control; the prefix "field" or "view" tells which delegate method was
// called.
class ReturnLog : public TextFieldDelegate, public TextViewDelegate
{
public:
    void TextFieldReturned(TextField& field) override
    {
        returns.push_back("field " + field.GetText());
    }
    bool TextViewShouldReturn(TextView& view) override
    {
        // The view asks before it changes its text, so the text noted does not yet hold the line
        // break this return key may add.
        returns.push_back("view " + view.GetText());
        return endsEditing;
    }

    // The answer given to a text view: true keeps the line break out, false lets it in.
    bool endsEditing = true;
    std::vector<std::string> returns;
};

// A headless application with its window, whose run loop the test turns.
class TextInputTest : public ::testing::Test
{
protected:
    // The test framework builds the fixture without arguments, so the defaults apply: an upright
    // 320 by 480 screen.
    explicit TextInputTest(float width = 320.0f, float height = 480.0f)
        : m_Application(m_Clock, Screen(width, height))
    {
        m_Application.CreateWindow();
    }

    // Repeats as long as a pass reports a handled source, because handling one may queue another.
    // The first pass with a different result ends it.
    void Turn()
    {
        while (m_Application.GetRunLoop().RunOnce(0.0) == kRunLoopHandledSource)
        {
        }
    }

    Keyboard& GetKeyboard() { return m_Application.GetKeyboard(); }
    InputInjector& Inject() { return m_Application.GetInjector(); }

    // Must stay above the application, which takes the clock in its constructor and has to be
    // destroyed before it.
    ManualShellClock m_Clock;
    Application m_Application;
};

TEST_F(TextInputTest, TheFirstResponderTakesTheTypingWithTheKeyboardItAskedFor)
{
    TextField field(Rect{0, 0, 100, 30});
    ReturnLog log;
    field.SetDelegate(&log);
    field.SetText("ab");
    TextInputTraits traits;
    traits.keyboardType = kKeyboardTypeEmailAddress;
    traits.secureTextEntry = true;
    traits.returnKeyType = kReturnKeyDone;
    field.SetTraits(traits);

    // No control is first responder yet, so this text must go nowhere; the later check for "abcd"
    // would show it if it had been kept for the field.
    Inject().TypeText("lost");
    Turn();
    ASSERT_TRUE(field.BecomeFirstResponder());
    EXPECT_TRUE(field.IsFirstResponder());
    EXPECT_TRUE(GetKeyboard().IsVisible());
    EXPECT_EQ(GetKeyboard().GetTraits().keyboardType, kKeyboardTypeEmailAddress);
    EXPECT_TRUE(GetKeyboard().GetTraits().secureTextEntry);
    EXPECT_EQ(GetKeyboard().GetTraits().returnKeyType, kReturnKeyDone);

    // From "ab" the text grows to "abc\xC3\xA9", shrinks to "abc" and ends as "abcd". The return
    // key adds nothing to a field and only tells the delegate.
    Inject().TypeText("c\xC3\xA9");
    Inject().PressBackspace(); // the two bytes of one character go together
    Inject().TypeText("d");
    Inject().PressReturn();
    Turn();
    EXPECT_EQ(field.GetText(), "abcd");
    EXPECT_EQ(log.returns, std::vector<std::string>{"field abcd"});

    field.ResignFirstResponder();
    EXPECT_FALSE(GetKeyboard().IsVisible());
    Inject().TypeText("e");
    Turn();
    EXPECT_EQ(field.GetText(), "abcd");
}

TEST_F(TextInputTest, BackspaceOnAnEmptyControlAndAResponderThatGoesAway)
{
    auto view = std::make_unique<TextView>(Rect{0, 0, 100, 60});
    ASSERT_TRUE(view->BecomeFirstResponder());
    Inject().PressBackspace();
    Turn();
    EXPECT_EQ(view->GetText(), "");
    // Destroyed while it is still first responder, without resigning first.
    view.reset();
    EXPECT_FALSE(GetKeyboard().IsVisible()) << "a destroyed responder gives the keyboard up";
    EXPECT_EQ(GetKeyboard().GetDelegate(), nullptr);
    // Typing after the view is gone must not reach it; the keyboard's cleared delegate is what
    // prevents that.
    Inject().TypeText("x");
    Turn();
}

TEST_F(TextInputTest, TheReturnKeyOfATextViewBreaksTheLineUnlessItsDelegateEndsTheEditing)
{
    TextView view(Rect{0, 0, 100, 60});
    ReturnLog log;
    log.endsEditing = false;
    view.BecomeFirstResponder();
    Inject().TypeText("one");
    Inject().PressReturn();
    Inject().TypeText("two");
    Turn();
    EXPECT_EQ(view.GetText(), "one\ntwo") << "no delegate";

    // The first return is answered with false and adds a break to "one\ntwo"; the second is
    // answered with true and leaves "one\ntwo\n" as it is.
    view.SetDelegate(&log);
    Inject().PressReturn();
    Turn();
    log.endsEditing = true;
    Inject().PressReturn();
    Turn();
    EXPECT_EQ(view.GetText(), "one\ntwo\n");
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments; a list of one element does without them.
    EXPECT_EQ(log.returns, (std::vector<std::string>{"view one\ntwo", "view one\ntwo\n"}));
}

TEST_F(TextInputTest, NotificationsCarryThePhoneKeyboardsFrameAlongTheViewsBottom)
{
    NotificationLog log;
    TextField field(Rect{0, 0, 100, 30});
    field.BecomeFirstResponder();
    EXPECT_TRUE(log.lines.empty()) << "the keyboard tells once it has moved";
    Turn();
    // The top edge is the view's height less the keyboard's: 480 - 216 = 264.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"did change frame 0,264 320x216",
                                                   "did show 0,264 320x216"}));
    EXPECT_EQ(Describe(GetKeyboard().GetFrame()), "0,264 320x216");

    log.lines.clear();
    field.ResignFirstResponder();
    // Hiding is announced before the movement, so it still carries the frame at 264.
    EXPECT_EQ(log.lines, std::vector<std::string>{"will hide 0,264 320x216"}) << "at once";
    Turn();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"will hide 0,264 320x216",
                                                   "did change frame 0,480 320x216"}))
        << "below the view's bottom";
    // The notification gave the place the keyboard moved to, y = 480, but the hidden keyboard
    // itself reports an empty frame.
    EXPECT_EQ(Describe(GetKeyboard().GetFrame()), "0,0 0x0");
}

TEST_F(TextInputTest, LateNotificationsOfAMovementThatWasUndoneAreDropped)
{
    NotificationLog log;
    TextField field(Rect{0, 0, 100, 30});
    field.BecomeFirstResponder();
    // Resigning before the loop turns leaves the pending "did" notifications of the showing out of
    // date; only those of the hiding may arrive.
    field.ResignFirstResponder();
    Turn();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"will hide 0,264 320x216",
                                                   "did change frame 0,480 320x216"}));

    log.lines.clear();
    field.BecomeFirstResponder();
    Turn();
    log.lines.clear();
    field.ResignFirstResponder();
    field.BecomeFirstResponder(); // taken away and given back: the keyboard lays itself out again
    Turn();
    // "will hide" went out at once and cannot be taken back. The move down to 480 is dropped, and
    // the frame reported is the one at 264 again.
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"will hide 0,264 320x216", "did change frame 0,264 320x216",
                                        "did show 0,264 320x216"}));
}

TEST_F(TextInputTest, TurningTheInterfaceMovesAKeyboardThatIsUp)
{
    struct AlwaysRotate : InterfaceRotationDelegate
    {
        bool ShouldAutorotateToInterfaceOrientation(InterfaceOrientation) override { return true; }
        void WillRotateToInterfaceOrientation(InterfaceOrientation, double) override {}
        void DidRotateFromInterfaceOrientation(InterfaceOrientation) override {}
    } rotation;
    // The delegate is a local while the application belongs to the fixture and outlives it, so it
    // is unset again at the end of the test.
    m_Application.SetRotationDelegate(&rotation);
    m_Application.GetDevice().BeginGeneratingOrientationNotifications();
    NotificationLog log;
    TextField field(Rect{0, 0, 100, 30});
    field.BecomeFirstResponder();
    Turn();
    log.lines.clear();
    Inject().TurnDevice(kDeviceOrientationLandscapeLeft);
    Turn();
    // The view is now 480 by 320 and the keyboard 162 high, hence 320 - 162 = 158. It was up
    // already, so no "did show" follows.
    EXPECT_EQ(log.lines, std::vector<std::string>{"did change frame 0,158 480x162"});
    m_Application.SetRotationDelegate(nullptr);
}

TEST(TextInput, TheKeyboardsHeightFollowsTheViewsShapeAndSize)
{
    // In each case y is the view's height less the keyboard's, as in 768 - 352 = 416. The 640 by
    // 960 view keeps the 216 of the 320 by 480 one: the height does not simply scale with the
    // view.
    const struct
    {
        float width;
        float height;
        const char* frame;
    } cases[] = {
        {320, 480, "0,264 320x216"},   {480, 320, "0,158 480x162"}, {768, 1024, "0,760 768x264"},
        {1024, 768, "0,416 1024x352"}, {640, 960, "0,744 640x216"},
    };
    for (const auto& c : cases)
    {
        ManualShellClock clock;
        Application application(clock, Screen(c.width, c.height));
        application.CreateWindow();
        // Shown directly, with no control as first responder; the frame can be read without
        // turning the loop.
        application.GetKeyboard().Show();
        EXPECT_EQ(Describe(application.GetKeyboard().GetFrame()), c.frame)
            << c.width << "x" << c.height;
    }
}

TEST(TextInput, WithoutAnApplicationNoControlCanTakeTheKeyboard)
{
    TextField field(Rect{0, 0, 10, 10});
    EXPECT_FALSE(field.BecomeFirstResponder());
    EXPECT_FALSE(field.IsFirstResponder());
}

TEST(Toolbar, OnlyAShownBarsDoneButtonCanBeTapped)
{
    int taps = 0;
    TextField field(Rect{0, 0, 10, 10});
    Toolbar bar(Rect{0, 0, 320, 48});
    GLView view(320, 480);
    EXPECT_FALSE(bar.TapDone()) << "no items";
    bar.SetItems({ToolbarItem::CustomView(field), ToolbarItem::DoneButton([&taps] { ++taps; })});
    EXPECT_FALSE(bar.TapDone()) << "not in a view";
    bar.AddToView(view);
    bar.SetHidden(true);
    EXPECT_FALSE(bar.TapDone()) << "hidden";
    bar.SetHidden(false);
    EXPECT_TRUE(bar.TapDone());
    // The three refused taps must not have run the callback either, so the count is 1 and not 4.
    EXPECT_EQ(taps, 1);
    // The view is declared last and so destroyed first; the bar leaves it while both still exist.
    bar.RemoveFromSuperview();
    EXPECT_EQ(bar.GetSuperview(), nullptr);
}
} // namespace
