#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Input/InputAxis.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"

#include <array>
#include <bitset>
#include <string>
#include <vector>

// The global manager (class 13, slot 1) that holds the input state of one frame: which keys are
// held, went down or went up this frame (mouse buttons are keys 323 and up), the mouse position
// and movement, the joystick axes, the virtual axes configured in the main data file (17 default
// ones without it), the text typed this frame and the application's quit request. On this device
// the keys and the mouse come from the touches, through the GUI's mouse simulation; joysticks and
// the window never move. The player loop calls ProcessInput early in each frame, InputEndFrame
// at its end and ResetInputAxes when a text field took the keyboard during it. Key codes,
// joystick and axis indices from any caller are range-checked: outside them a key is never
// held and a joystick axis reads 0. Main thread only.
class InputManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(InputManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()

public:
    typedef std::vector<InputAxis> Axes;
    typedef std::bitset<kKeyCount> KeyBits;

    InputManager(MemLabelId label, ObjectCreationMode mode);
    ~InputManager() override;

    // The default axes only; the composition text emptied.
    void Reset() override;
    // Zeroes every axis, key and joystick.
    void CheckConsistency() override;

    // The 17 axes of a manager without stored ones.
    static Axes MakeDefaultAxes();

    // --- keys and buttons -------------------------------------------------------------------
    // Held, or went down this frame.
    bool GetKey(int key) const;
    bool GetKeyDown(int key) const;
    bool GetKeyUp(int key) const;
    // A change of state marks the key down or up for this frame; the same state again changes
    // nothing. Code 0 (no key) and codes outside the key codes are ignored.
    void SetKeyState(int key, bool pressed);
    bool GetAnyKey() const;
    bool GetAnyKeyThisFrame() const;
    // Over every axis of the name: held or down for any of its keys, whatever its kind.
    bool GetButton(const std::string& name) const;
    // Over every key axis of the name: any of its keys went down (up) this frame.
    bool GetButtonDown(const std::string& name) const;
    bool GetButtonUp(const std::string& name) const;

    // --- axes -------------------------------------------------------------------------------
    // The value of greatest magnitude among the axes of the name (the first of equal ones); 0
    // when no axis has the name.
    float GetAxis(const std::string& name) const;
    float GetAxisRaw(const std::string& name) const;
    Axes& GetAxes() { return m_Axes; }
    const Axes& GetAxes() const { return m_Axes; }

    // --- the frame ---------------------------------------------------------------------------
    // Joystick 0 takes the strongest position of every joystick, then every axis updates with
    // the time manager's frame delta.
    void ProcessInput();
    // Forgets what went down and up this frame, the mouse and window movement and the typed
    // text; held keys and the mouse position stay.
    void InputEndFrame();
    // Zeroes every axis value, key state, joystick position and movement.
    void ResetInputAxes();

    // --- mouse, joysticks and window --------------------------------------------------------
    // Pixels, origin bottom left.
    const Vector2f& GetMousePosition() const { return m_MousePos; }
    void SetMousePosition(const Vector2f& position) { m_MousePos = position; }
    // x, y and the scroll wheel.
    const Vector3f& GetMouseDelta() const { return m_MouseDelta; }
    void SetMouseDelta(const Vector3f& delta) { m_MouseDelta = delta; }
    const Vector2f& GetWindowMovement() const { return m_WindowMovement; }
    void SetWindowMovement(const Vector2f& movement) { m_WindowMovement = movement; }
    // Joystick 0 stands for all joysticks; 0 outside the joysticks and their axes.
    float GetJoystickPosition(int joystick, int axis) const;
    // Ignored outside the joysticks and their axes.
    void SetJoystickPosition(int joystick, int axis, float position);

    // --- text and settings ------------------------------------------------------------------
    const std::string& GetInputString() const { return m_InputString; }
    const std::string& GetCompositionString() const { return m_CompositionString; }
    const Vector2f& GetCompositionCursorPos() const { return m_CompositionCursorPos; }
    void SetCompositionCursorPos(const Vector2f& position) { m_CompositionCursorPos = position; }
    // Whether a GUI text field takes the keyboard's input now.
    bool GetTextFieldInput() const { return m_TextFieldInput; }
    void SetTextFieldInput(bool input) { m_TextFieldInput = input; }
    bool GetEatKeyPressOnTextFieldFocus() const { return m_EatKeyPressOnTextFieldFocus; }
    void SetEatKeyPressOnTextFieldFocus(bool eat) { m_EatKeyPressOnTextFieldFocus = eat; }
    int GetIMECompositionMode() const { return m_IMECompositionMode; }
    void SetIMECompositionMode(int mode) { m_IMECompositionMode = mode; }
    bool GetIMEIsSelected() const { return m_IMEIsSelected; }

    // The application was asked to quit: the app shell ends the process after the frame.
    bool ShouldQuit() const { return m_ShouldQuit; }
    void SetShouldQuit(bool quit) { m_ShouldQuit = quit; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Axes, "m_Axes", kMetaSimpleView);
    }

private:
    enum
    {
        kAxesPerJoystick = 20,
    };
    typedef std::array<std::array<float, kAxesPerJoystick>, kJoystickCount> JoystickPositions;

    static bool IsKeyCode(int key) { return key > 0 && key < kKeyCount; }
    static bool IsJoystickAxis(int joystick, int axis)
    {
        return joystick >= 0 && joystick < kJoystickCount && axis >= 0 && axis < kAxesPerJoystick;
    }
    // Whether a key axis of the name has a key in the set.
    bool IsKeyAxisInFrameSet(const std::string& name, const KeyBits& keys) const;
    void CombineJoysticks();

    Axes m_Axes;
    KeyBits m_CurrentKeyState;
    KeyBits m_ThisFrameKeyDown;
    KeyBits m_ThisFrameKeyUp;
    Vector3f m_MouseDelta;
    Vector2f m_MousePos;
    Vector2f m_WindowMovement;
    JoystickPositions m_JoystickPos;
    std::string m_InputString;
    std::string m_CompositionString;
    Vector2f m_CompositionCursorPos;
    bool m_TextFieldInput = false;
    bool m_EatKeyPressOnTextFieldFocus = true;
    int m_IMECompositionMode = 0;
    bool m_IMEIsSelected = false;
    bool m_ShouldQuit = false;
};

InputManager& GetInputManager();
// Null while slot 1 is empty (before the main data's settings are loaded).
InputManager* GetInputManagerPtr();
