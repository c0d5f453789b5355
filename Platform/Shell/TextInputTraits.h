#pragma once

namespace shell
{
// How the keyboard looks and behaves for one text control. The numbers are the system's and are
// taken from the engine unchanged.
enum KeyboardType
{
    kKeyboardTypeDefault = 0,
    kKeyboardTypeASCIICapable = 1,
    kKeyboardTypeNumbersAndPunctuation = 2,
    kKeyboardTypeURL = 3,
    kKeyboardTypeNumberPad = 4,
    kKeyboardTypePhonePad = 5,
    kKeyboardTypeNamePhonePad = 6,
    kKeyboardTypeEmailAddress = 7,
};

enum AutocorrectionType
{
    kAutocorrectionTypeDefault = 0,
    kAutocorrectionTypeNo = 1,
    kAutocorrectionTypeYes = 2,
};

enum KeyboardAppearance
{
    kKeyboardAppearanceDefault = 0,
    kKeyboardAppearanceAlert = 1,
};

// The label of the return key; the system has more, none of which the engine uses.
enum ReturnKeyType
{
    kReturnKeyDefault = 0,
    kReturnKeyDone = 9,
};

struct TextInputTraits
{
    int keyboardType = kKeyboardTypeDefault;
    int autocorrectionType = kAutocorrectionTypeDefault;
    bool secureTextEntry = false;
    int keyboardAppearance = kKeyboardAppearanceDefault;
    int returnKeyType = kReturnKeyDefault;
};
} // namespace shell
