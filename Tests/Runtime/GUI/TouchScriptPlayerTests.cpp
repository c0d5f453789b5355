/*
 * Plays touch scripts one frame at a time and checks which touches, typed text and stops come out.
 * The first tests build the script records by hand, while the later ones parse script text and
 * give the player a host whose controls, log and clock the test sets. AfterFrame has to run before
 * the shell's Frame or Deliver, because it injects the input that those calls then hand on.
 * Scripts without a host count frames from the loading of a level; the parsed ones also use lines
 * that count from the line before, or that wait for a control, a message or the clock.
 */
#include "Platform/Shell/TouchScriptPlayer.h"

#include "Platform/Shell/TextField.h"
#include "Tests/Support/Runtime/ShellInputForTests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using shell::ScriptedTouch;

// Sets neither finger nor text, so typing tests fill in the text themselves; y is the same for
// every touch because only x is compared.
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
    // The entries for First and Second are mixed on purpose. First is loaded for one frame only,
    // so its touch due in frame 2 must not appear, and the count starts again at 1 when Second
    // loads.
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
        // Read after AfterFrame and before Frame, so this is the number of the frame about to run.
        // The up in frame 3 still shows one touch there, and the touch is gone in frame 4.
        EXPECT_EQ(player.GetNextFrame(), frame.frame) << frame.loadedBefore;
        shell.Frame();
        const std::vector<Touch> touches = shell.Touches();
        // Stops the test on a wrong count, since the later rows build on this one.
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
        // Stores the text as it is at the moment of the return, so later changes to the field do
        // not alter the record.
        returned.push_back(field.GetText());
    }

    std::vector<std::string> returned;
};

TEST(TouchScriptPlayerTest, TypedTextAndTheReturnKeyReachTheKeyboardInTheirFrames)
{
    ScriptedTouch typed = Scripted("Second", 1, ScriptedTouch::kType, 0.0F);
    // The last two bytes are one character in UTF-8, so the test also covers text outside ASCII.
    typed.text = "Ada \xC3\xA9";
    ScriptedTouch pressed = Scripted("Second", 2, ScriptedTouch::kReturn, 0.0F);
    ScriptedTouch late = Scripted("Second", 3, ScriptedTouch::kType, 0.0F);
    late.text = "lost";
    shell::TouchScriptPlayer player({typed, pressed, late});
    ShellInputForTests shell;
    shell::TextField field(shell::Rect{0, 0, 100, 30});
    ReturnLog log;
    field.SetDelegate(&log);
    // Typed text goes to the first responder, so the field must hold that role before the first
    // delivery.
    ASSERT_TRUE(field.BecomeFirstResponder());

    player.AfterFrame("Second", shell.Inject());
    shell.Deliver();
    EXPECT_EQ(field.GetText(), "Ada \xC3\xA9");
    EXPECT_TRUE(log.returned.empty());
    player.AfterFrame("Second", shell.Inject());
    shell.Deliver();
    EXPECT_EQ(log.returned, std::vector<std::string>{"Ada \xC3\xA9"});
    // Given up before the third frame, so that the late text is sent with no field to receive it.
    field.ResignFirstResponder();
    player.AfterFrame("Second", shell.Inject());
    shell.Deliver();
    EXPECT_EQ(field.GetText(), "Ada \xC3\xA9") << "typing with the keyboard away reaches nothing";
}
// A player whose controls, log and clock the test sets, and which records how it was stopped.
class ScriptHost : public shell::TouchScriptHost
{
public:
    bool FindControl(const std::string& text, bool after, float* x, float* y) override
    {
        // A control following a label is registered under a prefixed key: looking up Name with
        // after set searches for "after Name". Comparison is exact, the first match wins, and x
        // and y stay untouched when nothing matches.
        const std::string key = (after ? "after " : "") + text;
        for (const auto& [name, centre] : controls)
        {
            if (name == key)
            {
                *x = centre.first;
                *y = centre.second;
                return true;
            }
        }
        return false;
    }
    size_t GetLoggedCount() const override { return logged.size(); }
    bool LoggedSince(size_t since, const std::string& text) const override
    {
        // The since value is a count from GetLoggedCount, used as the first index to search. With
        // one message logged the count is 1, so index 0 is skipped and only newer messages can
        // match. Part of a message is enough: "page Servers" is found in "Menu: page Servers".
        for (size_t i = since; i < logged.size(); ++i)
            if (logged[i].find(text) != std::string::npos)
                return true;
        return false;
    }
    // Time stands still unless the test adds to seconds, so pauses and timeouts do not depend on
    // how fast the test runs.
    double GetSeconds() const override { return seconds; }
    void Stop(int status, const std::string& error) override
    {
        // The space is written even when the error is empty, so a stop with status 0 and no error
        // is recorded as "0 ".
        stops.push_back(std::to_string(status) + " " + error);
    }

    std::vector<std::pair<std::string, std::pair<float, float>>> controls;
    std::vector<std::string> logged;
    double seconds = 0.0;
    std::vector<std::string> stops;
};

std::vector<ScriptedTouch> Script(const char* text)
{
    std::vector<ScriptedTouch> touches;
    std::string error;
    // An EXPECT and not an ASSERT, because a fatal assertion can only be used in a function
    // returning void.
    EXPECT_TRUE(shell::ParseTouchScript(text, "menu.touches", &touches, &error)) << error;
    return touches;
}

// Plays one frame and tells what reached the screen: "down x", "up x" or "".
std::string PlayFrame(shell::TouchScriptPlayer& player, ShellInputForTests& shell, ScriptHost& host,
                      const char* level = "Boot")
{
    player.AfterFrame(level, shell.Inject(), host);
    shell.Frame();
    const std::vector<Touch> touches = shell.Touches();
    // Only the first touch is looked at, and a touch that is merely held gives the same empty
    // result as no touch, so an empty string does not mean that the finger is up.
    if (touches.empty())
        return "";
    const std::string x = std::to_string(static_cast<int>(touches[0].position.x));
    if (touches[0].phase == shell::kTouchPhaseBegan)
        return "down " + x;
    return touches[0].phase == shell::kTouchPhaseEnded ? "up " + x : "";
}

TEST(TouchScriptPlayerTest, OrderedLinesTapFoundControlsAndCountFramesFromTheLineBefore)
{
    // The 2 in the first line is a frame of the level, while +1 and +2 count from the line before.
    shell::TouchScriptPlayer player(Script("Boot 2 tap \"Options\"\n"
                                           "Boot +1 tap after \"Name\"\n"
                                           "Boot +2 down 0 90 10\n"));
    ShellInputForTests shell;
    ScriptHost host;
    host.controls = {{"Options", {40.0F, 10.0F}}};
    // Frame 1: nothing due. Frame 2: Options down, up two frames later; the field after Name is
    // not drawn yet, so the next tap waits for it; then its finger comes and goes, and the fixed
    // finger line counts two frames from that up.
    const char* expected[] = {"", "down 40", "", "up 40", "", ""};
    for (const char* frame : expected)
        EXPECT_EQ(PlayFrame(player, shell, host), frame);
    // The control appears after six frames, so the waiting tap goes down in frame 7 and up in
    // frame 9. The +2 of the last line then puts its down at x 90 in frame 11.
    host.controls.push_back({"after Name", {70.0F, 10.0F}});
    const char* later[] = {"down 70", "", "up 70", "", "down 90", "", ""};
    for (const char* frame : later)
        EXPECT_EQ(PlayFrame(player, shell, host), frame);
    EXPECT_TRUE(host.stops.empty());
}

TEST(TouchScriptPlayerTest, WaitsTakeOnlyMessagesAfterTheLineBeforeAndStopWhenNotMet)
{
    const struct
    {
        const char* script;
        const char* loggedEarly;
        const char* loggedLater;
        // The clock step must let the timeout pass within the 40 frames played below. The missing
        // control takes 10 s, so its case uses 1.0 per frame; at 0.1 the loop would cover only 4
        // s.
        double secondsPerFrame;
        const char* stop;
    } cases[] = {
        {"Boot 1 wait \"page Servers\"\nBoot +0 quit\n", "Menu: page Main", "Menu: page Servers",
         0.1, "0 "},
        // A message logged before the line before ran does not count.
        {"Boot 1 pause 0.2\nBoot +0 wait \"page Main\" 1\n", "Menu: page Main", "other", 0.1,
         "1 line 2: wait \"page Main\" not met in 1 s"},
        {"Boot 1 tap \"Missing\"\n", "", "", 1.0, "1 line 1: tap \"Missing\" not met in 10 s"},
        {"Boot 1 pause 0.5\nBoot +0 backspace 2\nBoot +0 quit\n", "", "", 0.1, "0 "},
    };
    for (const auto& c : cases)
    {
        shell::TouchScriptPlayer player(Script(c.script));
        ShellInputForTests shell;
        ScriptHost host;
        if (*c.loggedEarly != '\0')
            host.logged.push_back(c.loggedEarly);
        // The limit ends the loop when a script never stops, and the assertion on the number of
        // stops then reports it.
        for (int frame = 0; frame < 40 && host.stops.empty(); ++frame)
        {
            // Logged once the wait is already running, so this message counts, unlike the one
            // added before the first frame.
            if (frame == 5 && *c.loggedLater != '\0')
                host.logged.push_back(c.loggedLater);
            PlayFrame(player, shell, host);
            host.seconds += c.secondsPerFrame;
        }
        ASSERT_EQ(host.stops.size(), 1u) << c.script;
        EXPECT_EQ(host.stops[0], c.stop) << c.script;
        // Further frames must not add a second stop, whether the script quit or failed.
        for (int frame = 0; frame < 3; ++frame)
            PlayFrame(player, shell, host);
        EXPECT_EQ(host.stops.size(), 1u) << "a stopped script plays nothing more";
    }
}

TEST(TouchScriptPlayerTest, BackspaceDeletesItsCountOfCharacters)
{
    shell::TouchScriptPlayer player(Script("Boot 1 type \"ada-x\"\nBoot +1 backspace 2\n"));
    ShellInputForTests shell;
    ScriptHost host;
    shell::TextField field(shell::Rect{0, 0, 100, 30});
    ASSERT_TRUE(field.BecomeFirstResponder());
    // Frame 1 types, frame 2 deletes two characters, so "ada-x" becomes "ada", and the third frame
    // shows that the deletion is not repeated.
    for (int frame = 0; frame < 3; ++frame)
    {
        player.AfterFrame("Boot", shell.Inject(), host);
        shell.Deliver();
    }
    EXPECT_EQ(field.GetText(), "ada");
    field.ResignFirstResponder();
}
} // namespace
