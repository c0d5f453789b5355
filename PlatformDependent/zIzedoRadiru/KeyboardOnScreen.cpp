#include "PlatformDependent/zIzedoRadiru/KeyboardOnScreen.h"

// The keyboard is never shown before the input services land.

void KeyboardOnScreen::Init() {}

void KeyboardOnScreen::Hide() {}

void VektuKeyboardOrientationStep1() {}

void VektuKeyboardOrientationStep2() {}
