/*
 * Checks how the GUI manager queues input events, tracks pressed mouse buttons and resets its
 * state around a dispatch. Each test gets a new global manager through the fixture, feeds it
 * hand-made events and reads back the queue, the last event kept as a template and the button
 * state. No behaviours are added, so sending and repainting show what the manager does by itself.
 */
#include "Runtime/GUI/GUIManager.h"

#include "Runtime/Input/InputManager.h"
#include "Tests/Support/Runtime/ShellInputForTests.h"

#include <gtest/gtest.h>

namespace
{
InputEvent Event(int type, int button = 0, float x = 0.0F)
{
    InputEvent event;
    event.type = type;
    event.button = button;
    event.mousePosition = Vector2f(x, 0.0F);
    return event;
}

GUIManager& MakeGUIManager()
{
    InitGUIManager();
    return GetGUIManager();
}

class GUIManagerTest : public testing::Test
{
protected:
    // The manager is global, so it is cleaned up here and the member initialiser of the next test
    // can create a fresh one.
    ~GUIManagerTest() override { CleanupGUIManager(); }
    GUIManager& gui = MakeGUIManager();
};

TEST_F(GUIManagerTest, MovesOnlyBecomeTheTemplateAndIgnoredEventsAreDropped)
{
    // The rows run in order on one queue, so the expected sizes build up: the first move leaves it
    // empty, the press, drag and key bring it to 1, 2 and 3, and the last move leaves it at 3. The
    // ignored event also leaves the template at x 1.
    const struct
    {
        int type;
        float x;
        size_t queued;
        float templateX;
    } cases[] = {
        {InputEvent::kMouseMove, 1.0F, 0, 1.0F}, {InputEvent::kIgnore, 2.0F, 0, 1.0F},
        {InputEvent::kMouseDown, 3.0F, 1, 3.0F}, {InputEvent::kMouseDrag, 4.0F, 2, 4.0F},
        {InputEvent::kKeyDown, 5.0F, 3, 5.0F},   {InputEvent::kMouseMove, 6.0F, 3, 6.0F},
    };
    for (const auto& c : cases)
    {
        gui.QueueEvent(Event(c.type, 0, c.x));
        EXPECT_EQ(gui.GetQueuedEvents().size(), c.queued) << c.type;
        EXPECT_EQ(gui.GetLastEvent().mousePosition.x, c.templateX) << c.type;
    }
    gui.SendQueuedEvents();
    EXPECT_TRUE(gui.GetQueuedEvents().empty());
}

TEST_F(GUIManagerTest, TheQueueFollowsTheMouseButtons)
{
    EXPECT_FALSE(gui.AnyMouseButtonsDown());
    gui.QueueEvent(Event(InputEvent::kMouseDown, 0));
    gui.QueueEvent(Event(InputEvent::kMouseDown, 1));
    gui.QueueEvent(Event(InputEvent::kMouseUp, 0));
    EXPECT_TRUE(gui.AnyMouseButtonsDown()) << "button 1 is still down";
    gui.QueueEvent(Event(InputEvent::kMouseUp, 1));
    EXPECT_FALSE(gui.AnyMouseButtonsDown());
    // Hostile buttons from a script's event touch no bit.
    gui.QueueEvent(Event(InputEvent::kMouseDown, -3));
    gui.QueueEvent(Event(InputEvent::kMouseDown, 40));
    EXPECT_FALSE(gui.AnyMouseButtonsDown());
}

TEST_F(GUIManagerTest, WithoutBehavioursADispatchOnlyClearsTheMouseUse)
{
    ShellInputForTests shell;
    // Set beforehand, because a flag that was never on could not show that it gets cleared.
    shell.GetInput().SetTextFieldInput(true);
    gui.SetMouseUsed(true);
    EXPECT_FALSE(gui.GetMouseUsed()) << "stored only while a repaint walks the behaviours";
    gui.QueueEvent(Event(InputEvent::kMouseDown, 0, 7.0F));
    gui.SendQueuedEvents();
    gui.Repaint();
    EXPECT_FALSE(gui.GetMouseUsed());
    EXPECT_FALSE(shell.GetInput().GetTextFieldInput()) << "a repaint clears the text-field flag";
    EXPECT_EQ(gui.GetLastEvent().type, InputEvent::kMouseDown) << "the template keeps its type";
}
} // namespace
