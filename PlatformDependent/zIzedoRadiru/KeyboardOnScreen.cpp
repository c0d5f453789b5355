/*
 * Puts the system keyboard with its input line over the GL view and lets scripts drive it. There
 * is one native KeyboardDelegate, made on first use and shared by all KeyboardOnScreen objects,
 * which hold only their own options and pass them to Show. Show sets up a field or a text view and
 * gives it the focus; the shell's notifications then place the input line and update the visible
 * state. Done or return copies the typed text and calls Hide. The keyboard's rectangle and the
 * hide-input settings are file-level state, so they too are common to all script keyboards.
 */
#include "PlatformDependent/zIzedoRadiru/KeyboardOnScreen.h"

#include "Platform/Shell/GLView.h"
#include "PlatformDependent/zIzedoRadiru/MainWindow.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/ScreenManager.h"

#include <iterator>

namespace
{
const float kToolbarHeight = 48.0F;
// The Done button and the margins beside the one-line field.
const float kFieldInsets = 36.0F + 50.0F;
const float kHighDensityTextViewHeight = 75.0F;
const float kTextViewHeight = 100.0F;
const float kHighDensityDPI = 300.0F;

// Whether the input line may hide for each keyboard type: the three pads without a return key
// keep theirs.
const bool kInputMayHide[] = {true, true, true, true, false, false, false, true};

KeyboardDelegate* sActiveKeyboard = nullptr;
// Set when the input line is placed and emptied by KeyboardWillHide.
Rectf sKeyboardRect;
// What the script asked for. Show works out from it, in sHideInputFlag, whether the current
// keyboard really hides its input line.
bool sHideInput = false;
bool sHideInputFlag = false;
bool sShouldAutorotate[kAutoRotation + 1] = {};

int AutocorrectionType(bool autocorrection)
{
    return autocorrection ? shell::kAutocorrectionTypeDefault : shell::kAutocorrectionTypeNo;
}

int KeyboardAppearance(bool alert)
{
    return alert ? shell::kKeyboardAppearanceAlert : shell::kKeyboardAppearanceDefault;
}

KeyboardDelegate& GetOrCreateKeyboard()
{
    if (sActiveKeyboard == nullptr)
        sActiveKeyboard = VEKTU_NEW(KeyboardDelegate, kMemDefault)();
    return *sActiveKeyboard;
}

// Guards the index into sShouldAutorotate.
bool IsOrientationIndex(ScreenOrientation orientation)
{
    return orientation >= kPortrait && orientation <= kLandscapeRight;
}
} // namespace

// --- the native keyboard -----------------------------------------------------------------------

KeyboardDelegate::KeyboardDelegate()
    : m_TextView(shell::Rect{0.0F, 480.0F, 480.0F, 30.0F})
    , m_TextField(shell::Rect{0.0F, 0.0F, 480.0F, 30.0F})
    , m_ViewToolbar(shell::Rect{0.0F, 160.0F, 320.0F, 64.0F})
    , m_FieldToolbar(shell::Rect{0.0F, 160.0F, 320.0F, 64.0F})
{
    // The two inputs are attached differently: the one-line field sits inside its toolbar and
    // moves and hides with it, while the text view is added to the GL view by itself and has to be
    // hidden and placed separately. The starting frames are replaced once the keyboard's position
    // is known.
    m_TextView.SetHidden(true);
    m_TextView.SetDelegate(this);
    m_TextField.SetDelegate(this);
    m_ViewToolbar.SetHidden(true);
    m_ViewToolbar.SetItems({shell::ToolbarItem::DoneButton([this] { TextViewDone(); })});
    m_FieldToolbar.SetHidden(true);
    m_FieldToolbar.SetItems({shell::ToolbarItem::CustomView(m_TextField),
                             shell::ToolbarItem::DoneButton([this] { TextFieldDone(); })});
    shell::Keyboard::AddObserver(this);
}

KeyboardDelegate::~KeyboardDelegate()
{
    // The shell holds a plain pointer to this object, which must be gone before the object is.
    shell::Keyboard::RemoveObserver(this);
}

// Shows the keyboard with the text stored by SetText, so callers with a new text set it first.
// Without a GL view no input line is attached, but the input still gets the focus.
void KeyboardDelegate::Show(unsigned long keyboardType, bool autocorrection, bool multiline,
                            bool secure, bool alert, const std::string& placeholder)
{
    // Has to run before the members change: Hide uses m_Multiline and m_Toolbar to take away the
    // views of the previous keyboard, which may have been of the other kind.
    if (m_Active)
        Hide();
    // The type also indexes kInputMayHide, which has eight entries, so 8 and above fall back to
    // the default type.
    if (keyboardType >= std::size(kInputMayHide))
        keyboardType = shell::kKeyboardTypeDefault;
    m_Multiline = multiline;
    // If the script asked for hiding, a one-line keyboard of type 0 hides its input, while type 4
    // or a multiline one keeps it.
    sHideInputFlag = sHideInput && !multiline && kInputMayHide[keyboardType];

    shell::TextInputTraits traits;
    traits.keyboardType = static_cast<int>(keyboardType);
    traits.autocorrectionType = AutocorrectionType(autocorrection);
    traits.secureTextEntry = secure;
    traits.keyboardAppearance = KeyboardAppearance(alert);
    shell::GLView* view = iphone::GetOpenGLESView();
    if (!multiline)
    {
        // A hidden input line takes the toolbar's Done button with it, so the return key becomes
        // the Done key instead.
        traits.returnKeyType = sHideInputFlag ? shell::kReturnKeyDone : shell::kReturnKeyDefault;
        m_TextField.SetPlaceholder(placeholder);
        m_TextField.SetText(m_Text);
        m_TextField.SetTraits(traits);
        m_InputView = &m_TextField;
        m_Toolbar = &m_FieldToolbar;
    }
    else
    {
        // SetTraits is given a whole new set of traits, so the text view's own return key is
        // carried over.
        traits.returnKeyType = m_TextView.GetTraits().returnKeyType;
        m_TextView.SetText(m_Text);
        m_TextView.SetTraits(traits);
        m_InputView = &m_TextView;
        m_Toolbar = &m_ViewToolbar;
        if (view != nullptr)
            m_TextView.AddToView(*view);
    }
    if (view != nullptr)
        m_Toolbar->AddToView(*view);
    m_InputView->BecomeFirstResponder();
    // Cleared here because a Hide at the top of this method sets it.
    m_Done = false;
    m_Active = true;
}

void KeyboardDelegate::Hide()
{
    // Called directly so that the rectangle and flags are reset at once, without waiting for the
    // shell's notification. If that comes later, it just repeats the reset.
    KeyboardWillHide(nullptr);
    if (m_InputView != nullptr)
        m_InputView->ResignFirstResponder();
    if (m_Multiline)
        m_TextView.RemoveFromSuperview();
    if (m_Toolbar != nullptr)
        m_Toolbar->RemoveFromSuperview();
    m_Done = true;
}

void KeyboardDelegate::OrientationStep1()
{
    // m_Visible is set only after an input view was found, and Show sets the toolbar together with
    // it, so past this test m_Toolbar is not null.
    if (!m_Visible)
        return;
    if (m_Multiline)
        m_TextView.SetHidden(true);
    m_Toolbar->SetHidden(true);
}

// Taking the typing away and back makes the keyboard lay itself out for the new orientation.
void KeyboardDelegate::OrientationStep2()
{
    if (!m_Visible)
        return;
    if (m_Multiline)
        m_TextView.SetHidden(false);
    m_Toolbar->SetHidden(false);
    m_InputView->ResignFirstResponder();
    m_InputView->BecomeFirstResponder();
}

void KeyboardDelegate::KeyboardDidShow(const shell::KeyboardNotificationInfo* info)
{
    if (info == nullptr || m_InputView == nullptr)
        return;
    const float width = info->bounds.width;
    const float height = info->bounds.height;
    // The notification gives the centre and the size, while the input line needs the top left
    // corner. A centre of (160, 372) and a size of 320 by 216 give x = 0 and y = 264.
    PositionTextInput(info->centerEndX - width / 2.0F, info->centerEndY - height / 2.0F, width,
                      height);
    m_Toolbar->SetHidden(sHideInputFlag);
    m_Active = true;
    m_Visible = true;
}

// Serves both as the shell's notification and as the first step of Hide, which passes null; the
// argument is not read. The rectangle is cleared even if no keyboard has been shown.
void KeyboardDelegate::KeyboardWillHide(const shell::KeyboardNotificationInfo*)
{
    sKeyboardRect = Rectf();
    if (m_InputView == nullptr)
        return;
    m_Toolbar->SetHidden(true);
    m_Active = false;
    m_Visible = false;
}

// Frames are in the GL view's points already; without a GL view there is no input line to move.
void KeyboardDelegate::KeyboardDidChangeFrame(const shell::KeyboardNotificationInfo* info)
{
    const shell::GLView* view = iphone::GetOpenGLESView();
    if (info == nullptr || m_InputView == nullptr || view == nullptr)
        return;
    m_Toolbar->SetHidden(sHideInputFlag);
    m_Active = true;
    m_Visible = true;
    const shell::Rect& frame = info->frameEnd;
    // A keyboard whose top edge lies at or below the bottom of the view has slid off the screen.
    // With a view 480 high, y = 480 counts as hidden and y = 264 is placed normally.
    if (frame.y >= view->GetHeight())
    {
        m_Active = false;
        m_Visible = false;
        m_Toolbar->SetHidden(true);
        return;
    }
    PositionTextInput(frame.x, frame.y, frame.width, frame.height);
}

void KeyboardDelegate::TextFieldReturned(shell::TextField&)
{
    TextFieldDone();
}

bool KeyboardDelegate::TextViewShouldReturn(shell::TextView&)
{
    TextViewDone();
    return true;
}

void KeyboardDelegate::TextFieldDone()
{
    // Copied into m_Text because Show fills the control from there, so the typed text is still
    // present when the keyboard is shown again.
    m_Text = m_TextField.GetText();
    Hide();
}

void KeyboardDelegate::TextViewDone()
{
    m_Text = m_TextView.GetText();
    Hide();
}

// The shell shows no status bar, so the input line sits right on the keyboard's top edge.
void KeyboardDelegate::PositionTextInput(float x, float y, float width, float height)
{
    // For a keyboard at y = 264 with width 320, the toolbar goes to y = 216. The one-line field
    // becomes 320 - 86 = 234 wide. A text view 100 high goes to y = 116, one 75 high to y = 141.
    m_Toolbar->SetFrame(shell::Rect{0.0F, y - kToolbarHeight, width, kToolbarHeight});
    if (!m_Multiline)
    {
        // Only the width changes; the rest of the frame is kept.
        shell::Rect field = m_TextField.GetFrame();
        field.width = width - kFieldInsets;
        m_TextField.SetFrame(field);
    }
    else
    {
        const ScreenManager* screen = GetScreenManagerPtr();
        // Exactly 300 DPI, or no screen manager, gives the taller text view.
        const float textHeight = screen != nullptr && screen->GetDPI() > kHighDensityDPI
                                     ? kHighDensityTextViewHeight
                                     : kTextViewHeight;
        m_TextView.SetFrame(shell::Rect{0.0F, y - kToolbarHeight - textHeight, width, textHeight});
        m_TextView.SetHidden(false);
    }
    sKeyboardRect = Rectf(x, y, width, height);
}

KeyboardDelegate* GetActiveKeyboard()
{
    return sActiveKeyboard;
}

// --- one script keyboard -----------------------------------------------------------------------

void KeyboardOnScreen::Init()
{
    GetOrCreateKeyboard();
}

void KeyboardOnScreen::Hide()
{
    if (sActiveKeyboard != nullptr)
        sActiveKeyboard->Hide();
}

// Creating the object shows the keyboard at once. The text is stored first because Show copies it
// into the control.
KeyboardOnScreen::KeyboardOnScreen(const std::string& text, unsigned long keyboardType,
                                   bool autocorrection, bool multiline, bool secure, bool alert,
                                   const std::string& placeholder)
    : m_KeyboardType(keyboardType)
    , m_Placeholder(placeholder)
    , m_Autocorrection(autocorrection)
    , m_Multiline(multiline)
    , m_Secure(secure)
    , m_Alert(alert)
{
    KeyboardDelegate& keyboard = GetOrCreateKeyboard();
    keyboard.SetText(text);
    keyboard.Show(m_KeyboardType, m_Autocorrection, m_Multiline, m_Secure, m_Alert, m_Placeholder);
}

void KeyboardOnScreen::setActive(bool active)
{
    KeyboardDelegate& keyboard = GetOrCreateKeyboard();
    if (active)
        keyboard.Show(m_KeyboardType, m_Autocorrection, m_Multiline, m_Secure, m_Alert,
                      m_Placeholder);
    else
        keyboard.Hide();
}

// This and the queries below report the shared keyboard, whichever object opened it, and are false
// until one exists.
bool KeyboardOnScreen::isActive() const
{
    return sActiveKeyboard != nullptr && sActiveKeyboard->IsActive();
}

bool KeyboardOnScreen::isDone() const
{
    return sActiveKeyboard != nullptr && sActiveKeyboard->IsDone();
}

bool KeyboardOnScreen::IsVisible()
{
    return sActiveKeyboard != nullptr && sActiveKeyboard->IsVisible();
}

// Reads the control that matches this object's mode and stores the text in the shared keyboard
// too, so the next Show starts from what was typed. The cast gives both branches of the choice the
// common base type.
std::string KeyboardOnScreen::getText() const
{
    KeyboardDelegate& keyboard = GetOrCreateKeyboard();
    const shell::TextInputView& control =
        m_Multiline ? static_cast<const shell::TextInputView&>(keyboard.GetTextView())
                    : keyboard.GetTextField();
    keyboard.SetText(control.GetText());
    return keyboard.GetText();
}

void KeyboardOnScreen::setText(const std::string& text)
{
    KeyboardDelegate& keyboard = GetOrCreateKeyboard();
    shell::TextInputView& control = m_Multiline
                                        ? static_cast<shell::TextInputView&>(keyboard.GetTextView())
                                        : keyboard.GetTextField();
    // Both copies are set: the control for what is on screen now, and the stored text because Show
    // would otherwise overwrite the control with the old one.
    control.SetText(text);
    keyboard.SetText(text);
}

void KeyboardOnScreen::setInputHidden(bool hidden)
{
    // Takes effect at the next Show; a keyboard already on screen keeps its input line as it is.
    sHideInput = hidden;
}

bool KeyboardOnScreen::isInputHidden()
{
    return sHideInput;
}

Rectf KeyboardOnScreen::GetRect()
{
    return sKeyboardRect;
}

// An orientation outside the four fixed ones gives false, and the setter ignores it.
bool KeyboardOnScreen::GetAutorotateToScreenOrientation(ScreenOrientation orientation)
{
    return IsOrientationIndex(orientation) && sShouldAutorotate[orientation];
}

void KeyboardOnScreen::SetAutorotateToScreenOrientation(ScreenOrientation orientation, bool enabled)
{
    if (IsOrientationIndex(orientation))
        sShouldAutorotate[orientation] = enabled;
}

// Hides the input line, and step 2 brings it back, so the two calls belong in a pair around a
// rotation.
void VektuKeyboardOrientationStep1()
{
    if (sActiveKeyboard != nullptr)
        sActiveKeyboard->OrientationStep1();
}

void VektuKeyboardOrientationStep2()
{
    if (sActiveKeyboard != nullptr)
        sActiveKeyboard->OrientationStep2();
}
