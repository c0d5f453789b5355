#pragma once

#include <string>
#include <vector>

namespace shell
{
// One scripted user event: in the frame-th frame (from 1) after the level of that name finished
// loading, or with a relative frame the frame-th frame after the line before it ran, the finger
// goes down, moves or goes up at (x, y), in view points from the view's top left; or the
// on-screen keyboard is typed the text on, or its return key or backspace key is pressed; or a
// control showing the text is tapped, a logged message with the text is waited for, the script
// pauses for some seconds or quits the player.
struct ScriptedTouch
{
    enum Action
    {
        kDown,
        kMove,
        kUp,
        kType,
        kReturn,
        kTap,
        kTapAfter,
        kWait,
        kBackspace,
        kPause,
        kQuit,
    };

    // The time a tap or a wait has unless its line gives one.
    static constexpr float kDefaultTimeout = 10.0F;

    std::string level;
    int frame = 0;
    bool relative = false;
    // The line of the file it was read from, for errors.
    int line = 0;
    Action action = kDown;
    // Backspace's presses.
    int count = 0;
    // A wait's time limit or a pause's length.
    float seconds = 0.0F;
    int finger = 0;
    float x = 0.0F;
    float y = 0.0F;
    // What kType types, kTap and kTapAfter look for and kWait waits for: valid UTF-8.
    std::string text;
};

// A file of scripted touches for headless runs, one per line: "<level> <frame> <down|move|up>
// <finger> <x> <y>", "<level> <frame> type "<text>"", "<level> <frame> return", "<level> <frame>
// tap [after] "<text>"", "<level> <frame> wait "<text>" [<seconds>]", "<level> <frame> backspace
// <n>", "<level> <frame> pause <seconds>" or "<level> <frame> quit", fields separated by blanks;
// "#" outside a text starts a comment, blank lines are skipped. The level is one word, the frame
// a positive whole number or "+" and a whole number (relative to the line before), the finger
// one of the view's 16 finger slots (0 to 15), x and y finite numbers, n a positive whole number,
// seconds a finite number from 0 to a day. A text is UTF-8 in double quotes, where \" is a quote
// and \\ a backslash; invalid UTF-8 in it is replaced by U+FFFD. A line that is not of one of these
// forms is an error naming the file and the line number; nothing of the file is used then.
bool ParseTouchScript(const std::string& text, const std::string& fileName,
                      std::vector<ScriptedTouch>* touches, std::string* error);
// The text with every invalid UTF-8 sequence replaced by U+FFFD.
std::string ReplaceInvalidUtf8(const std::string& text);
// Reads and parses the file; an unreadable file is an error naming it.
bool ReadTouchScript(const std::string& path, std::vector<ScriptedTouch>* touches,
                     std::string* error);

} // namespace shell
