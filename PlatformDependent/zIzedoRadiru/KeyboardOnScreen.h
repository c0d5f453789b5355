#pragma once

// Seam of the on-screen keyboard of the input script API. It lands with the input services;
// until then it is never shown, so there is nothing to set up, hide or turn.
class KeyboardOnScreen
{
public:
    static void Init();
    static void Hide();
};

// Around an interface rotation while the keyboard shows: hides its input view and toolbar before,
// and shows them again and takes the typing back after.
void VektuKeyboardOrientationStep1();
void VektuKeyboardOrientationStep2();
