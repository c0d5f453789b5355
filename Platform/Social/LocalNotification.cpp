#include "Platform/Social/LocalNotification.h"

#include <sys/stat.h>

namespace social
{
namespace
{
LocalNotificationScheduler* gScheduler = nullptr;

bool IsSafeZoneName(const std::string& name)
{
    if (name.empty() || name.size() > 255 || name.front() == '/')
        return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '/' || c == '_' || c == '-' || c == '+'))
            return false;
    return name.find("..") == std::string::npos;
}
} // namespace

const char* const kCalendarIdentifiers[11] = {"gregorian", "buddhist",      "chinese",  "hebrew",
                                              "islamic",   "islamic-civil", "japanese", "roc",
                                              "persian",   "indian",        "iso8601"};

bool IsKnownTimeZone(const std::string& name)
{
    if (name == "UTC" || name == "GMT")
        return true;
    if (!IsSafeZoneName(name))
        return false;
    struct stat status;
    const std::string path = "/usr/share/zoneinfo/" + name;
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

LocalNotificationScheduler* GetLocalNotificationScheduler()
{
    return gScheduler;
}

void SetLocalNotificationScheduler(LocalNotificationScheduler* scheduler)
{
    gScheduler = scheduler;
}
} // namespace social
