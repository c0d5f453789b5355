#pragma once

#include <string>

// The device's and the system's answers to the engine: folders, processors, time.

// The application bundle's folder (the one that holds "Data"), read once and cached.
std::string GetApplicationPath();
std::string GetApplicationFolder();

// Seconds since the first call, from the system's absolute clock.
double GetTimeSinceStartup();

namespace systeminfo
{
// The application's documents folder; empty when the system gives none.
std::string GetPersistentDataPath();
// The application's caches folder; empty when the system gives none.
std::string GetTemporaryCachePath();
int GetProcessorCount();
} // namespace systeminfo

namespace iphone
{
int GetProcessorCount();
} // namespace iphone
