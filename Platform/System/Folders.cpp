#include "Platform/System/Folders.h"

#include <climits>
#include <cstdlib>
#include <sched.h>
#include <unistd.h>

namespace platform
{
namespace
{
const char kApplicationFolderName[] = "vektu";

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string ExecutableFolder()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return std::string();
    std::string executable(path, static_cast<size_t>(length));
    const size_t slash = executable.rfind('/');
    return slash == std::string::npos ? std::string() : executable.substr(0, slash);
}

// "$variable/vektu", or "$HOME/fallback/vektu" when the variable is unset or not absolute.
std::string UserFolder(const char* variable, const char* homeFallback)
{
    std::string base = Environment(variable);
    if (base.empty() || base[0] != '/')
    {
        const std::string home = Environment("HOME");
        if (home.empty())
            return std::string();
        base = home + "/" + homeFallback;
    }
    return base + "/" + kApplicationFolderName;
}

// Start-up changes into the data folder, so a relative folder is made absolute while the
// working folder is still the one it was given against.
std::string AbsoluteFolder(const std::string& folder)
{
    if (folder[0] == '/')
        return folder;
    char workingFolder[PATH_MAX];
    if (getcwd(workingFolder, sizeof(workingFolder)) == nullptr)
        return folder;
    return std::string(workingFolder) + "/" + folder;
}
} // namespace

std::string GetApplicationFolder()
{
    const std::string overridden = Environment("VEKTU_APP_FOLDER");
    return overridden.empty() ? ExecutableFolder() : AbsoluteFolder(overridden);
}

std::string GetUserDataFolder()
{
    return UserFolder("XDG_DATA_HOME", ".local/share");
}

std::string GetUserCacheFolder()
{
    return UserFolder("XDG_CACHE_HOME", ".cache");
}

std::string GetUserConfigFolder()
{
    return UserFolder("XDG_CONFIG_HOME", ".config");
}

int GetProcessorCount()
{
    // A process confined to some processors (a container, taskset) runs on only those: threads
    // sized by every processor online would take turns on them.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return CPU_COUNT(&allowed);
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? static_cast<int>(count) : 1;
}
} // namespace platform
