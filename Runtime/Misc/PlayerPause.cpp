/*
 * Holds the player's one pause state and carries a change of it to audio, time, cursor, input and
 * scripts. SetPlayerPause first drops requests that must not take effect, then passes the pause on
 * to audio and time, and only after that stores the state. SetPlayerPauseState stores and does
 * nothing else. Switching on running in the background also goes through SetPlayerPause, so that
 * resume has the same effects.
 */
#include "Runtime/Misc/PlayerPause.h"

#include "PlatformDependent/zIzedoRadiru/iPhoneInput.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/PlayerSettings.h"

namespace
{
PlayerPause gPlayerPause = kPlayerRunning;

void SendPauseMessage(bool paused)
{
    SendMessageToEveryone(kPlayerPause, MessageData(paused, ClassID(bool)));
}
} // namespace

PlayerPause GetPlayerPause()
{
    return gPlayerPause;
}

void SetPlayerPauseState(PlayerPause pause)
{
    gPlayerPause = pause;
}

void SetPlayerPause(PlayerPause pause)
{
    if (pause == gPlayerPause)
        return;
    // The system's pause outranks a script's: in state 2 a request for 1 ends here, and only a
    // request for 0 gets further.
    if (gPlayerPause == kPlayerPausedBySystem && pause == kPlayerPaused)
        return;
    if (GetBuildSettingsPtr() == nullptr)
        return;
    if (AudioManager* audio = GetAudioManagerPtr())
        audio->SetPause(pause != kPlayerRunning);
    if (TimeManager* time = GetTimeManagerPtr())
        time->SetPause(pause != kPlayerRunning);
    switch (pause)
    {
    case kPlayerPausedBySystem:
        if (ScreenManager* screen = GetScreenManagerPtr())
        {
            screen->SetCursorInsideWindow(false);
            screen->SetAllowCursorLock(false);
        }
        // Stored before the message goes out, so a script that asks for the state while handling
        // it already sees 2.
        gPlayerPause = kPlayerPausedBySystem;
        SendPauseMessage(true);
        break;
    // Audio and time have stopped above; a script's own pause sends no message.
    case kPlayerPaused:
        gPlayerPause = kPlayerPaused;
        break;
    case kPlayerRunning:
        ResetInputAfterPause();
        gPlayerPause = kPlayerRunning;
        SendPauseMessage(false);
        break;
    }
}

bool GetPlayerRunInBackground()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->GetRunInBackground();
}

void SetPlayerRunInBackground(bool run)
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    if (settings == nullptr || settings->GetRunInBackground() == run)
        return;
    settings->SetRunInBackground(run);
    if (run)
        SetPlayerPause(kPlayerRunning);
}
