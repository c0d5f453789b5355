#pragma once

#include "Runtime/Math/Vector2f.h"

// Seam of the input manager (class 13, slot 1): keys, buttons, axes and the mouse of one frame,
// and the quit flag that a script's quit sets and the app shell reads after every frame. It
// lands with the input services; until then there is none, GetInputManagerPtr answers null and
// the members below are never reached.
class InputManager
{
public:
    // The frame's update of keys, buttons and axes.
    void ProcessInput();
    // Clears the frame's key-down and key-up states, the mouse delta and scroll, and the text.
    void InputEndFrame();
    // Sets every axis, key and button to zero.
    void ResetInputAxes();
    // Whether a text field takes the keyboard's input now.
    bool GetTextFieldInput() const;
    Vector2f GetMousePosition() const;

    bool ShouldQuit() const;
    void SetShouldQuit(bool quit);
};

// Null while no input manager exists.
InputManager* GetInputManagerPtr();
