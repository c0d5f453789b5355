#pragma once

// Whether the player runs: scripts pause it with 1, the system with 2 (the application is
// inactive or quitting). While it is not 0 the app shell runs neither input nor frames.
enum PlayerPause
{
    kPlayerRunning = 0,
    kPlayerPaused = 1,
    kPlayerPausedBySystem = 2,
};

PlayerPause GetPlayerPause();
// Changes the pause state: pauses or resumes the audio, makes the time manager's next frame
// advance by one nominal step, and sends "OnApplicationPause" to every object when the system
// pauses (true) or the player resumes (false). A script pause does not replace a system pause,
// and nothing changes before the engine's settings exist. Main thread only.
void SetPlayerPause(PlayerPause pause);
// Writes the state alone, without telling audio, time or scripts: a quit holds the player paused
// this way while scripts hear of it.
void SetPlayerPauseState(PlayerPause pause);

// The player settings' "runInBackground".
bool GetPlayerRunInBackground();
// Stores the flag; switching it on resumes a paused player, switching it off does not pause.
void SetPlayerRunInBackground(bool run);
