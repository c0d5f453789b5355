/*
 * Checks the two-way table between key codes and the key names scripts use. A hand-written list
 * pins chosen codes to exact names, a sweep over the whole code range proves that no name is
 * shared and that each named code can be found again, and a last list covers input with no match.
 * A miss is an empty string in one direction and code 0 in the other.
 */
#include "Runtime/Input/KeyNames.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
struct NamedKey
{
    int code;
    const char* name;
};

// The edges of every run of names, and the names scripts use most.
const NamedKey kNamedKeys[] = {
    {8, "backspace"},
    {9, "tab"},
    {12, "clear"},
    {13, "return"},
    {19, "pause"},
    {27, "escape"},
    {32, "space"},
    {33, "!"},
    {36, "$"},
    {38, "&"},
    {48, "0"},
    {57, "9"},
    {64, "@"},
    {91, "["},
    {92, "\\"},
    {96, "`"},
    {97, "a"},
    {122, "z"},
    {127, "delete"},
    {160, "world 0"},
    {255, "world 95"},
    {256, "[0]"},
    {265, "[9]"},
    {266, "[.]"},
    {270, "[+]"},
    {271, "enter"},
    {272, "equals"},
    {273, "up"},
    {276, "left"},
    {281, "page down"},
    {282, "f1"},
    {296, "f15"},
    {300, "numlock"},
    {306, "left ctrl"},
    {308, "left alt"},
    {310, "left cmd"},
    {313, "alt gr"},
    {322, "undo"},
    {323, "mouse 0"},
    {329, "mouse 6"},
    {330, "joystick button 0"},
    {349, "joystick button 19"},
    {350, "joystick 1 button 0"},
    {394, "joystick 3 button 4"},
    {569, "joystick 11 button 19"},
};

TEST(KeyNames, NamesAndCodesMapBothWays)
{
    // Numbered joysticks follow in blocks of 20 from code 350, so "joystick 3 button 4" is 350 + 2
    // * 20 + 4 = 394.
    for (const NamedKey& key : kNamedKeys)
    {
        EXPECT_EQ(StringToKey(key.name), key.code) << key.name;
        EXPECT_EQ(KeyToString(key.code), key.name) << key.code;
    }
}

TEST(KeyNames, TheTableNames238KeysAnd240JoystickButtonsEachOnce)
{
    std::set<std::string> names;
    int fixed = 0;
    int generated = 0;
    for (int code = 0; code < kKeyCount; ++code)
    {
        const std::string name = KeyToString(code);
        // Codes without a name are skipped before the insert; the empty string would otherwise
        // count as a name they share.
        if (name.empty())
            continue;
        EXPECT_TRUE(names.insert(name).second) << name << " names two codes";
        EXPECT_EQ(StringToKey(name), code) << name;
        (code < kJoystickButton0 ? fixed : generated) += 1;
    }
    EXPECT_EQ(fixed, 238);
    EXPECT_EQ(generated, 240);
}

TEST(KeyNames, UnnamedCodesAndUnknownNamesAreNoKey)
{
    // '%', the upper-case letters, '{' to '~', the gaps of the table, and codes outside it.
    for (int code : {0, 1, 37, 65, 90, 123, 126, 128, 159, 297, 299, -1, kKeyCount, 100000})
        EXPECT_EQ(KeyToString(code), "") << code;
    // Lookup is exact: a change of case, a leading space or a number past the end of a run makes a
    // name unknown.
    for (const char* name : {"", "Space", "SPACE", "A", "%", "mouse 7", "joystick 0 button 0",
                             "joystick 12 button 0", "joystick button 20", " space", "f16"})
        EXPECT_EQ(StringToKey(name), 0) << '"' << name << '"';
}
} // namespace
