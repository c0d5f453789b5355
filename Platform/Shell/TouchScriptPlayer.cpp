#include "Platform/Shell/TouchScriptPlayer.h"

#include "Platform/Shell/InputInjector.h"

namespace shell
{
void TouchScriptPlayer::AfterFrame(const std::string& loadedLevel, InputInjector& injector)
{
    if (loadedLevel != m_Level)
    {
        m_Level = loadedLevel;
        m_NextFrame = 1;
    }
    else
        ++m_NextFrame;
    for (const ScriptedTouch& touch : m_Touches)
    {
        if (touch.level != m_Level || touch.frame != m_NextFrame)
            continue;
        switch (touch.action)
        {
        case ScriptedTouch::kDown:
            injector.TouchDown(touch.finger, touch.x, touch.y);
            break;
        case ScriptedTouch::kMove:
            injector.TouchMove(touch.finger, touch.x, touch.y);
            break;
        case ScriptedTouch::kUp:
            injector.TouchUp(touch.finger, touch.x, touch.y);
            break;
        case ScriptedTouch::kType:
            injector.TypeText(touch.text);
            break;
        case ScriptedTouch::kReturn:
            injector.PressReturn();
            break;
        }
    }
}
} // namespace shell
