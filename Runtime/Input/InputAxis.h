#pragma once

#include "Runtime/Input/KeyNames.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"

#include <string>

class InputManager;

// One virtual axis: a named input whose value lies in [-1, 1] (or any value for mouse and window
// movement), made from two pairs of keys, a mouse axis, a joystick axis or the window's
// movement, with gravity, sensitivity, dead zone, snap and inversion. Several axes may share a
// name; the input manager answers the strongest of them. A plain record: the fields are the
// stored settings and the frame's value. Stored with key names in place of key codes; a name the
// key table lacks reads as no key.
class InputAxis
{
public:
    enum Kind
    {
        kKeyOrButton = 0,
        kMouseMovement = 1,
        kJoystickAxis = 2,
        kWindowMovement = 3,
    };

    InputAxis() = default;
    explicit InputAxis(const std::string& name)
        : m_Name(name)
    {
    }

    // The presets of the default axes; each sets its fields and leaves the others alone.
    void MakeAnalogKey(int positive, int negative, int altPositive, int altNegative);
    void MakeButton(int positive, int altPositive);
    void MakeMouse(int mouseAxis);
    void MakeWindowMovement(int windowAxis);
    void MakeJoystick(int joystickAxis);

    // The frame's value from the input manager's state, `deltaTime` seconds after the last one.
    // A kind outside Kind changes nothing.
    void Update(const InputManager& input, float deltaTime);
    // Moves a key axis's value towards 0 by gravity times the time, never past 0.
    void DoGravity(float deltaTime);
    // The key state unsmoothed (-1, 0 or 1) for keys; the value for every other kind.
    float GetValueRaw() const;
    // Whether any of the four keys is held or went down this frame.
    bool IsAnyKeyDown(const InputManager& input) const;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "InputAxis"; }

    std::string m_Name;
    std::string descriptiveName;
    std::string descriptiveNegativeName;
    int positiveButton = 0;
    int negativeButton = 0;
    int altPositiveButton = 0;
    int altNegativeButton = 0;
    // The joystick of a joystick axis; 0 is all joysticks.
    int joyNum = 0;
    int type = kKeyOrButton;
    float value = 0.0F;
    float rawValue = 0.0F;
    // Which mouse (0 x, 1 y, else the scroll wheel), joystick or window (0 x, else y) axis.
    int axis = 0;
    float gravity = 0.0F;
    float dead = 0.001F;
    float sensitivity = 0.1F;
    bool snap = false;
    bool invert = false;

private:
    void UpdateKeys(const InputManager& input, float deltaTime);
    void UpdateJoystick(const InputManager& input);
};

// A key code stored as its name.
template <class TransferFunction>
void TransferKeyName(TransferFunction& transfer, int& key, const char* name,
                     TransferMetaFlags flags)
{
    std::string keyName;
    if (transfer.IsWriting())
        keyName = KeyToString(key);
    transfer.Transfer(keyName, name, flags);
    if (transfer.IsReading())
        key = StringToKey(keyName);
}

template <class TransferFunction>
void InputAxis::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(descriptiveName, "descriptiveName");
    transfer.Transfer(descriptiveNegativeName, "descriptiveNegativeName");
    TransferKeyName(transfer, negativeButton, "negativeButton", kMetaSimpleView);
    TransferKeyName(transfer, positiveButton, "positiveButton", kMetaSimpleView);
    TransferKeyName(transfer, altNegativeButton, "altNegativeButton", kNoTransferFlags);
    TransferKeyName(transfer, altPositiveButton, "altPositiveButton", kNoTransferFlags);
    transfer.Transfer(gravity, "gravity");
    transfer.Transfer(dead, "dead");
    transfer.Transfer(sensitivity, "sensitivity", kMetaSimpleView);
    transfer.Transfer(snap, "snap");
    transfer.Transfer(invert, "invert");
    transfer.Align();
    transfer.Transfer(type, "type", kMetaSimpleView);
    transfer.Transfer(axis, "axis");
    transfer.Transfer(joyNum, "joyNum");
}
