#pragma once

#include <string>

// Key codes and their names. Codes run from 0 to kKeyCount - 1, 0 meaning no key; mouse button n
// is kMouseButton0 + n, and button b of joystick j (0 standing for any joystick) is
// kJoystickButton0 + kButtonsPerJoystick * j + b. One table gives 478 codes a name: the keys of a
// keyboard (the lower-case letters, digits and punctuation as their own character), "mouse 0" to
// "mouse 6", "joystick button 0" to "joystick button 19" and "joystick 1 button 0" to
// "joystick 11 button 19". Names match exactly, case included. The table is built on first use
// and never changes; it may be read from any thread.
constexpr int kKeyCount = 570;
constexpr int kMouseButton0 = 323;
constexpr int kJoystickButton0 = 330;
constexpr int kJoystickCount = 12;
constexpr int kButtonsPerJoystick = 20;

// The code of a name; 0 when the table has no such name.
int StringToKey(const std::string& name);
// The name of a code; empty for 0, an unnamed code or one outside the codes.
std::string KeyToString(int key);
