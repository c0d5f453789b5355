/*
 * Turns the input manager's state into one number per virtual axis and frame. Update picks the
 * rule by kind: keys ramp the value over time, joysticks pass through a dead zone, and mouse and
 * window movement is only scaled. The key rule continues from the previous frame's value, so
 * Update should run once a frame, after the manager's key and joystick state is complete. The
 * presets only fill in settings and never touch the running value.
 */
#include "Runtime/Input/InputAxis.h"

#include "Runtime/Input/InputManager.h"

#include <algorithm>
#include <cmath>

namespace
{
// A stored dead zone of 1 or more would divide by zero or flip the sign of the joystick value.
const float kLargestDeadZone = std::nextafter(1.0F, 0.0F);

// A NaN fails the comparison and so also becomes the largest allowed dead zone.
float DeadZoneBelowOne(float dead)
{
    return dead < kLargestDeadZone ? dead : kLargestDeadZone;
}
} // namespace

void InputAxis::MakeAnalogKey(int positive, int negative, int altPositive, int altNegative)
{
    positiveButton = positive;
    negativeButton = negative;
    altPositiveButton = altPositive;
    altNegativeButton = altNegative;
    type = kKeyOrButton;
    gravity = 3.0F;
    sensitivity = 3.0F;
    snap = true;
}

void InputAxis::MakeButton(int positive, int altPositive)
{
    positiveButton = positive;
    altPositiveButton = altPositive;
    negativeButton = 0;
    altNegativeButton = 0;
    type = kKeyOrButton;
    // So steep that the value acts as a switch: a frame of 0.01 s gives a step of 10, which is
    // clamped to 1 on press and to 0 on release.
    gravity = 1000.0F;
    sensitivity = 1000.0F;
    snap = false;
}

void InputAxis::MakeMouse(int mouseAxis)
{
    type = kMouseMovement;
    axis = mouseAxis;
    dead = 0.0F;
    sensitivity = 0.1F;
}

void InputAxis::MakeWindowMovement(int windowAxis)
{
    type = kWindowMovement;
    axis = windowAxis;
    dead = 0.0F;
    sensitivity = 0.1F;
}

void InputAxis::MakeJoystick(int joystickAxis)
{
    type = kJoystickAxis;
    axis = joystickAxis;
    sensitivity = 1.0F;
    dead = 0.19F;
    gravity = 0.0F;
    snap = false;
    invert = false;
}

void InputAxis::Update(const InputManager& input, float deltaTime)
{
    // Has to come before the first negation: leaving between the two would flip an inverted
    // value's sign on each call.
    if (type < kKeyOrButton || type > kWindowMovement)
        return;
    // An inverted value is stored negated; the update works on the upright one.
    if (invert)
        value = -value;
    switch (type)
    {
    case kKeyOrButton:
        UpdateKeys(input, deltaTime);
        break;
    case kMouseMovement:
    {
        const Vector3f& delta = input.GetMouseDelta();
        rawValue = axis == 0 ? delta.x : axis == 1 ? delta.y : delta.z;
        // The delta is already a whole frame's movement, so it is not multiplied by deltaTime.
        value = rawValue * sensitivity;
        break;
    }
    case kJoystickAxis:
        UpdateJoystick(input);
        break;
    case kWindowMovement:
    {
        const Vector2f& movement = input.GetWindowMovement();
        rawValue = axis == 0 ? movement.x : movement.y;
        value = rawValue * sensitivity;
        break;
    }
    }
    // rawValue is negated only here because each kind has just assigned it afresh.
    if (invert)
    {
        value = -value;
        rawValue = -rawValue;
    }
}

void InputAxis::UpdateKeys(const InputManager& input, float deltaTime)
{
    const bool positive = input.GetKey(positiveButton) || input.GetKey(altPositiveButton);
    const bool negative = input.GetKey(negativeButton) || input.GetKey(altNegativeButton);
    // With both directions held the value freezes where it is; with neither held it falls back
    // towards 0.
    if (positive == negative)
    {
        rawValue = 0.0F;
        if (!positive)
            DoGravity(deltaTime);
        return;
    }
    const float direction = positive ? 1.0F : -1.0F;
    rawValue = direction;
    // Snapping drops a value that points the other way at once.
    if (snap && value * direction < 0.0F)
    {
        value = 0.0F;
        // The value starts from 0 in the new direction on the next update.
        return;
    }
    value += direction * sensitivity * deltaTime;
    // Without snap, gravity helps a value that still points the wrong way. From -0.5 with
    // sensitivity and gravity 3 and 0.1 s, the first step gives -0.2 and this one 0.1.
    if (value * direction < 0.0F)
        value += direction * gravity * deltaTime;
    value = positive ? std::min(value, 1.0F) : std::max(value, -1.0F);
}

void InputAxis::UpdateJoystick(const InputManager& input)
{
    rawValue = input.GetJoystickPosition(joyNum, axis);
    // What lies beyond the dead zone is stretched back over 0 to 1, so the value leaves 0 without
    // a jump. With sensitivity 1 and dead zone 0.19, a position of 0.595 becomes 0.405 / 0.81 =
    // 0.5.
    const float scaled = rawValue * sensitivity;
    const float deadZone = DeadZoneBelowOne(dead);
    if (scaled > 1.0F)
        value = 1.0F;
    else if (scaled < -1.0F)
        value = -1.0F;
    else if (-deadZone < scaled && scaled < deadZone)
        value = 0.0F;
    else
        value = std::copysign((std::fabs(scaled) - deadZone) / (1.0F - deadZone), scaled);
}

void InputAxis::DoGravity(float deltaTime)
{
    // Zero gravity leaves a released axis at its last value.
    if (gravity == 0.0F)
        return;
    const float step = gravity * deltaTime;
    if (value > 0.0F)
        value = std::max(value - step, 0.0F);
    else if (value < 0.0F)
        value = std::min(value + step, 0.0F);
}

float InputAxis::GetValueRaw() const
{
    return type == kKeyOrButton ? rawValue : value;
}

bool InputAxis::IsAnyKeyDown(const InputManager& input) const
{
    return input.GetKey(positiveButton) || input.GetKey(negativeButton) ||
           input.GetKey(altPositiveButton) || input.GetKey(altNegativeButton);
}
