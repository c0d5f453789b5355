#include "Platform/System/URLOpener.h"

#include <cctype>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace platform
{
namespace
{
const char kHandler[] = "xdg-open";
const char kLogVariable[] = "VEKTU_OPEN_URL_LOG";
const char* const kOpenableSchemes[] = {"http", "https", "mailto"};

std::string LowerCaseScheme(const std::string& url)
{
    const size_t colon = url.find(':');
    if (colon == std::string::npos)
        return std::string();
    std::string scheme = url.substr(0, colon);
    for (char& c : scheme)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme;
}

bool HasControlCharacter(const std::string& text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return true;
    return false;
}

bool StartHandler(const std::string& url, pid_t* child)
{
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    std::string handler = kHandler;
    std::string argument = url;
    char* argv[] = {handler.data(), argument.data(), nullptr};
    const int result = posix_spawnp(child, kHandler, &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return result == 0;
}
} // namespace

bool IsOpenableURL(const std::string& url)
{
    if (HasControlCharacter(url))
        return false;
    const std::string scheme = LowerCaseScheme(url);
    for (const char* openable : kOpenableSchemes)
        if (scheme == openable)
            return true;
    return false;
}

// Where the URLs go instead of a handler when the environment names a log file.
bool AppendToLog(const char* path, const std::string& url)
{
    std::ofstream log(path, std::ios::app);
    log << url << '\n';
    return static_cast<bool>(log);
}

bool OpenURLInSystemHandler(const std::string& url)
{
    if (!IsOpenableURL(url))
        return false;
    const char* logPath = std::getenv(kLogVariable);
    if (logPath != nullptr && *logPath != '\0')
        return AppendToLog(logPath, url);
    pid_t child = 0;
    if (!StartHandler(url, &child))
        return false;
    // A browser started by the handler may run for as long as the game does; the game never
    // waits for it on its own threads.
    std::thread([child] { waitpid(child, nullptr, 0); }).detach();
    return true;
}
} // namespace platform
