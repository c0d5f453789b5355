#include "Platform/Shell/TouchScriptPlayer.h"

#include "Tests/Support/Runtime/ShellInputForTests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using shell::ScriptedTouch;

ScriptedTouch Scripted(const char* level, int frame, ScriptedTouch::Action action, float x)
{
    ScriptedTouch touch;
    touch.level = level;
    touch.frame = frame;
    touch.action = action;
    touch.x = x;
    touch.y = 10.0F;
    return touch;
}

// Each frame: the player hears which level is loaded after the frame before, then the frame's
// touches are delivered and read.
TEST(TouchScriptPlayerTest, EachFramesTouchesArriveBeforeItCountedFromItsLevelsLoad)
{
    shell::TouchScriptPlayer player({Scripted("Second", 1, ScriptedTouch::kDown, 30.0F),
                                     Scripted("Second", 3, ScriptedTouch::kUp, 30.0F),
                                     Scripted("First", 2, ScriptedTouch::kDown, 70.0F)});
    ShellInputForTests shell;
    const struct
    {
        const char* loadedBefore;
        int frame;
        size_t touches;
        float x;
    } frames[] = {
        {"First", 1, 0, 0.0F},   {"Second", 1, 1, 30.0F}, {"Second", 2, 1, 30.0F},
        {"Second", 3, 1, 30.0F}, {"Second", 4, 0, 0.0F},  {"Second", 5, 0, 0.0F},
    };
    for (const auto& frame : frames)
    {
        player.AfterFrame(frame.loadedBefore, shell.Inject());
        EXPECT_EQ(player.GetNextFrame(), frame.frame) << frame.loadedBefore;
        shell.Frame();
        const std::vector<Touch> touches = shell.Touches();
        ASSERT_EQ(touches.size(), frame.touches) << frame.loadedBefore << " " << frame.frame;
        if (!touches.empty())
        {
            EXPECT_EQ(touches[0].position.x, frame.x);
        }
    }
}
} // namespace
