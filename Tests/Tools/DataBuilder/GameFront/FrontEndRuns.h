#pragma once

#include "Tests/Support/Core/PlayerRun.h"
#include "Tools/GameWebService/GameWebService.h"

#include <string>
#include <vector>

// The front end's runs: the player on the game's data of the build, beside the game's web
// service on its shipped fixtures on 127.0.0.1.

// build/game, the folder that holds the game's "Data".
std::string GameFolderOfTheBuild();
// The service's options with the shipped fixtures loaded; a failure when they are not.
GameWebServiceOptions LoopbackServiceOptions();
// A file of the source tree's touch scripts of the game (Tools/DataBuilder/Game/<name>).
std::string GameTouchScript(const std::string& name);
// One headless run on the game's data with the variables, its user folders those of the folder
// given (XDG_DATA_HOME and XDG_CONFIG_HOME below it), so that runs with the same folder are
// starts of one install.
PlayerRun RunGameInUserFolder(const std::string& userFolder,
                              const std::vector<std::string>& environment);
