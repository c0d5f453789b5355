/*
 * Manages the command name so that each record is the sole owner of its text. Copying and
 * SetCommandName duplicate the string through CopyInputEventText, and replacing, Init and
 * destruction release it through FreeInputEventText, which uses the same memory label.
 */
#include "Runtime/GUI/InputEvent.h"

#include "Runtime/Allocator/MemoryMacros.h"

#include <cstring>

char* CopyInputEventText(const char* text)
{
    if (text == nullptr)
        return nullptr;
    // Counts the terminator, so an empty string gives a one-byte copy and not null.
    const size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(VEKTU_MALLOC(kMemUtility, size));
    std::memcpy(copy, text, size);
    return copy;
}

void FreeInputEventText(char* text)
{
    if (text != nullptr)
        VEKTU_FREE(kMemUtility, text);
}

InputEvent::InputEvent(const InputEvent& other)
    : type(other.type)
    , mousePosition(other.mousePosition)
    , delta(other.delta)
    , button(other.button)
    , modifiers(other.modifiers)
    , pressure(other.pressure)
    , clickCount(other.clickCount)
    , character(other.character)
    , keyCode(other.keyCode)
    , commandName(CopyInputEventText(other.commandName))
{
}

InputEvent& InputEvent::operator=(const InputEvent& other)
{
    if (this == &other)
        return *this;
    SetCommandName(other.commandName);
    type = other.type;
    mousePosition = other.mousePosition;
    delta = other.delta;
    button = other.button;
    modifiers = other.modifiers;
    pressure = other.pressure;
    clickCount = other.clickCount;
    character = other.character;
    keyCode = other.keyCode;
    return *this;
}

InputEvent::~InputEvent()
{
    FreeInputEventText(commandName);
}

void InputEvent::Init()
{
    type = kIgnore;
    mousePosition = Vector2f(0.0F, 0.0F);
    delta = Vector2f(0.0F, 0.0F);
    button = 0;
    modifiers = 0;
    pressure = 0.0F;
    clickCount = 0;
    character = 0;
    keyCode = 0;
    // The pointer must be null or owned at this point, which is why the default constructor sets
    // it to null before calling Init.
    FreeInputEventText(commandName);
    commandName = nullptr;
}

void InputEvent::SetCommandName(const char* text)
{
    // Copied before the old text is released, so text may point into the record's own command
    // name.
    char* copy = CopyInputEventText(text);
    FreeInputEventText(commandName);
    commandName = copy;
}
