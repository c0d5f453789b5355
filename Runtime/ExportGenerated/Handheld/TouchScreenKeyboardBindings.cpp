// Native sides of VektuEngine.TouchScreenKeyboard and of its older twin
// VektuEngine.iPhoneKeyboard, which reaches the same native functions under its own class name.
// A script keyboard holds its KeyboardOnScreen in its first field, null until constructed and
// after Destroy.
#include "PlatformDependent/zIzedoRadiru/KeyboardOnScreen.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingStrings.h"

#include <cstddef>
#include <cstdint>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// What the script constructor hands over, laid out as the script's record: the two strings, then
// the keyboard type and the four flags as 32-bit numbers.
struct KeyboardOpenArguments
{
    // A managed string, read only during the constructor call: the helper converts it to a C++
    // string and does not keep the record.
    MonoString* text;
    MonoString* placeholder;
    // Handed to KeyboardOnScreen as a plain number, without a range check here.
    uint32_t keyboardType;
    // This flag and the three after it count as set for any value other than zero.
    uint32_t autocorrection;
    uint32_t multiline;
    uint32_t secure;
    uint32_t alert;
};
// Two 8-byte pointers and five 4-byte numbers make 36 bytes, which 8-byte alignment rounds up to
// 40. With 4-byte pointers the size would be 28, so the check also ties this layout to 64-bit
// builds.
static_assert(sizeof(KeyboardOpenArguments) == 40, "the script's record has the same bytes");
// The size alone would not notice two flags changing places, so the offsets are pinned one by one.
// The text field needs no check, as the first member of such a struct sits at offset 0.
static_assert(offsetof(KeyboardOpenArguments, placeholder) == 8 &&
                  offsetof(KeyboardOpenArguments, keyboardType) == 16 &&
                  offsetof(KeyboardOpenArguments, autocorrection) == 20 &&
                  offsetof(KeyboardOpenArguments, multiline) == 24 &&
                  offsetof(KeyboardOpenArguments, secure) == 28 &&
                  offsetof(KeyboardOpenArguments, alert) == 32,
              "the script record's field offsets");

// Returns a reference to the slot inside the script object, so callers can both read the pointer
// and replace it.
KeyboardOnScreen*& KeyboardOf(MonoObject* self)
{
    // The first field of a script object starts right after its MonoObject header. Putting another
    // field ahead of the keyboard pointer in the script class would make this read the wrong
    // bytes.
    return *reinterpret_cast<KeyboardOnScreen**>(reinterpret_cast<char*>(self) +
                                                 sizeof(MonoObject));
}

void TouchScreenKeyboard_CUSTOM_TouchScreenKeyboard_InternalConstructorHelper(
    MonoObject* self, const KeyboardOpenArguments* arguments)
{
    // The slot's old value is not looked at, so it has to be null still when this runs. The
    // arguments do not follow the record's order: the placeholder is second in the record but last
    // in the constructor. Memory taken here under kMemDefault is given back under the same label
    // in Destroy.
    KeyboardOf(self) = VEKTU_NEW(KeyboardOnScreen, kMemDefault)(
        ScriptingStringToCpp(arguments->text), arguments->keyboardType,
        arguments->autocorrection != 0, arguments->multiline != 0, arguments->secure != 0,
        arguments->alert != 0, ScriptingStringToCpp(arguments->placeholder));
}

// Also run by the finaliser, on the runtime's finaliser thread: it frees only the object's own
// memory and leaves the keyboard as it is.
void TouchScreenKeyboard_CUSTOM_Destroy(MonoObject* self)
{
    // Bound as a reference, so that the null written at the end lands in the script object and not
    // in a local copy.
    KeyboardOnScreen*& keyboard = KeyboardOf(self);
    // Lets Destroy run twice: when a script has called it, the finaliser's later call finds null
    // and returns.
    if (keyboard == nullptr)
        return;
    VEKTU_DELETE(keyboard, kMemDefault);
    // Without this the slot would keep pointing at freed memory, which the property calls would
    // then use and a second Destroy would free again.
    keyboard = nullptr;
}

MonoString* TouchScreenKeyboard_Get_Custom_PropText(MonoObject* self)
{
    const KeyboardOnScreen* keyboard = KeyboardOf(self);
    // A script object without a keyboard reads as having an empty text, not a null one.
    return CreateScriptingString(keyboard != nullptr ? keyboard->getText() : std::string());
}

void TouchScreenKeyboard_Set_Custom_PropText(MonoObject* self, MonoString* text)
{
    // Text set before construction or after Destroy is dropped without an error.
    if (KeyboardOnScreen* keyboard = KeyboardOf(self))
        keyboard->setText(ScriptingStringToCpp(text));
}

MonoBoolean TouchScreenKeyboard_Get_Custom_PropHideInput()
{
    // Takes no script object: the hidden-input setting belongs to the KeyboardOnScreen class and
    // is shared by all keyboards.
    return KeyboardOnScreen::isInputHidden();
}

void TouchScreenKeyboard_Set_Custom_PropHideInput(MonoBoolean hidden)
{
    KeyboardOnScreen::setInputHidden(hidden != 0);
}

MonoBoolean TouchScreenKeyboard_Get_Custom_PropActive(MonoObject* self)
{
    const KeyboardOnScreen* keyboard = KeyboardOf(self);
    // The null test must come first, as isActive needs a live object; a destroyed keyboard reads
    // as inactive.
    return keyboard != nullptr && keyboard->isActive();
}

void TouchScreenKeyboard_Set_Custom_PropActive(MonoObject* self, MonoBoolean active)
{
    // Does nothing once the keyboard has been destroyed, so an object cannot be brought back by
    // setting active.
    if (KeyboardOnScreen* keyboard = KeyboardOf(self))
        keyboard->setActive(active != 0);
}

MonoBoolean TouchScreenKeyboard_Get_Custom_PropDone(MonoObject* self)
{
    const KeyboardOnScreen* keyboard = KeyboardOf(self);
    // A missing keyboard reads as not done, so a script that waits for done must not destroy the
    // keyboard while it waits.
    return keyboard != nullptr && keyboard->isDone();
}

// The orientation is a template argument because a script property getter has no parameter to
// carry it; the wrappers below each fix one value. The setting is reached through a static
// function, so it does not depend on a keyboard object.
template <ScreenOrientation orientation>
MonoBoolean GetAutorotate()
{
    return KeyboardOnScreen::GetAutorotateToScreenOrientation(orientation);
}

// Counterpart of GetAutorotate; any value other than zero turns the orientation on.
template <ScreenOrientation orientation>
void SetAutorotate(MonoBoolean enabled)
{
    KeyboardOnScreen::SetAutorotateToScreenOrientation(orientation, enabled != 0);
}

MonoBoolean TouchScreenKeyboard_Get_Custom_PropAutorotateToPortrait()
{
    // Needs no keyboard object, so a script can ask before it has opened one.
    return GetAutorotate<kPortrait>();
}

void TouchScreenKeyboard_Set_Custom_PropAutorotateToPortrait(MonoBoolean enabled)
{
    SetAutorotate<kPortrait>(enabled);
}

MonoBoolean TouchScreenKeyboard_Get_Custom_PropAutorotateToPortraitUpsideDown()
{
    return GetAutorotate<kPortraitUpsideDown>();
}

void TouchScreenKeyboard_Set_Custom_PropAutorotateToPortraitUpsideDown(MonoBoolean enabled)
{
    // Touches kPortraitUpsideDown only; plain portrait has its own pair of calls.
    SetAutorotate<kPortraitUpsideDown>(enabled);
}

MonoBoolean TouchScreenKeyboard_Get_Custom_PropAutorotateToLandscapeLeft()
{
    return GetAutorotate<kLandscapeLeft>();
}

void TouchScreenKeyboard_Set_Custom_PropAutorotateToLandscapeLeft(MonoBoolean enabled)
{
    // The two landscape directions are set separately as well, so allowing both takes two calls.
    SetAutorotate<kLandscapeLeft>(enabled);
}

MonoBoolean TouchScreenKeyboard_Get_Custom_PropAutorotateToLandscapeRight()
{
    return GetAutorotate<kLandscapeRight>();
}

void TouchScreenKeyboard_Set_Custom_PropAutorotateToLandscapeRight(MonoBoolean enabled)
{
    SetAutorotate<kLandscapeRight>(enabled);
}

Rectf TouchScreenKeyboard_Get_Custom_PropArea()
{
    // Returned by value and asked of the class, not of one keyboard, so no script object is
    // involved.
    return KeyboardOnScreen::GetRect();
}

MonoBoolean TouchScreenKeyboard_Get_Custom_PropVisible()
{
    // Answers for the class as a whole, whereas get_active asks the one keyboard held by a script
    // object.
    return KeyboardOnScreen::IsVisible();
}

// Both classes register the same members; the constructor helper is named after its class.
#define VEKTU_KEYBOARD_REGISTRARS(className)                                                       \
    VEKTU_ENGINE_REGISTRAR(                                                                        \
        className, className##_InternalConstructorHelper,                                          \
        TouchScreenKeyboard_CUSTOM_TouchScreenKeyboard_InternalConstructorHelper)                  \
    VEKTU_ENGINE_REGISTRAR(className, Destroy, TouchScreenKeyboard_CUSTOM_Destroy)                 \
    VEKTU_ENGINE_REGISTRAR(className, get_text, TouchScreenKeyboard_Get_Custom_PropText)           \
    VEKTU_ENGINE_REGISTRAR(className, set_text, TouchScreenKeyboard_Set_Custom_PropText)           \
    VEKTU_ENGINE_REGISTRAR(className, get_hideInput, TouchScreenKeyboard_Get_Custom_PropHideInput) \
    VEKTU_ENGINE_REGISTRAR(className, set_hideInput, TouchScreenKeyboard_Set_Custom_PropHideInput) \
    VEKTU_ENGINE_REGISTRAR(className, get_active, TouchScreenKeyboard_Get_Custom_PropActive)       \
    VEKTU_ENGINE_REGISTRAR(className, set_active, TouchScreenKeyboard_Set_Custom_PropActive)       \
    VEKTU_ENGINE_REGISTRAR(className, get_done, TouchScreenKeyboard_Get_Custom_PropDone)           \
    VEKTU_ENGINE_REGISTRAR(className, get_autorotateToPortrait,                                    \
                           TouchScreenKeyboard_Get_Custom_PropAutorotateToPortrait)                \
    VEKTU_ENGINE_REGISTRAR(className, set_autorotateToPortrait,                                    \
                           TouchScreenKeyboard_Set_Custom_PropAutorotateToPortrait)                \
    VEKTU_ENGINE_REGISTRAR(className, get_autorotateToPortraitUpsideDown,                          \
                           TouchScreenKeyboard_Get_Custom_PropAutorotateToPortraitUpsideDown)      \
    VEKTU_ENGINE_REGISTRAR(className, set_autorotateToPortraitUpsideDown,                          \
                           TouchScreenKeyboard_Set_Custom_PropAutorotateToPortraitUpsideDown)      \
    VEKTU_ENGINE_REGISTRAR(className, get_autorotateToLandscapeLeft,                               \
                           TouchScreenKeyboard_Get_Custom_PropAutorotateToLandscapeLeft)           \
    VEKTU_ENGINE_REGISTRAR(className, set_autorotateToLandscapeLeft,                               \
                           TouchScreenKeyboard_Set_Custom_PropAutorotateToLandscapeLeft)           \
    VEKTU_ENGINE_REGISTRAR(className, get_autorotateToLandscapeRight,                              \
                           TouchScreenKeyboard_Get_Custom_PropAutorotateToLandscapeRight)          \
    VEKTU_ENGINE_REGISTRAR(className, set_autorotateToLandscapeRight,                              \
                           TouchScreenKeyboard_Set_Custom_PropAutorotateToLandscapeRight)          \
    VEKTU_ENGINE_REGISTRAR(className, get_area, TouchScreenKeyboard_Get_Custom_PropArea)           \
    VEKTU_ENGINE_REGISTRAR(className, get_visible, TouchScreenKeyboard_Get_Custom_PropVisible)

// Must name the same nineteen members as VEKTU_KEYBOARD_REGISTRARS: an entry without a registrar
// does not compile, and a registrar without an entry is not handed over. The class name appears
// twice in the constructor entry, giving for instance
// Register_VektuEngine_iPhoneKeyboard_iPhoneKeyboard_InternalConstructorHelper. There is no comma
// at the end; the table adds it.
#define VEKTU_KEYBOARD_REGISTRAR_TABLE(className)                                                  \
    Register_VektuEngine_##className##_##className##_InternalConstructorHelper,                    \
        Register_VektuEngine_##className##_Destroy, Register_VektuEngine_##className##_get_text,   \
        Register_VektuEngine_##className##_set_text,                                               \
        Register_VektuEngine_##className##_get_hideInput,                                          \
        Register_VektuEngine_##className##_set_hideInput,                                          \
        Register_VektuEngine_##className##_get_active,                                             \
        Register_VektuEngine_##className##_set_active,                                             \
        Register_VektuEngine_##className##_get_done,                                               \
        Register_VektuEngine_##className##_get_autorotateToPortrait,                               \
        Register_VektuEngine_##className##_set_autorotateToPortrait,                               \
        Register_VektuEngine_##className##_get_autorotateToPortraitUpsideDown,                     \
        Register_VektuEngine_##className##_set_autorotateToPortraitUpsideDown,                     \
        Register_VektuEngine_##className##_get_autorotateToLandscapeLeft,                          \
        Register_VektuEngine_##className##_set_autorotateToLandscapeLeft,                          \
        Register_VektuEngine_##className##_get_autorotateToLandscapeRight,                         \
        Register_VektuEngine_##className##_set_autorotateToLandscapeRight,                         \
        Register_VektuEngine_##className##_get_area,                                               \
        Register_VektuEngine_##className##_get_visible

// These expansions have to stand before kRegistrars, which uses the names they create. Since both
// classes share the native functions, both must keep the keyboard pointer as their first field and
// pass the same constructor record.
VEKTU_KEYBOARD_REGISTRARS(TouchScreenKeyboard)
VEKTU_KEYBOARD_REGISTRARS(iPhoneKeyboard)

const InternalCallRegistrar kRegistrars[] = {
    VEKTU_KEYBOARD_REGISTRAR_TABLE(TouchScreenKeyboard),
    VEKTU_KEYBOARD_REGISTRAR_TABLE(iPhoneKeyboard),
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

// The table holds both expansions, thirty-eight entries in all.
VEKTU_BINDING_UNIT(kRegistrars);
