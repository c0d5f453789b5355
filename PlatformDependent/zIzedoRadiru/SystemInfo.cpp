#include "PlatformDependent/zIzedoRadiru/SystemInfo.h"

#include "Platform/System/Clock.h"
#include "Platform/System/Folders.h"

#include <mutex>

namespace
{
std::string gApplicationPath;
std::once_flag gApplicationPathRead;

uint64_t gStartTicks = 0;
double gTicksToSeconds = 0.0;
std::once_flag gStartTimeRead;
} // namespace

std::string GetApplicationPath()
{
    std::call_once(gApplicationPathRead,
                   [] { gApplicationPath = platform::GetApplicationFolder(); });
    return gApplicationPath;
}

std::string GetApplicationFolder()
{
    return GetApplicationPath();
}

double GetTimeSinceStartup()
{
    std::call_once(gStartTimeRead,
                   []
                   {
                       gStartTicks = platform::GetAbsoluteTicks();
                       uint32_t numerator = 0;
                       uint32_t denominator = 0;
                       platform::GetAbsoluteTimebase(&numerator, &denominator);
                       if (denominator != 0)
                           gTicksToSeconds = numerator * 1e-9 / denominator;
                   });
    return static_cast<double>(platform::GetAbsoluteTicks() - gStartTicks) * gTicksToSeconds;
}

namespace systeminfo
{
std::string GetPersistentDataPath()
{
    return platform::GetUserDataFolder();
}

std::string GetTemporaryCachePath()
{
    return platform::GetUserCacheFolder();
}

int GetProcessorCount()
{
    return iphone::GetProcessorCount();
}
} // namespace systeminfo

namespace iphone
{
int GetProcessorCount()
{
    return platform::GetProcessorCount();
}
} // namespace iphone
