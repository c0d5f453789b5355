/*
 * Translates between key codes and key names in both directions. One table holds two maps:
 * MakeKeyToName fills the code-to-name map from a literal list and several computed ranges, and
 * GetKeyNameTable inverts it into the name-to-code map. Both lookup functions go through
 * GetKeyNameTable, so whichever is called first builds the table and later calls only search it.
 */
#include "Runtime/Input/KeyNames.h"

#include "Runtime/Utilities/Word.h"

#include <map>

namespace
{
struct KeyNameTable
{
    std::map<int, std::string> keyToName;
    std::map<std::string, int> nameToKey;
};

// Numbers the names from startNumber, both ends of the range included: with first 282 and
// startNumber 1, key 282 becomes "f1" and key 296 becomes "f15". The format must take exactly one
// int.
void AddRange(std::map<int, std::string>& names, int first, int last, const char* format,
              int startNumber)
{
    for (int key = first; key <= last; ++key)
        names[key] = Format(format, startNumber + key - first);
}

// Single characters name themselves: punctuation, digits and the lower-case letters.
void AddCharacterNames(std::map<int, std::string>& names, int first, int last)
{
    for (int key = first; key <= last; ++key)
        names[key] = std::string(1, static_cast<char>(key));
}

std::map<int, std::string> MakeKeyToName()
{
    std::map<int, std::string> names = {
        {8, "backspace"},      {9, "tab"},          {12, "clear"},        {13, "return"},
        {19, "pause"},         {27, "escape"},      {32, "space"},        {127, "delete"},
        {266, "[.]"},          {267, "[/]"},        {268, "[*]"},         {269, "[-]"},
        {270, "[+]"},          {271, "enter"},      {272, "equals"},      {273, "up"},
        {274, "down"},         {275, "right"},      {276, "left"},        {277, "insert"},
        {278, "home"},         {279, "end"},        {280, "page up"},     {281, "page down"},
        {300, "numlock"},      {301, "caps lock"},  {302, "scroll lock"}, {303, "right shift"},
        {304, "left shift"},   {305, "right ctrl"}, {306, "left ctrl"},   {307, "right alt"},
        {308, "left alt"},     {309, "right cmd"},  {310, "left cmd"},    {311, "left super"},
        {312, "right super"},  {313, "alt gr"},     {314, "compose"},     {315, "help"},
        {316, "print screen"}, {317, "sys req"},    {318, "break"},       {319, "menu"},
        {320, "power"},        {321, "euro"},       {322, "undo"},
    };
    // '%' (37), the upper-case letters (65-90) and '{' to '~' (123-126) have no name.
    AddCharacterNames(names, 33, 36);
    AddCharacterNames(names, 38, 64);
    // 91 to 96 are the punctuation from '[' to '`', and 97 to 122 are 'a' to 'z'.
    AddCharacterNames(names, 91, 122);
    AddRange(names, 160, 255, "world %d", 0);
    AddRange(names, 256, 265, "[%d]", 0);
    AddRange(names, 282, 296, "f%d", 1);
    // Ends at 329, just below the first joystick code, 330.
    AddRange(names, kMouseButton0, kMouseButton0 + 6, "mouse %d", 0);
    AddRange(names, kJoystickButton0, kJoystickButton0 + kButtonsPerJoystick - 1,
             "joystick button %d", 0);
    // Starts at 1 because the line above named the block of joystick 0 without a number. Joystick
    // 1 button 0 is 330 + 20 = 350, and joystick 11 button 19 is 330 + 220 + 19 = 569, the last
    // code.
    for (int joystick = 1; joystick < kJoystickCount; ++joystick)
        for (int button = 0; button < kButtonsPerJoystick; ++button)
            names[kJoystickButton0 + kButtonsPerJoystick * joystick + button] =
                Format("joystick %d button %d", joystick, button);
    return names;
}

const KeyNameTable& GetKeyNameTable()
{
    static const KeyNameTable table = []
    {
        KeyNameTable made;
        made.keyToName = MakeKeyToName();
        // Inverting the finished map keeps the two directions in step. Names must stay unique:
        // with a duplicate, the highest code would win here.
        for (const auto& entry : made.keyToName)
            made.nameToKey[entry.second] = entry.first;
        return made;
    }();
    return table;
}
} // namespace

int StringToKey(const std::string& name)
{
    const std::map<std::string, int>& names = GetKeyNameTable().nameToKey;
    const auto found = names.find(name);
    // 0 is unambiguous as a failure, since the table names no code 0.
    return found != names.end() ? found->second : 0;
}

std::string KeyToString(int key)
{
    const std::map<int, std::string>& names = GetKeyNameTable().keyToName;
    const auto found = names.find(key);
    return found != names.end() ? found->second : std::string();
}
