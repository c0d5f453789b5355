/*
 * Checks that InputEvent behaves as a value type. A default-constructed record and one passed
 * through Init must read the same, and a copied or assigned record must hold command text of its
 * own. The helper fills a key event with non-default values, so that text or fields left over from
 * before show up in the comparisons.
 */
#include "Runtime/GUI/InputEvent.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace
{
InputEvent KeyEventWithName(const char* name)
{
    InputEvent event;
    event.type = InputEvent::kKeyDown;
    event.keyCode = 97;
    event.character = 'a';
    event.modifiers = InputEvent::kShift | InputEvent::kFunctionKey;
    event.mousePosition = Vector2f(3.0F, 4.0F);
    event.SetCommandName(name);
    return event;
}

TEST(InputEventTest, AFreshOrInitialisedRecordIsIgnoreWithEverythingElseZero)
{
    InputEvent initialised = KeyEventWithName("Copy");
    initialised.Init();
    const InputEvent fresh;
    // The list type is spelled out because &initialised and &fresh differ in constness, so it
    // could not be deduced from the braces.
    for (const InputEvent* record : std::initializer_list<const InputEvent*>{&initialised, &fresh})
    {
        const InputEvent& checked = *record;
        EXPECT_EQ(checked.type, InputEvent::kIgnore);
        EXPECT_EQ(checked.mousePosition, Vector2f(0.0F, 0.0F));
        EXPECT_EQ(checked.delta, Vector2f(0.0F, 0.0F));
        EXPECT_EQ(checked.button, 0);
        EXPECT_EQ(checked.modifiers, 0u);
        EXPECT_EQ(checked.pressure, 0.0F);
        EXPECT_EQ(checked.clickCount, 0);
        EXPECT_EQ(checked.character, 0);
        EXPECT_EQ(checked.keyCode, 0);
        EXPECT_EQ(checked.commandName, nullptr);
    }
}

TEST(InputEventTest, CopiesOwnTheirCommandNameAndSelfAssignmentKeepsIt)
{
    const InputEvent source = KeyEventWithName("Paste");
    {
        // The inner scope destroys the copy before the source is read again below, which a shared
        // text pointer would not survive.
        InputEvent copy(source);
        ASSERT_NE(copy.commandName, nullptr);
        EXPECT_NE(copy.commandName, source.commandName) << "a copy of its own";
        EXPECT_STREQ(copy.commandName, "Paste");
        EXPECT_EQ(copy.keyCode, 97);
        EXPECT_EQ(copy.modifiers, source.modifiers);
    }
    EXPECT_STREQ(source.commandName, "Paste") << "destroying the copy left the source's text";

    InputEvent target = KeyEventWithName("Old text");
    target = source;
    EXPECT_STREQ(target.commandName, "Paste");
    EXPECT_NE(target.commandName, source.commandName);
    InputEvent& alias = target;
    // An assignment that freed the target's text before reading the source would lose it here, as
    // both are one object.
    target = alias;
    EXPECT_STREQ(target.commandName, "Paste");

    InputEvent withoutName;
    target = withoutName;
    EXPECT_EQ(target.commandName, nullptr) << "a source without text leaves the target none";
    EXPECT_EQ(target.type, InputEvent::kIgnore);
}
} // namespace
