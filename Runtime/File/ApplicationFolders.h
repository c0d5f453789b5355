#pragma once

#include <string>

// The application's folders: the bundle's "Data" folder, the streaming assets folder "Data/Raw",
// and the persistent data and temporary cache folders (created when missing).

std::string GetAppDataPath();
std::string GetStreamingAssetsPath();
// Empty when the system gives no folder or it cannot be created.
std::string GetPersistentDataPathApplicationSpecific();
std::string GetTemporaryCachePathApplicationSpecific();
// The sub-folder name appended to the system folders: none on this platform.
std::string GetApplicationSpecificDataPathAppendix(bool forPersistentData);
