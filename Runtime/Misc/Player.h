#pragma once

#include <string>

// The player's start-up inside the application bundle and its shut-down. Start-up: the engine
// without graphics from the main data file, then, once the app shell has made the graphics
// device, graphics and the remaining global managers, and a tenth of a second later the first
// level. Shut-down tells scripts, stops loading and releases the engine. Main thread only.

// The main data file of the data folder: the global managers and the first level.
extern const char kMainData[];
// The first level's shared assets.
extern const char kSharedAssets0[];
// The built-in resources below the bundle folder.
extern const char kBuiltinResourcesFile[];

// False, with the reason on the console, when the data folder has no main data file or its
// settings managers cannot be read. Makes the data folder the current directory.
bool PlayerInitEngineNoGraphics(const std::string& dataFolder,
                                const std::string& applicationFolder);
// False, with the reason on the console, when the global managers cannot be loaded.
bool PlayerInitEngineGraphics();
// Loads level 0 (the main data) and waits for it; game time then starts at 0.
void PlayerLoadFirstLevel();
// False when a script cancelled the quit (only without forceQuit); the player then runs on in
// the pause state it had before. With cleanupEverything the engine and the script runtime go.
bool PlayerCleanup(bool cleanupEverything, bool forceQuit);
// Sends "OnApplicationQuit" to every object and stops what must not outlive the quit; false when
// a script cancelled the quit and forceQuit is not set. True before the settings exist.
bool NotifyPlayerQuit(bool forceQuit);
// The loading queue's pause while it waits for its operations: 0.02 s.
void LevelLoadingLoop();

// Ends the process with `status` once everything written to the console is out.
[[noreturn]] void ExitPlayerProcess(int status);
