#include "Platform/Shell/TouchScript.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

// One input is the bytes of one touch script file. Every input is either a list of touches, each
// of a level word, a positive or relative frame, a finger slot, a finite position, valid UTF-8
// text only on the lines that take one, a count only on backspace and a time within a day, or an
// error that names the file and the line it stopped at; never both, never a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<shell::ScriptedTouch> touches;
    std::string error;
    if (!shell::ParseTouchScript(text, "fuzz.touches", &touches, &error))
    {
        if (error.rfind("fuzz.touches:", 0) != 0 || !touches.empty())
            std::abort();
        return 0;
    }
    if (!error.empty())
        std::abort();
    using Touch = shell::ScriptedTouch;
    int previousLine = 0;
    for (const Touch& touch : touches)
    {
        const bool takesText = touch.action == Touch::kType || touch.action == Touch::kTap ||
                               touch.action == Touch::kTapAfter || touch.action == Touch::kWait;
        if (touch.level.empty() || touch.frame < (touch.relative ? 0 : 1) || touch.finger < 0 ||
            touch.finger > 15 || !std::isfinite(touch.x) || !std::isfinite(touch.y) ||
            shell::ReplaceInvalidUtf8(touch.text) != touch.text ||
            (!takesText && !touch.text.empty()) || touch.line <= previousLine ||
            (touch.action == Touch::kBackspace) != (touch.count > 0) ||
            !(touch.seconds >= 0.0F && touch.seconds <= 86400.0F))
            std::abort();
        previousLine = touch.line;
    }
    return 0;
}
