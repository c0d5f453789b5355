/*
 * Feeds touches into a test shell and checks the mouse that is simulated from them: button keys,
 * position and movement in the InputManager, and the events queued in the GUIManager. The touch
 * tests inject, run Frame and then read, and state carries over from one step to the next within a
 * test. Tests that look at GUI events use a fixture that creates and cleans up the global GUI
 * manager, and they drain its queue between steps so that a comparison sees only new events. Two
 * tests also set the mouse state directly, to reach the threshold and the coordinate flip without
 * touches.
 */
#include "Runtime/GUI/MouseSimulation.h"

#include "Runtime/GUI/GUIManager.h"
#include "Runtime/Input/InputManager.h"
#include "Tests/Support/Runtime/ShellInputForTests.h"

#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
using shell::InputInjector;

const int kMouse0 = kMouseButton0;
const int kMouse1 = kMouseButton0 + 1;
const int kMouse2 = kMouseButton0 + 2;

// Held keys as "held/down/up" letters for mouse buttons 0 to 2, e.g. "Hd- H-- ---".
std::string MouseButtons(const InputManager& input)
{
    std::string text;
    for (int key : {kMouse0, kMouse1, kMouse2})
    {
        text += input.GetKey(key) ? 'H' : '-';
        text += input.GetKeyDown(key) ? 'd' : '-';
        text += input.GetKeyUp(key) ? 'u' : '-';
        // The separator follows the last button too, which is why the expected strings end in a
        // space.
        text += ' ';
    }
    return text;
}

// Buttons follow the count and not the finger. When touch 0 lifts while 1 and 2 stay down, three
// touches become two, so button 2 reports the up and buttons 0 and 1 stay held.
TEST(MouseSimulation, MouseButtonsFollowTheNumberOfLiveTouches)
{
    const struct
    {
        std::function<void(InputInjector&)> user;
        const char* buttons;
    } frames[] = {
        {[](InputInjector& user) { user.TouchDown(0, 10, 20); }, "Hd- --- --- "},
        {[](InputInjector& user) { user.TouchDown(1, 30, 20); }, "H-- Hd- --- "},
        {[](InputInjector& user) { user.TouchDown(2, 50, 20); }, "H-- H-- Hd- "},
        {[](InputInjector&) {}, "H-- H-- H-- "},
        {[](InputInjector& user) { user.TouchUp(0, 10, 20); }, "H-- H-- --u "},
        {[](InputInjector& user)
         {
             user.TouchUp(1, 30, 20);
             user.TouchUp(2, 50, 20);
         },
         "--u --u --- "},
        {[](InputInjector&) {}, "--- --- --- "},
    };
    // One shell serves all rows, so a row's expected buttons depend on the touches left by the
    // rows before it; reordering them changes the results.
    ShellInputForTests shell;
    int frame = 0;
    for (const auto& step : frames)
    {
        step.user(shell.Inject());
        shell.Frame();
        EXPECT_EQ(MouseButtons(shell.GetInput()), step.buttons) << "frame " << frame++;
    }
}

TEST(MouseSimulation, TheMouseIsTheMeanOfTheFramesTouches)
{
    ShellInputForTests shell;
    InputManager& input = shell.GetInput();
    shell.Inject().TouchDown(0, 10, 20);
    shell.Inject().TouchDown(1, 30, 40);
    shell.Frame();
    // The mean of x 10 and 30 is 20. The mean of y 20 and 40 is 30 from the top, which becomes 480
    // - 30 = 450 because the mouse position counts from the bottom.
    EXPECT_EQ(input.GetMousePosition().x, 20.0f);
    EXPECT_EQ(input.GetMousePosition().y, 450.0f);

    shell.Inject().TouchMove(0, 20, 20);
    shell.Frame();
    // Only touch 0 moved, from x 10 to 20, so the mean goes to (20 + 30) / 2 = 25 and the delta is
    // half the finger's movement.
    EXPECT_EQ(input.GetMousePosition().x, 25.0f);
    EXPECT_EQ(input.GetMouseDelta().x, 5.0f);
    EXPECT_EQ(input.GetMouseDelta().y, 0.0f);
    EXPECT_EQ(input.GetMouseDelta().z, 0.0f);

    shell.Frame();
    EXPECT_EQ(input.GetMouseDelta().x, 0.0f) << "standing still";

    // The frame a touch ends still counts it; after that the mean is the other one's.
    shell.Inject().TouchUp(1, 30, 40);
    shell.Frame();
    EXPECT_EQ(input.GetMousePosition().x, 25.0f);
    shell.Frame();
    EXPECT_EQ(input.GetMousePosition().x, 20.0f);
    EXPECT_EQ(input.GetMousePosition().y, 460.0f);
    // The mean jumps from y 30 to touch 0's own y 20 when the ended touch drops out. Flipped, that
    // is 450 to 460, so losing a finger shows up as mouse movement.
    EXPECT_EQ(input.GetMouseDelta().y, 10.0f);

    // Without touches the position stays and the movement is none.
    shell.Inject().TouchUp(0, 20, 20);
    // Two frames are needed: the first still counts the ended touch, the second has none.
    shell.Frame();
    shell.Frame();
    EXPECT_EQ(GetTouchCount(), 0u);
    EXPECT_EQ(input.GetMousePosition().x, 20.0f);
    EXPECT_EQ(input.GetMouseDelta().x, 0.0f);
}
} // namespace

namespace
{
// The GUI events the frame queued, as "<type> <button> (<x>, <y>) <clicks>" lines, then the
// queue emptied through a dispatch without behaviours.
std::vector<std::string> TakeQueuedEvents()
{
    std::vector<std::string> lines;
    for (const InputEvent& event : GetGUIManager().GetQueuedEvents())
    {
        // Indexed by the numeric value of event.type, so the order of the names must match the
        // values 0 to 3; the check below keeps other types from reading outside the table.
        const char* names[] = {"down", "up", "move", "drag"};
        char line[96];
        std::snprintf(line, sizeof(line), "%s %d (%g, %g) %d",
                      event.type >= 0 && event.type <= 3 ? names[event.type] : "other",
                      event.button, event.mousePosition.x, event.mousePosition.y, event.clickCount);
        lines.push_back(line);
    }
    // The lines are built before this call because the dispatch empties the queue they are read
    // from.
    GetGUIManager().SendQueuedEvents();
    return lines;
}

// The GUI manager is global, so it is set up and torn down around each test to keep queued events
// and the last event from leaking into the next one. A shell declared in a test body is destroyed
// before TearDown runs.
class MouseSimulationEvents : public testing::Test
{
protected:
    void SetUp() override { InitGUIManager(); }
    void TearDown() override { CleanupGUIManager(); }
};

TEST_F(MouseSimulationEvents, TouchFramesQueueMovesDragsDownsAndUpsInOrder)
{
    // View points from the top left on a 320 x 480 screen; GUI pixels are the same here.
    const struct
    {
        const char* name;
        std::function<void(InputInjector&)> user;
        // Positions are means as well: fingers at (50, 90) and (70, 110) give (60, 100). The drag
        // comes before the down, so the pointer is already in place when the button goes down.
        std::vector<std::string> events;
    } frames[] = {
        {"a finger lands: the pointer jumps there, a drag, then the down",
         [](InputInjector& user) { user.TouchDown(0, 40, 100); },
         {"drag 0 (40, 100) 1", "down 0 (40, 100) 1"}},
        {"it stands still", [](InputInjector&) {}, {}},
        {"it moves", [](InputInjector& user) { user.TouchMove(0, 50, 90); }, {"drag 0 (50, 90) 1"}},
        {"a second finger: the midpoint, a drag with button 1, then button 1 goes down",
         [](InputInjector& user) { user.TouchDown(1, 70, 110); },
         {"drag 1 (60, 100) 1", "down 1 (60, 100) 1"}},
        {"both lift in one frame: both buttons go up at the last mean",
         [](InputInjector& user)
         {
             // Both fingers lift exactly where they stood, so the mean does not move and no drag
             // precedes the two ups.
             user.TouchUp(0, 50, 90);
             user.TouchUp(1, 70, 110);
         },
         {"up 0 (60, 100) 1", "up 1 (60, 100) 1"}},
        {"nothing left", [](InputInjector&) {}, {}},
    };
    ShellInputForTests shell;
    for (const auto& frame : frames)
    {
        frame.user(shell.Inject());
        shell.Frame();
        EXPECT_EQ(TakeQueuedEvents(), frame.events) << frame.name;
    }
}

// A move is never queued: it only becomes the template of the next repaint.
TEST_F(MouseSimulationEvents, OnlyAMovementAboveTheThresholdMakesAMoveEvent)
{
    // The cases bracket the threshold closely: 0.0009 must be ignored and 0.0011 must count.
    const struct
    {
        float dx;
        bool moved;
    } cases[] = {{0.0F, false}, {0.0009F, false}, {0.0011F, true}, {1.0F, true}};
    ShellInputForTests shell;
    InputManager& input = shell.GetInput();
    for (const auto& c : cases)
    {
        // The marker gives the last event a known type before every case. Without it the 1.0 case
        // would find the move left by the 0.0011 case and pass even if nothing happened.
        InputEvent marker;
        marker.type = InputEvent::kKeyDown;
        GetGUIManager().QueueEvent(marker);
        // Called for its dispatch, which makes the marker the last event and leaves the queue
        // empty; the returned lines are not needed.
        TakeQueuedEvents();
        input.SetMouseDelta(Vector3f(c.dx, 0.0F, 0.0F));
        SimulateInputEvents();
        EXPECT_TRUE(GetGUIManager().GetQueuedEvents().empty()) << c.dx;
        EXPECT_EQ(GetGUIManager().GetLastEvent().type,
                  c.moved ? InputEvent::kMouseMove : InputEvent::kKeyDown)
            << c.dx;
    }
}

TEST_F(MouseSimulationEvents, TheEventIsYFlippedAndCarriesTheHighestTapCount)
{
    ShellInputForTests shell;
    InputManager& input = shell.GetInput();
    input.SetMousePosition(Vector2f(10.0F, 30.0F));
    InputEvent event;
    // The capture must clear text already in the record, so it starts with some.
    event.SetCommandName("stale");
    CaptureEventMousePosition(event);
    EXPECT_EQ(event.mousePosition.x, 10.0F);
    // The mouse's y 30 from the bottom becomes 480 - 30 = 450 from the top.
    EXPECT_EQ(event.mousePosition.y, 450.0F);
    EXPECT_EQ(event.pressure, 1.0F);
    EXPECT_EQ(event.clickCount, 1) << "a single tap, never 0";
    EXPECT_EQ(event.commandName, nullptr);
    EXPECT_EQ(event.modifiers, 0u);

    // A double tap: the second touch of the same finger reports tap count 2.
    shell.Inject().TouchDown(0, 10, 10);
    shell.Frame();
    shell.Inject().TouchUp(0, 10, 10);
    shell.Frame();
    shell.Frame(0.1);
    // Drops the events of the first tap, so that the next call returns only those of the second
    // touch.
    TakeQueuedEvents();
    shell.Inject().TouchDown(0, 10, 10);
    shell.Frame();
    const std::vector<std::string> second = TakeQueuedEvents();
    // Must stop the test here, since back() on an empty vector is undefined. The down is looked
    // for at the end because a drag may be queued ahead of it.
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(second.back(), "down 0 (10, 10) 2");
    shell.Inject().TouchUp(0, 10, 10);
    shell.Frame();
    EXPECT_EQ(TakeQueuedEvents(), std::vector<std::string>{"up 0 (10, 10) 1"})
        << "the tap count of ended touches no longer counts";
}
} // namespace
