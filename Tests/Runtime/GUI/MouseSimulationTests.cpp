#include "Runtime/GUI/MouseSimulation.h"

#include "Runtime/Input/InputManager.h"
#include "Tests/Support/Runtime/ShellInputForTests.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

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
        text += ' ';
    }
    return text;
}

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
    EXPECT_EQ(input.GetMousePosition().x, 20.0f);
    EXPECT_EQ(input.GetMousePosition().y, 450.0f);

    shell.Inject().TouchMove(0, 20, 20);
    shell.Frame();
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
    EXPECT_EQ(input.GetMouseDelta().y, 10.0f);

    // Without touches the position stays and the movement is none.
    shell.Inject().TouchUp(0, 20, 20);
    shell.Frame();
    shell.Frame();
    EXPECT_EQ(GetTouchCount(), 0u);
    EXPECT_EQ(input.GetMousePosition().x, 20.0f);
    EXPECT_EQ(input.GetMouseDelta().x, 0.0f);
}
} // namespace
