#pragma once

#include <string>
#include <vector>

namespace shell
{
// One scripted finger event: in the frame-th frame (from 1) after the level of that name
// finished loading, the finger goes down, moves or goes up at (x, y), in view points from the
// view's top left.
struct ScriptedTouch
{
    enum Action
    {
        kDown,
        kMove,
        kUp,
    };

    std::string level;
    int frame = 0;
    Action action = kDown;
    int finger = 0;
    float x = 0.0F;
    float y = 0.0F;
};

// A file of scripted touches for headless runs, one per line: "<level> <frame> <down|move|up>
// <finger> <x> <y>", fields separated by blanks; "#" starts a comment, blank lines are skipped.
// The level is one word, the frame a positive whole number, the finger one of the view's 16
// finger slots (0 to 15), x and y finite numbers. A line that is not of that form is an error
// naming the file and the line number; nothing of the file is used then.
bool ParseTouchScript(const std::string& text, const std::string& fileName,
                      std::vector<ScriptedTouch>* touches, std::string* error);
// Reads and parses the file; an unreadable file is an error naming it.
bool ReadTouchScript(const std::string& path, std::vector<ScriptedTouch>* touches,
                     std::string* error);

} // namespace shell
