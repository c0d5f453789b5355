#pragma once

#include <cstdint>
#include <string>

// The device's and the system's answers to the engine and the scripts: folders, identity, model
// and generation, language, processors and memory, reachability, time, and small services. Values
// that cannot change during a run are read once and cached; every cache is filled thread-safely,
// since the loading thread reads the time and the device facts too. Nothing here reports an error:
// a value the system does not give is an empty string, 0 or the documented default.

// The application bundle's folder (the one that holds "Data"), read once and cached.
std::string GetApplicationPath();
std::string GetApplicationFolder();

// Seconds since the first call, from the system's absolute clock.
double GetTimeSinceStartup();

enum InternetReachability
{
    kNotReachable = 0,
    kReachableOverCarrierNetwork = 1,
    kReachableOverOtherNetwork = 2,
};
// Asked of the system on every call.
int GetInternetReachability();
// The answer for the system's reachability flags (Platform/System/Reachability.h).
int InternetReachabilityFromFlags(uint32_t flags);

// The idle timer lets the system dim and lock an untouched screen; enabled by default.
void SetIdleTimerEnabled(bool enabled);
bool IsIdleTimerEnabled();

// One short buzz of the device's vibration motor, where it has one.
void Vibrate();

// Leaves the game for the system's handler of the URL. Only http, https and mailto URLs are
// handed on, as one argument and without a shell; others are ignored.
void OpenURL(const std::string& url);

namespace systeminfo
{
// The application's documents folder; empty when the system gives none.
std::string GetPersistentDataPath();
// The application's caches folder; empty when the system gives none.
std::string GetTemporaryCachePath();
int GetProcessorCount();

// Read once each: an identifier of this device that stays the same across runs (40 hexadecimal
// digits: the SHA-1 of the machine's id under the engine's own prefix, so the id itself is never
// published), the name the user gave the machine, its model, and the system's name and version.
// A value the system gives as empty is asked for again on the next call.
std::string GetDeviceUniqueIdentifier();
std::string GetDeviceName();
std::string GetDeviceModel();
std::string GetDeviceSystemName();
std::string GetDeviceSystemVersion();
// Makes GetDeviceSystemVersion answer `version` so that tests reach the branches of older
// systems; an empty text restores the system's own.
void SetDeviceSystemVersionForTests(const std::string& version);
// The system's name and version with one blank between them.
std::string GetOperatingSystem();
// The processor family the player reports to scripts; fixed by the platform.
std::string GetProcessorType();
// The memory of the machine in megabytes; 0 when it cannot be read (asked again next time).
int GetPhysicalMemoryMB();
int GetSystemLanguage();
} // namespace systeminfo

namespace iphone
{
// The extended attribute that keeps a file or folder out of the device's backups.
extern const char kNoBackupAttributeName[];
// Mark and unmark a file or folder; where the file system refuses attributes nothing happens.
void SetNoBackupFlag(const char* path);
void ResetNoBackupFlag(const char* path);

// The first folder of a kind in the user's domain: 5 the library, 9 the documents, 13 the caches;
// empty for other kinds. The library and the documents are one folder on this system.
std::string GetSpecialDirectory(unsigned int which);
std::string GetLibraryDirectory();
std::string GetUserDirectory();
std::string GetCacheDirectory();

int GetProcessorCount();

enum DeviceGeneration
{
    kDeviceUnknown = 0,
    kDeviceIPhone1_1 = 1,
    kDeviceIPhone1_2 = 2,
    kDeviceIPhone2_1 = 3,
    kDeviceIPod1_1 = 4,
    kDeviceIPod2_1 = 5,
    kDeviceIPod3_1 = 6,
    kDeviceIPad1_1 = 7,
    kDeviceIPhone3 = 8,
    kDeviceIPod4_1 = 9,
    kDeviceIPad2 = 10,
    kDeviceIPhone4_1 = 11,
    kDeviceIPad3 = 12,
};
// Detected once from the machine name (here the hardware name of uname, which names no phone, so
// a desktop is kDeviceUnknown).
int GetDeviceGeneration();
int DeviceGenerationFromMachineName(const std::string& machineName);
// The screen density for a machine name and the main screen's scale: 130 for tablets (names
// beginning "iPad"), else 160, times the scale.
float ScreenDPIForMachine(const std::string& machineName, float screenScale);

enum SystemLanguage
{
    kSystemLanguageUnknown = 40,
};
// The first preferred language of the user (Platform/System/PreferredLanguages.h), read once.
int GetSystemLanguage();
// The language for a language tag by its first two letters, any case; kSystemLanguageUnknown
// when they name no known language or the tag is shorter.
int SystemLanguageFromTag(const std::string& tag);
} // namespace iphone
