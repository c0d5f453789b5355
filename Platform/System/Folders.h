#pragma once

#include <string>

// Where the application's folders are on this system. Each can be moved by the environment, so
// that tests and headless runs keep their files apart:
//   VEKTU_APP_FOLDER   the folder that holds "Data" (default: the executable's folder)
//   XDG_DATA_HOME      persistent data is "$XDG_DATA_HOME/vektu" (default ~/.local/share/vektu)
//   XDG_CACHE_HOME     the cache is "$XDG_CACHE_HOME/vektu" (default ~/.cache/vektu)
//   XDG_CONFIG_HOME    configuration is "$XDG_CONFIG_HOME/vektu" (default ~/.config/vektu)
// A folder that cannot be determined is an empty string.
namespace platform
{
std::string GetApplicationFolder();
std::string GetUserDataFolder();
std::string GetUserCacheFolder();
std::string GetUserConfigFolder();
// The processors this process may run on (all online ones when that cannot be read).
int GetProcessorCount();
} // namespace platform
