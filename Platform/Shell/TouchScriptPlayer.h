#pragma once

#include "Platform/Shell/TouchScript.h"

#include <string>
#include <utility>
#include <vector>

namespace shell
{
class InputInjector;

// Plays a touch script into the injector: after each frame, told the name of the level loaded
// then, it counts the frames since that level finished loading (a new name starts again at 1)
// and posts the touches of the coming frame, which the run loop delivers before it runs.
class TouchScriptPlayer
{
public:
    explicit TouchScriptPlayer(std::vector<ScriptedTouch> touches)
        : m_Touches(std::move(touches))
    {
    }

    void AfterFrame(const std::string& loadedLevel, InputInjector& injector);
    // The coming frame's number in its level (0 before the first frame).
    int GetNextFrame() const { return m_NextFrame; }

private:
    std::vector<ScriptedTouch> m_Touches;
    std::string m_Level;
    int m_NextFrame = 0;
};
} // namespace shell
