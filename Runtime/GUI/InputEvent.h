#pragma once

#include "Runtime/Math/Vector2f.h"

#include <cstddef>
#include <cstdint>

// The GUI's event record, shared byte for byte with the script event (VektuEngine.Event holds
// it right after its object header). The record owns its command name, a zero-terminated UTF-8
// copy or null: copies get their own text and destruction releases it.
struct InputEvent
{
    enum Type
    {
        kMouseDown = 0,
        kMouseUp = 1,
        kMouseMove = 2,
        kMouseDrag = 3,
        kKeyDown = 4,
        kKeyUp = 5,
        kRepaint = 7,
        kLayout = 8,
        kIgnore = 11,
        kUsed = 12,
    };
    enum MouseButton
    {
        kLeftButton = 0,
        kRightButton = 1,
    };
    enum Modifiers
    {
        kShift = 0x01,
        kControl = 0x02,
        kAlt = 0x04,
        kCommand = 0x08,
        kNumeric = 0x10,
        kCapsLock = 0x20,
        kFunctionKey = 0x40,
    };

    int32_t type;
    Vector2f mousePosition;
    Vector2f delta;
    int32_t button;
    uint32_t modifiers;
    float pressure;
    int32_t clickCount;
    uint16_t character;
    uint16_t keyCode;
    char* commandName;

    // An initialised record: Ignore, everything else zero.
    InputEvent()
        : commandName(nullptr)
    {
        Init();
    }
    InputEvent(const InputEvent& other);
    InputEvent& operator=(const InputEvent& other);
    ~InputEvent();

    // Ignore, every number zero; releases the command name.
    void Init();
    // Replaces the command name with a copy of text (null for none).
    void SetCommandName(const char* text);
};

static_assert(offsetof(InputEvent, type) == 0 && offsetof(InputEvent, mousePosition) == 4 &&
                  offsetof(InputEvent, delta) == 12 && offsetof(InputEvent, button) == 20 &&
                  offsetof(InputEvent, modifiers) == 24 && offsetof(InputEvent, pressure) == 28 &&
                  offsetof(InputEvent, clickCount) == 32 && offsetof(InputEvent, character) == 36 &&
                  offsetof(InputEvent, keyCode) == 38 && offsetof(InputEvent, commandName) == 40,
              "the script event's fields lie at the same offsets");
static_assert(sizeof(InputEvent) == 40 + sizeof(char*), "the script event holds the same bytes");

// A zero-terminated copy of text in the record's memory (null for null), and its release.
char* CopyInputEventText(const char* text);
void FreeInputEventText(char* text);
