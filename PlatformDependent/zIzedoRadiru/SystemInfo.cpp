/*
 * Answers questions about the device by asking the platform layer and keeping the answers that
 * stay fixed. Values behind a once-flag are read a single time whatever comes back, while the
 * cached strings and the memory size sit behind a lock and are read again as long as they are
 * empty or 0. Reachability, the data folders, the processor count and the idle timer go to the
 * platform on each call. The mappings from machine name, language tag and reachability flags are
 * separate functions that take their input as arguments, so they give the same answer on any
 * machine.
 */
#include "PlatformDependent/zIzedoRadiru/SystemInfo.h"

#include "Platform/System/Clock.h"
#include "Platform/System/ExtendedAttributes.h"
#include "Platform/System/Folders.h"
#include "Platform/System/IdleTimer.h"
#include "Platform/System/MemoryInfo.h"
#include "Platform/System/PreferredLanguages.h"
#include "Platform/System/Reachability.h"
#include "Platform/System/SHA1.h"
#include "Platform/System/SystemIdentity.h"
#include "Platform/System/URLOpener.h"
#include "Platform/System/Vibrator.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cctype>
#include <climits>
#include <cstring>
#include <mutex>

namespace
{
std::string gApplicationPath;
std::once_flag gApplicationPathRead;

// Both are written inside the once-call of GetTimeSinceStartup and only read after it, so they
// need no lock.
uint64_t gStartTicks = 0;
double gTicksToSeconds = 0.0;
std::once_flag gStartTimeRead;

// A string the system is asked for until it gives a non-empty one, which is then kept.
class CachedSystemString
{
public:
    // The lock is held while `read` runs, so of two threads asking at once the second waits and
    // finds the value filled. The result is a copy made under the lock. A `read` that called Get
    // on the same object would block itself.
    std::string Get(std::string (*read)())
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Value.empty())
            m_Value = read();
        return m_Value;
    }

private:
    std::mutex m_Mutex;
    std::string m_Value;
};

// Each value has its own lock, so a slow read of one does not hold up the others.
struct DeviceSettings
{
    CachedSystemString uniqueIdentifier;
    CachedSystemString name;
    CachedSystemString model;
    CachedSystemString systemName;
    CachedSystemString systemVersion;
};
DeviceSettings gDeviceSettings;

std::mutex gSystemVersionOverrideMutex;
std::string gSystemVersionOverride;

std::mutex gPhysicalMemoryMutex;
// 0 stands for "not read yet".
int gPhysicalMemoryMB = 0;

int gSystemLanguage = -1;
std::once_flag gSystemLanguageRead;

int gDeviceGeneration = iphone::kDeviceUnknown;
std::once_flag gDeviceGenerationDetected;

// The machine's id is private to the machine; only a hash under our own prefix leaves it.
const char kDeviceIdentifierPrefix[] = "VektuDeviceUniqueIdentifier:";

const char kProcessorType[] = "ARMv6";

// The kinds GetSpecialDirectory accepts as its plain number.
enum SpecialDirectory
{
    kLibraryDirectory = 5,
    kDocumentDirectory = 9,
    kCachesDirectory = 13,
};

struct LanguageCode
{
    const char code[3];
    int language;
};
// Codes must be lower case, because SystemLanguageFromTag lowers the tag before comparing. Several
// codes may share a number: "he" and "iw" are both 17, "id" and "in" both 20, "hr" and "sr" both
// 31.
const LanguageCode kLanguageCodes[] = {
    {"af", 0},  {"ar", 1},  {"eu", 2},  {"be", 3},  {"bg", 4},  {"ca", 5},  {"zh", 6},  {"hr", 31},
    {"cs", 7},  {"da", 8},  {"nl", 9},  {"en", 10}, {"et", 11}, {"fo", 12}, {"fi", 13}, {"fr", 14},
    {"de", 15}, {"el", 16}, {"he", 17}, {"iw", 17}, {"hu", 18}, {"is", 19}, {"id", 20}, {"in", 20},
    {"it", 21}, {"ja", 22}, {"ko", 23}, {"lv", 24}, {"lt", 25}, {"no", 26}, {"pl", 27}, {"pt", 28},
    {"ro", 29}, {"ru", 30}, {"sr", 31}, {"sk", 32}, {"sl", 33}, {"es", 34}, {"sv", 35}, {"th", 36},
    {"tr", 37}, {"uk", 38}, {"vi", 39},
};

struct MachineGeneration
{
    const char* machine;
    int generation;
};
// Matched by the whole name; variants of one model share a generation, as "iPad2,1" to "iPad2,3"
// do.
const MachineGeneration kMachineGenerations[] = {
    {"iPhone1,1", iphone::kDeviceIPhone1_1}, {"iPhone1,2", iphone::kDeviceIPhone1_2},
    {"iPhone2,1", iphone::kDeviceIPhone2_1}, {"iPod1,1", iphone::kDeviceIPod1_1},
    {"iPod2,1", iphone::kDeviceIPod2_1},     {"iPod3,1", iphone::kDeviceIPod3_1},
    {"iPad1,1", iphone::kDeviceIPad1_1},     {"iPhone3,1", iphone::kDeviceIPhone3},
    {"iPhone3,2", iphone::kDeviceIPhone3},   {"iPod4,1", iphone::kDeviceIPod4_1},
    {"iPad2,1", iphone::kDeviceIPad2},       {"iPad2,2", iphone::kDeviceIPad2},
    {"iPad2,3", iphone::kDeviceIPad2},       {"iPhone4,1", iphone::kDeviceIPhone4_1},
};
// Matched as a prefix, so any number may follow. The comma belongs to it: without it a name such
// as "iPad30,1" would match too.
const char kIPad3Prefix[] = "iPad3,";

std::string ReadDeviceUniqueIdentifier()
{
    const std::string machineId = platform::ReadMachineId();
    // Hashing the bare prefix would give every machine without an id the same identifier, and the
    // cache would keep it because it is not empty.
    if (machineId.empty())
        return std::string();
    const std::string salted = kDeviceIdentifierPrefix + machineId;
    uint8_t digest[platform::kSHA1DigestSize];
    platform::ComputeSHA1(salted.data(), salted.size(), digest);
    return platform::SHA1ToHex(digest);
}

std::string ReadDeviceName()
{
    return platform::ReadSystemIdentity().hostName;
}

std::string ReadDeviceSystemName()
{
    return platform::ReadSystemIdentity().systemName;
}

std::string ReadDeviceSystemVersion()
{
    return platform::ReadSystemIdentity().systemRelease;
}

// compare() stops at the end of a shorter text, so "iPa" against "iPad" is simply unequal.
bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}
} // namespace

std::string GetApplicationPath()
{
    // Unlike a CachedSystemString, an empty answer is kept as well.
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
    // The first caller sets the zero point, so its own result is close to 0. Call this early if
    // times should count from the start of the program.
    std::call_once(gStartTimeRead,
                   []
                   {
                       gStartTicks = platform::GetAbsoluteTicks();
                       uint32_t numerator = 0;
                       uint32_t denominator = 0;
                       platform::GetAbsoluteTimebase(&numerator, &denominator);
                       // The timebase is nanoseconds per tick as a fraction. With 125/3 a tick is
                       // about 4.17e-8 seconds, so 24,000,000 ticks make one second. With a zero
                       // denominator the factor stays 0 and the time stands at 0.
                       if (denominator != 0)
                           gTicksToSeconds = numerator * 1e-9 / denominator;
                   });
    // Subtracted as integers before the conversion, since a large tick count turned into a double
    // first would lose its low digits.
    return static_cast<double>(platform::GetAbsoluteTicks() - gStartTicks) * gTicksToSeconds;
}

int InternetReachabilityFromFlags(uint32_t flags)
{
    // A connection that must first be brought up does not count, except over the carrier network:
    // reachable plus connection-required gives kNotReachable, and the same with the WWAN flag
    // gives kReachableOverCarrierNetwork.
    const bool reachable = (flags & platform::kReachabilityReachable) != 0 &&
                           ((flags & platform::kReachabilityConnectionRequired) == 0 ||
                            (flags & platform::kReachabilityIsWWAN) != 0);
    if (!reachable)
        return kNotReachable;
    return (flags & platform::kReachabilityIsWWAN) != 0 ? kReachableOverCarrierNetwork
                                                        : kReachableOverOtherNetwork;
}

int GetInternetReachability()
{
    uint32_t flags = 0;
    // Flags that cannot be read count as no connection.
    if (!platform::GetInternetReachabilityFlags(&flags))
        return kNotReachable;
    return InternetReachabilityFromFlags(flags);
}

void SetIdleTimerEnabled(bool enabled)
{
    // The platform's switch says "disabled", so the value is inverted here and again in
    // IsIdleTimerEnabled.
    platform::SetIdleTimerDisabled(!enabled);
}

bool IsIdleTimerEnabled()
{
    return !platform::IsIdleTimerDisabled();
}

void Vibrate()
{
    platform::Vibrate();
}

void OpenURL(const std::string& url)
{
    // Checked before the handoff, so a refused URL leaves only a warning in the log.
    if (!platform::IsOpenableURL(url))
    {
        WarningString("OpenURL: only http, https and mailto URLs are opened; ignoring '" + url +
                      "'");
        return;
    }
    platform::OpenURLInSystemHandler(url);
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

std::string GetDeviceUniqueIdentifier()
{
    return gDeviceSettings.uniqueIdentifier.Get(ReadDeviceUniqueIdentifier);
}

std::string GetDeviceName()
{
    return gDeviceSettings.name.Get(ReadDeviceName);
}

std::string GetDeviceModel()
{
    return gDeviceSettings.model.Get(platform::ReadMachineModel);
}

std::string GetDeviceSystemName()
{
    return gDeviceSettings.systemName.Get(ReadDeviceSystemName);
}

std::string GetDeviceSystemVersion()
{
    {
        // The inner block releases this lock before the cache takes its own, so the two are not
        // held together. The override never enters the cache, which is why clearing it brings the
        // system's version back.
        std::lock_guard<std::mutex> lock(gSystemVersionOverrideMutex);
        if (!gSystemVersionOverride.empty())
            return gSystemVersionOverride;
    }
    return gDeviceSettings.systemVersion.Get(ReadDeviceSystemVersion);
}

void SetDeviceSystemVersionForTests(const std::string& version)
{
    std::lock_guard<std::mutex> lock(gSystemVersionOverrideMutex);
    gSystemVersionOverride = version;
}

// A version set for tests shows up here too, since both parts come from the public getters.
std::string GetOperatingSystem()
{
    return GetDeviceSystemName() + " " + GetDeviceSystemVersion();
}

std::string GetProcessorType()
{
    return kProcessorType;
}

int GetPhysicalMemoryMB()
{
    std::lock_guard<std::mutex> lock(gPhysicalMemoryMutex);
    uint64_t bytes = 0;
    // A failed read leaves 0 in place, which makes the next call try again.
    if (gPhysicalMemoryMB == 0 && platform::GetPhysicalMemoryBytes(&bytes))
    {
        // Shifting by 20 divides by 1,048,576 and rounds down: 536,870,912 bytes give 512. The
        // clamp keeps a huge value from overflowing the int.
        const uint64_t megabytes = bytes >> 20;
        gPhysicalMemoryMB = megabytes > INT_MAX ? INT_MAX : static_cast<int>(megabytes);
    }
    return gPhysicalMemoryMB;
}

int GetSystemLanguage()
{
    return iphone::GetSystemLanguage();
}
} // namespace systeminfo

namespace iphone
{
const char kNoBackupAttributeName[] = "com.apple.MobileBackup";

void SetNoBackupFlag(const char* path)
{
    if (path == nullptr)
        return;
    // The attribute's value is a single byte, 1; ResetNoBackupFlag removes the attribute instead
    // of writing 0.
    const uint8_t excluded = 1;
    platform::SetExtendedAttribute(path, kNoBackupAttributeName, &excluded, sizeof(excluded));
}

void ResetNoBackupFlag(const char* path)
{
    if (path != nullptr)
        platform::RemoveExtendedAttribute(path, kNoBackupAttributeName);
}

std::string GetSpecialDirectory(unsigned int which)
{
    switch (which)
    {
    case kLibraryDirectory:
    case kDocumentDirectory:
        return platform::GetUserDataFolder();
    case kCachesDirectory:
        return platform::GetUserCacheFolder();
    default:
        return std::string();
    }
}

std::string GetLibraryDirectory()
{
    return GetSpecialDirectory(kLibraryDirectory);
}

std::string GetUserDirectory()
{
    return GetSpecialDirectory(kDocumentDirectory);
}

std::string GetCacheDirectory()
{
    return GetSpecialDirectory(kCachesDirectory);
}

int GetProcessorCount()
{
    return platform::GetProcessorCount();
}

// The table comes first, then the prefix: "iPad3,4" is in no entry but becomes kDeviceIPad3, while
// "iPhone5,1" ends as kDeviceUnknown.
int DeviceGenerationFromMachineName(const std::string& machineName)
{
    for (const MachineGeneration& entry : kMachineGenerations)
        if (machineName == entry.machine)
            return entry.generation;
    return StartsWith(machineName, kIPad3Prefix) ? kDeviceIPad3 : kDeviceUnknown;
}

int GetDeviceGeneration()
{
    std::call_once(gDeviceGenerationDetected,
                   [] {
                       gDeviceGeneration =
                           DeviceGenerationFromMachineName(platform::ReadSystemIdentity().machine);
                   });
    return gDeviceGeneration;
}

// "iPad2,1" at scale 1 gives 130 and "iPhone3,1" at scale 2 gives 320. An empty name takes the 160
// base.
float ScreenDPIForMachine(const std::string& machineName, float screenScale)
{
    const float base = StartsWith(machineName.substr(0, 10), "iPad") ? 130.0f : 160.0f;
    return base * screenScale;
}

int SystemLanguageFromTag(const std::string& tag)
{
    if (tag.size() < 2)
        return kSystemLanguageUnknown;
    // tolower is undefined for negative values, hence the cast to unsigned char. "PT-br" is looked
    // up as "pt" and gives 28.
    const char first = static_cast<char>(std::tolower(static_cast<unsigned char>(tag[0])));
    const char second = static_cast<char>(std::tolower(static_cast<unsigned char>(tag[1])));
    for (const LanguageCode& entry : kLanguageCodes)
        if (entry.code[0] == first && entry.code[1] == second)
            return entry.language;
    return kSystemLanguageUnknown;
}

int GetSystemLanguage()
{
    std::call_once(gSystemLanguageRead,
                   []
                   {
                       const std::vector<std::string> languages = platform::GetPreferredLanguages();
                       // Only the first preference counts; a later one is not tried when the first
                       // is unknown.
                       gSystemLanguage = languages.empty() ? kSystemLanguageUnknown
                                                           : SystemLanguageFromTag(languages[0]);
                   });
    return gSystemLanguage;
}
} // namespace iphone
