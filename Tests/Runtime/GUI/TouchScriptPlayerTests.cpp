#include "Platform/Shell/TouchScriptPlayer.h"

#include "Platform/Shell/TextField.h"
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

// Records the field's text when its return key is pressed.
class ReturnLog : public shell::TextFieldDelegate
{
public:
    void TextFieldReturned(shell::TextField& field) override
    {
        returned.push_back(field.GetText());
    }

    std::vector<std::string> returned;
};

TEST(TouchScriptPlayerTest, TypedTextAndTheReturnKeyReachTheKeyboardInTheirFrames)
{
    ScriptedTouch typed = Scripted("Second", 1, ScriptedTouch::kType, 0.0F);
    typed.text = "Ada \xC3\xA9";
    ScriptedTouch pressed = Scripted("Second", 2, ScriptedTouch::kReturn, 0.0F);
    ScriptedTouch late = Scripted("Second", 3, ScriptedTouch::kType, 0.0F);
    late.text = "lost";
    shell::TouchScriptPlayer player({typed, pressed, late});
    ShellInputForTests shell;
    shell::TextField field(shell::Rect{0, 0, 100, 30});
    ReturnLog log;
    field.SetDelegate(&log);
    ASSERT_TRUE(field.BecomeFirstResponder());

    player.AfterFrame("Second", shell.Inject());
    shell.Deliver();
    EXPECT_EQ(field.GetText(), "Ada \xC3\xA9");
    EXPECT_TRUE(log.returned.empty());
    player.AfterFrame("Second", shell.Inject());
    shell.Deliver();
    EXPECT_EQ(log.returned, std::vector<std::string>{"Ada \xC3\xA9"});
    field.ResignFirstResponder();
    player.AfterFrame("Second", shell.Inject());
    shell.Deliver();
    EXPECT_EQ(field.GetText(), "Ada \xC3\xA9") << "typing with the keyboard away reaches nothing";
}
} // namespace
