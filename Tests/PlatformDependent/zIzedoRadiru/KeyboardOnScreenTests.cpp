/*
 * Takes the on-screen keyboard through opening, typing, finishing, hiding, turning and sharing,
 * inside a simulated application shell. An action changes the keyboard's own state at once, but it
 * counts as visible only after m_Shell.Deliver() has passed on the system's report, so tests call
 * that between acting and checking the layout. In the upright 320 x 480 view the system keyboard
 * takes the lowest 216 points and a 48-point toolbar sits on top of it. Script keyboards are thin
 * handles on one shared KeyboardDelegate, found through GetActiveKeyboard().
 */
#include "PlatformDependent/zIzedoRadiru/KeyboardOnScreen.h"
#include "PlatformDependent/zIzedoRadiru/MainWindow.h"
#include "Tests/Support/Runtime/ShellInputForTests.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Writes a rectangle as "x,y WIDTHxHEIGHT" with fractions cut off, for example "0,216 320x48", so
// differences below one point do not show.
std::string Describe(const shell::Rect& rect)
{
    return std::to_string(static_cast<int>(rect.x)) + "," +
           std::to_string(static_cast<int>(rect.y)) + " " +
           std::to_string(static_cast<int>(rect.width)) + "x" +
           std::to_string(static_cast<int>(rect.height));
}

// Brings the script side's rectangles into the same notation as the shell's.
std::string Describe(const Rectf& rect)
{
    return Describe(shell::Rect{rect.x, rect.y, rect.width, rect.height});
}

// A portrait phone screen of 320 x 480 points whose window is the main window, so that the
// keyboard's controls go into its GL view.
class OnScreenKeyboardTest : public ::testing::Test
{
protected:
    // The main window has to be set before a keyboard is shown, since the controls are placed in
    // its view.
    OnScreenKeyboardTest() { iphone::SetMainWindow(m_Shell.GetApplication().GetWindow()); }
    ~OnScreenKeyboardTest() override
    {
        // The flag is static and would otherwise carry over into the next test. The main window is
        // cleared here because m_Shell, which owns it, is destroyed after this body.
        KeyboardOnScreen::setInputHidden(false);
        iphone::SetMainWindow(nullptr);
    }

    shell::GLView& GetGLView() { return m_Shell.GetApplication().GetWindow()->GetView(); }
    shell::Keyboard& GetSystemKeyboard() { return m_Shell.GetApplication().GetKeyboard(); }
    // The arguments after the type are autocorrection, multi-line, secure entry and alert
    // appearance, then the placeholder.
    void ShowOneLine(KeyboardDelegate& keyboard, unsigned long type = 0)
    {
        keyboard.Show(type, true, false, false, false, "name");
    }

    ShellInputForTests m_Shell;
};

TEST_F(OnScreenKeyboardTest, OneKeyboardIsClosedThenOpenThenOnScreenThenFinishedThenOpenAgain)
{
    KeyboardDelegate keyboard;
    EXPECT_FALSE(keyboard.IsActive());
    EXPECT_FALSE(keyboard.IsDone());
    EXPECT_FALSE(keyboard.IsVisible());
    EXPECT_EQ(keyboard.GetToolbar(), nullptr);

    // Text set before Show() is what the field starts with, and typing adds to it: "Jo" and "e"
    // give "Joe".
    keyboard.SetText("Jo");
    ShowOneLine(keyboard);
    EXPECT_TRUE(keyboard.IsActive());
    EXPECT_FALSE(keyboard.IsDone());
    EXPECT_FALSE(keyboard.IsVisible()) << "until the system reports the keyboard on screen";
    EXPECT_TRUE(keyboard.GetTextField().IsFirstResponder());
    EXPECT_EQ(keyboard.GetTextField().GetText(), "Jo");
    EXPECT_EQ(keyboard.GetTextField().GetPlaceholder(), "name");

    m_Shell.Deliver();
    EXPECT_TRUE(keyboard.IsVisible());
    shell::Toolbar* toolbar = keyboard.GetToolbar();
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar->GetSuperview(), &GetGLView());
    EXPECT_FALSE(toolbar->IsHidden());
    // The keyboard's top edge is at 480 - 216 = 264, and the toolbar starts 48 points higher, at
    // 216. The text field on it is 320 - 36 - 50 = 234 points wide.
    EXPECT_EQ(Describe(toolbar->GetFrame()), "0,216 320x48") << "right above the keyboard";
    EXPECT_EQ(keyboard.GetTextField().GetFrame().width, 320.0F - 36.0F - 50.0F);
    EXPECT_EQ(Describe(KeyboardOnScreen::GetRect()), "0,264 320x216");

    m_Shell.Inject().TypeText("e");
    m_Shell.Inject().PressReturn();
    m_Shell.Deliver();
    EXPECT_TRUE(keyboard.IsDone());
    EXPECT_FALSE(keyboard.IsActive());
    EXPECT_FALSE(keyboard.IsVisible());
    EXPECT_EQ(keyboard.GetText(), "Joe");
    // Finishing takes the toolbar out of the view but does not destroy it, so the pointer fetched
    // earlier still works.
    EXPECT_EQ(toolbar->GetSuperview(), nullptr);
    EXPECT_FALSE(GetSystemKeyboard().IsVisible());
    EXPECT_EQ(Describe(KeyboardOnScreen::GetRect()), "0,0 0x0");

    // Opening again clears the done state and keeps the finished text.
    ShowOneLine(keyboard);
    EXPECT_FALSE(keyboard.IsDone());
    EXPECT_TRUE(keyboard.IsActive());
    EXPECT_EQ(keyboard.GetTextField().GetText(), "Joe");
}

TEST_F(OnScreenKeyboardTest, TheDoneButtonFinishesWithTheTypedText)
{
    KeyboardDelegate keyboard;
    ShowOneLine(keyboard);
    // Typing works before Deliver(), because Show() has already made the text field first
    // responder.
    m_Shell.Inject().TypeText("Kim");
    m_Shell.Deliver();
    ASSERT_TRUE(keyboard.GetToolbar()->TapDone());
    EXPECT_TRUE(keyboard.IsDone());
    EXPECT_EQ(keyboard.GetText(), "Kim");
}

TEST_F(OnScreenKeyboardTest, TheMultiLineViewSitsAboveItsToolbarAt75Or100PointsByDensity)
{
    // At scale 1 the view is 100 points high and starts at 264 - 48 - 100 = 116; at scale 2 it is
    // 75 high and starts at 141.
    const struct
    {
        float scale;
        float height;
    } cases[] = {{1.0F, 100.0F}, {2.0F, 75.0F}};
    for (const auto& c : cases)
    {
        GetGLView().SetContentScaleFactor(c.scale);
        KeyboardDelegate keyboard;
        keyboard.SetText("line");
        keyboard.Show(0, false, true, false, true, "unused");
        m_Shell.Deliver();
        shell::TextView& view = keyboard.GetTextView();
        EXPECT_EQ(keyboard.GetInputView(), &view);
        EXPECT_EQ(view.GetSuperview(), &GetGLView());
        EXPECT_FALSE(view.IsHidden());
        EXPECT_EQ(view.GetFrame().height, c.height) << c.scale;
        EXPECT_EQ(view.GetFrame().y, 264.0F - 48.0F - c.height);
        EXPECT_EQ(view.GetTraits().autocorrectionType, shell::kAutocorrectionTypeNo);
        EXPECT_EQ(view.GetTraits().keyboardAppearance, shell::kKeyboardAppearanceAlert);
        EXPECT_EQ(Describe(keyboard.GetToolbar()->GetFrame()), "0,216 320x48");

        m_Shell.Inject().TypeText("s");
        // Return finishes the multi-line view too and adds no line break: the text ends up as
        // "lines".
        m_Shell.Inject().PressReturn();
        m_Shell.Deliver();
        EXPECT_TRUE(keyboard.IsDone());
        EXPECT_EQ(keyboard.GetText(), "lines");
        EXPECT_EQ(view.GetSuperview(), nullptr);
    }
    GetGLView().SetContentScaleFactor(1.0F);
}

TEST_F(OnScreenKeyboardTest, HidingTheInputLineDependsOnTheKeyboardType)
{
    // With hiding requested, types 4, 5 and 6 still keep their input line, and so does any
    // multi-line keyboard. Numbers beyond the known types, here 8 and 1000, are shown as type 0
    // and hidden like it.
    const struct
    {
        unsigned long type;
        bool multiline;
        bool hidden;
        int shownType;
    } cases[] = {
        {0, false, true, 0},  {1, false, true, 1},    {2, false, true, 2},  {3, false, true, 3},
        {4, false, false, 4}, {5, false, false, 5},   {6, false, false, 6}, {7, false, true, 7},
        {8, false, true, 0},  {1000, false, true, 0}, {0, true, false, 0},
    };
    KeyboardOnScreen::setInputHidden(true);
    KeyboardDelegate keyboard;
    for (const auto& c : cases)
    {
        keyboard.Show(c.type, true, c.multiline, false, false, "");
        m_Shell.Deliver();
        EXPECT_EQ(keyboard.GetToolbar()->IsHidden(), c.hidden) << c.type;
        EXPECT_EQ(GetSystemKeyboard().GetTraits().keyboardType, c.shownType) << c.type;
        if (!c.multiline)
        {
            // Without an input line there is no toolbar to finish from, so the return key becomes
            // Done; otherwise it stays the default.
            EXPECT_EQ(GetSystemKeyboard().GetTraits().returnKeyType,
                      c.hidden ? shell::kReturnKeyDone : shell::kReturnKeyDefault)
                << c.type;
        }
        keyboard.Hide();
    }
    KeyboardOnScreen::setInputHidden(false);
    // The next Show() picks up the cleared flag: type 0, hidden in the table above, now has its
    // toolbar.
    keyboard.Show(0, true, false, false, false, "");
    m_Shell.Deliver();
    EXPECT_FALSE(keyboard.GetToolbar()->IsHidden()) << "only when the script asks";
    keyboard.Hide();
}

TEST_F(OnScreenKeyboardTest, TurningTheViewWithTheKeyboardUpLaysItOutAgain)
{
    // Constructing the script object already opens the shared keyboard; no separate call is
    // needed.
    KeyboardOnScreen opened("turn", 0, true, false, false, false, "");
    m_Shell.Deliver();
    KeyboardDelegate& keyboard = *GetActiveKeyboard();
    // The two steps enclose the change of bounds: the first hides the toolbar while the view
    // turns, the second returns the typing focus, and the new layout is checked after the next
    // Deliver().
    VektuKeyboardOrientationStep1();
    EXPECT_TRUE(keyboard.GetToolbar()->IsHidden());
    GetGLView().SetBounds(480.0F, 320.0F);
    VektuKeyboardOrientationStep2();
    EXPECT_TRUE(keyboard.GetTextField().IsFirstResponder()) << "given the typing back";
    m_Shell.Deliver();
    EXPECT_TRUE(keyboard.IsVisible());
    EXPECT_TRUE(opened.isActive());
    EXPECT_FALSE(keyboard.GetToolbar()->IsHidden());
    // On its side the keyboard is 162 points high, so its top is at 320 - 162 = 158 and the
    // toolbar starts at 158 - 48 = 110.
    EXPECT_EQ(Describe(keyboard.GetToolbar()->GetFrame()), "0,110 480x48");
    EXPECT_EQ(Describe(KeyboardOnScreen::GetRect()), "0,158 480x162");

    KeyboardOnScreen::Hide();
    VektuKeyboardOrientationStep1();
    VektuKeyboardOrientationStep2();
    EXPECT_FALSE(GetSystemKeyboard().IsVisible()) << "a hidden keyboard is left alone";
    GetGLView().SetBounds(320.0F, 480.0F);
}

TEST_F(OnScreenKeyboardTest, EveryScriptKeyboardSharesTheOneKeyboard)
{
    KeyboardOnScreen first("first", 0, true, false, false, false, "");
    m_Shell.Deliver();
    // Opening the second takes over the shared keyboard, including its text, type and secure
    // entry, without the first being closed.
    KeyboardOnScreen second("second", shell::kKeyboardTypeNumberPad, false, false, true, false,
                            "pin");
    EXPECT_FALSE(first.isDone()) << "the flags of the second";
    EXPECT_TRUE(first.isActive());
    EXPECT_EQ(second.getText(), "second");
    EXPECT_EQ(first.getText(), "second") << "one text for the process";
    EXPECT_EQ(GetSystemKeyboard().GetTraits().keyboardType, shell::kKeyboardTypeNumberPad);
    EXPECT_TRUE(GetSystemKeyboard().GetTraits().secureTextEntry);

    // Hiding through one handle finishes the keyboard for the other as well.
    second.setActive(false);
    EXPECT_TRUE(first.isDone());
    EXPECT_FALSE(second.isActive());
    EXPECT_EQ(second.getText(), "second") << "kept after a hide";
    // Each handle remembers its own options but not its text, so the first returns with the
    // default type and plain entry, still holding "second".
    first.setActive(true);
    EXPECT_EQ(GetSystemKeyboard().GetTraits().keyboardType, shell::kKeyboardTypeDefault)
        << "opened again with the first's options";
    EXPECT_FALSE(GetSystemKeyboard().GetTraits().secureTextEntry);
    EXPECT_EQ(first.getText(), "second");
    // While the keyboard is open, new text goes straight into the visible field.
    first.setText("changed");
    EXPECT_EQ(GetActiveKeyboard()->GetTextField().GetText(), "changed");
    KeyboardOnScreen::Hide();
    m_Shell.Deliver();
    EXPECT_FALSE(KeyboardOnScreen::IsVisible());
    EXPECT_EQ(Describe(KeyboardOnScreen::GetRect()), "0,0 0x0");
}

TEST(OnScreenKeyboard, AutorotationWishesAreKeptPerOrientation)
{
    const ScreenOrientation kept[] = {kPortrait, kPortraitUpsideDown, kLandscapeLeft,
                                      kLandscapeRight};
    // Each wish is switched on and off again, so none is left set for later tests.
    for (ScreenOrientation orientation : kept)
    {
        KeyboardOnScreen::SetAutorotateToScreenOrientation(orientation, true);
        EXPECT_TRUE(KeyboardOnScreen::GetAutorotateToScreenOrientation(orientation));
        KeyboardOnScreen::SetAutorotateToScreenOrientation(orientation, false);
        EXPECT_FALSE(KeyboardOnScreen::GetAutorotateToScreenOrientation(orientation));
    }
    // Values outside the four kept orientations are ignored when set and read back as false.
    for (int orientation : {0, 5, 6, -1})
    {
        KeyboardOnScreen::SetAutorotateToScreenOrientation(
            static_cast<ScreenOrientation>(orientation), true);
        EXPECT_FALSE(KeyboardOnScreen::GetAutorotateToScreenOrientation(
            static_cast<ScreenOrientation>(orientation)))
            << orientation;
    }
}
} // namespace
