/*
 * Collects the raw input of a frame and answers queries by key code or by axis name. The setters
 * may be called at any time before ProcessInput, which merges the joysticks and then lets each
 * axis compute its value by reading back from this manager. Queries by name walk the whole axis
 * list, since names may repeat. InputEndFrame then drops what belonged to the frame alone, while
 * held keys and joystick positions carry over to the next one.
 */
#include "Runtime/Input/InputManager.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Input/TimeManager.h"

#include <cmath>

IMPLEMENT_CLASS(InputManager)
IMPLEMENT_OBJECT_SERIALIZE(InputManager)

namespace
{
InputAxis AnalogKeyAxis(const char* name, const char* positive, const char* negative,
                        const char* altPositive, const char* altNegative)
{
    InputAxis axis(name);
    axis.MakeAnalogKey(StringToKey(positive), StringToKey(negative), StringToKey(altPositive),
                       StringToKey(altNegative));
    return axis;
}

InputAxis ButtonAxis(const char* name, const char* positive, const char* altPositive)
{
    InputAxis axis(name);
    // A missing alternative becomes code 0, which GetKey reports as never held.
    axis.MakeButton(StringToKey(positive), altPositive != nullptr ? StringToKey(altPositive) : 0);
    return axis;
}

InputAxis MouseAxis(const char* name, int mouseAxis)
{
    InputAxis axis(name);
    axis.MakeMouse(mouseAxis);
    return axis;
}

InputAxis WindowMovementAxis(const char* name, int windowAxis)
{
    InputAxis axis(name);
    axis.MakeWindowMovement(windowAxis);
    return axis;
}

InputAxis JoystickAxis(const char* name, int joystickAxis, bool inverted)
{
    InputAxis axis(name);
    axis.MakeJoystick(joystickAxis);
    // Set after the preset, because MakeJoystick clears invert.
    axis.invert = inverted;
    return axis;
}

// The strongest value of the axes of a name, by the given reading.
template <class Reading>
float StrongestValue(const InputManager::Axes& axes, const std::string& name, Reading read)
{
    float strongest = 0.0F;
    for (const InputAxis& axis : axes)
    {
        if (axis.m_Name != name)
            continue;
        const float value = read(axis);
        // Magnitudes are compared but the signed value is kept: of -0.4 and 0.3 the answer is
        // -0.4. A NaN reading fails the comparison and is passed over.
        if (std::fabs(value) > std::fabs(strongest))
            strongest = value;
    }
    return strongest;
}
} // namespace

InputManager& GetInputManager()
{
    return static_cast<InputManager&>(GetManagerFromContext(ManagerContext::kInputManager));
}

InputManager* GetInputManagerPtr()
{
    return static_cast<InputManager*>(GetManagerPtrFromContext(ManagerContext::kInputManager));
}

// The empty braces zero the joystick floats, which would otherwise start indeterminate; the key
// bitsets clear themselves.
InputManager::InputManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , m_Axes(MakeDefaultAxes())
    , m_JoystickPos{}
{
}

InputManager::~InputManager() = default;

InputManager::Axes InputManager::MakeDefaultAxes()
{
    // Horizontal, Vertical, the three Fire buttons and Jump each appear twice, once for keys or
    // mouse buttons and once for the joystick. The lookups by name merge such pairs, so a caller
    // need not know which device was used.
    return {
        AnalogKeyAxis("Horizontal", "right", "left", "d", "a"),
        AnalogKeyAxis("Vertical", "up", "down", "w", "s"),
        ButtonAxis("Fire1", "left ctrl", "mouse 0"),
        ButtonAxis("Fire2", "left alt", "mouse 1"),
        ButtonAxis("Fire3", "left cmd", "mouse 2"),
        ButtonAxis("Jump", "space", nullptr),
        MouseAxis("Mouse X", 0),
        MouseAxis("Mouse Y", 1),
        MouseAxis("Mouse ScrollWheel", 2),
        WindowMovementAxis("Window Shake X", 0),
        WindowMovementAxis("Window Shake Y", 1),
        JoystickAxis("Horizontal", 0, false),
        JoystickAxis("Vertical", 1, true),
        ButtonAxis("Fire1", "joystick button 0", nullptr),
        ButtonAxis("Fire2", "joystick button 1", nullptr),
        ButtonAxis("Fire3", "joystick button 2", nullptr),
        ButtonAxis("Jump", "joystick button 3", nullptr),
    };
}

void InputManager::Reset()
{
    Super::Reset();
    // Key states and joystick positions are not cleared here; ResetInputAxes does that.
    m_Axes = MakeDefaultAxes();
    m_CompositionString.clear();
}

void InputManager::CheckConsistency()
{
    Super::CheckConsistency();
    ResetInputAxes();
}

// --- keys and buttons ------------------------------------------------------------------------

bool InputManager::GetKey(int key) const
{
    // The range test comes first because the bitset's operator[] does not check its index. The
    // second bit keeps a key that was pressed and released within one frame visible until
    // InputEndFrame.
    return IsKeyCode(key) && (m_CurrentKeyState[key] || m_ThisFrameKeyDown[key]);
}

bool InputManager::GetKeyDown(int key) const
{
    return IsKeyCode(key) && m_ThisFrameKeyDown[key];
}

bool InputManager::GetKeyUp(int key) const
{
    return IsKeyCode(key) && m_ThisFrameKeyUp[key];
}

void InputManager::SetKeyState(int key, bool pressed)
{
    if (!IsKeyCode(key))
        return;
    // The marks come from comparing with the old state, so that state is overwritten last. A press
    // and a release in the same frame leave both marks set, and GetKeyDown and GetKeyUp are then
    // both true.
    if (pressed && !m_CurrentKeyState[key])
        m_ThisFrameKeyDown[key] = true;
    else if (!pressed && m_CurrentKeyState[key])
        m_ThisFrameKeyUp[key] = true;
    m_CurrentKeyState[key] = pressed;
}

bool InputManager::GetAnyKey() const
{
    return m_CurrentKeyState.any() || m_ThisFrameKeyDown.any();
}

bool InputManager::GetAnyKeyThisFrame() const
{
    return m_ThisFrameKeyDown.any();
}

bool InputManager::GetButton(const std::string& name) const
{
    for (const InputAxis& axis : m_Axes)
        if (axis.m_Name == name && axis.IsAnyKeyDown(*this))
            return true;
    return false;
}

bool InputManager::IsKeyAxisInFrameSet(const std::string& name, const KeyBits& keys) const
{
    for (const InputAxis& axis : m_Axes)
    {
        // Other kinds are skipped here even if they have keys set, unlike in GetButton. A joystick
        // axis with a positive button can therefore be held without ever reporting down or up.
        if (axis.m_Name != name || axis.type != InputAxis::kKeyOrButton)
            continue;
        for (int key : {axis.positiveButton, axis.negativeButton, axis.altPositiveButton,
                        axis.altNegativeButton})
            if (IsKeyCode(key) && keys[key])
                return true;
    }
    return false;
}

bool InputManager::GetButtonDown(const std::string& name) const
{
    return IsKeyAxisInFrameSet(name, m_ThisFrameKeyDown);
}

bool InputManager::GetButtonUp(const std::string& name) const
{
    return IsKeyAxisInFrameSet(name, m_ThisFrameKeyUp);
}

// --- axes ------------------------------------------------------------------------------------

float InputManager::GetAxis(const std::string& name) const
{
    return StrongestValue(m_Axes, name, [](const InputAxis& axis) { return axis.value; });
}

float InputManager::GetAxisRaw(const std::string& name) const
{
    // The strongest axis is chosen among the raw readings, so it may differ from the one GetAxis
    // picks. With a key axis just starting at 0.05 and a joystick at 0.5, GetAxis answers 0.5, but
    // here the key's 1 wins.
    return StrongestValue(m_Axes, name, [](const InputAxis& axis) { return axis.GetValueRaw(); });
}

// --- the frame -------------------------------------------------------------------------------

void InputManager::ProcessInput()
{
    // Has to run before the axes update, since an axis with joyNum 0 reads the merged row.
    CombineJoysticks();
    const TimeManager* time = GetTimeManagerPtr();
    // Without a time manager the delta is 0: key values stop ramping, while mouse, window and
    // joystick axes, which do not use the time, still follow their input.
    const float deltaTime = time != nullptr ? time->GetDeltaTime() : 0.0F;
    for (InputAxis& axis : m_Axes)
        axis.Update(*this, deltaTime);
}

void InputManager::CombineJoysticks()
{
    std::array<float, kAxesPerJoystick>& any = m_JoystickPos[0];
    // The merged row is rebuilt from nothing each frame, so a position stored for joystick 0
    // itself is lost here. With joystick 1 at 0.3 and joystick 2 at -0.8 on an axis, the row gets
    // -0.8.
    any.fill(0.0F);
    for (int joystick = 1; joystick < kJoystickCount; ++joystick)
        for (int axis = 0; axis < kAxesPerJoystick; ++axis)
        {
            const float position = m_JoystickPos[joystick][axis];
            if (std::fabs(position) > std::fabs(any[axis]))
                any[axis] = position;
        }
}

void InputManager::InputEndFrame()
{
    m_ThisFrameKeyDown.reset();
    m_ThisFrameKeyUp.reset();
    // Movement is cleared because it is an amount per frame: left in place, a mouse at rest would
    // go on moving its axes until a new delta was set.
    m_MouseDelta = Vector3f();
    m_WindowMovement = Vector2f();
    m_InputString.clear();
}

void InputManager::ResetInputAxes()
{
    for (InputAxis& axis : m_Axes)
    {
        axis.value = 0.0F;
        axis.rawValue = 0.0F;
    }
    // Held keys are dropped without an up mark. A later release of such a key changes nothing,
    // while a repeated pressed state counts as a new press and marks it down again.
    m_CurrentKeyState.reset();
    m_ThisFrameKeyDown.reset();
    m_ThisFrameKeyUp.reset();
    for (std::array<float, kAxesPerJoystick>& joystick : m_JoystickPos)
        joystick.fill(0.0F);
    m_MouseDelta = Vector3f();
    m_WindowMovement = Vector2f();
}

// --- mouse, joysticks and window -------------------------------------------------------------

float InputManager::GetJoystickPosition(int joystick, int axis) const
{
    // Joystick and axis numbers come from an axis's settings, and indexing the arrays outside
    // their bounds would be undefined.
    if (!IsJoystickAxis(joystick, axis))
        return 0.0F;
    return m_JoystickPos[joystick][axis];
}

void InputManager::SetJoystickPosition(int joystick, int axis, float position)
{
    if (!IsJoystickAxis(joystick, axis))
        return;
    // The position stays until it is set again or ResetInputAxes runs; the end of a frame does not
    // clear it. The axes see it at the next ProcessInput.
    m_JoystickPos[joystick][axis] = position;
}
