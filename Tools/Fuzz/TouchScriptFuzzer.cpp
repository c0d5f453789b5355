#include "Platform/Shell/TouchScript.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

// One input is the bytes of one touch script file. Every input is either a list of touches, each
// of a level word, a positive frame, a finger slot, a finite position and valid UTF-8 text, or an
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
    for (const shell::ScriptedTouch& touch : touches)
    {
        if (touch.level.empty() || touch.frame < 1 || touch.finger < 0 || touch.finger > 15 ||
            !std::isfinite(touch.x) || !std::isfinite(touch.y) ||
            shell::ReplaceInvalidUtf8(touch.text) != touch.text ||
            (touch.action != shell::ScriptedTouch::kType && !touch.text.empty()))
            std::abort();
    }
    return 0;
}
