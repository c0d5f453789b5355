/*
 * Builds the application's folder paths from the application folder and two system folders. The
 * data and streaming paths are only joined, while the persistent and cache paths go through
 * CreatedFolder, which also makes the folder on disk.
 */
#include "Runtime/File/ApplicationFolders.h"

#include "PlatformDependent/zIzedoRadiru/SystemInfo.h"
#include "Runtime/File/FileSystem.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
std::string CreatedFolder(const std::string& systemFolder, bool forPersistentData)
{
    if (systemFolder.empty())
        return std::string();
    const std::string folder =
        AppendPathName(systemFolder, GetApplicationSpecificDataPathAppendix(forPersistentData));
    // An existing directory counts as success, so repeated calls give the same path.
    return CreateDirectoryRecursive(folder) ? folder : std::string();
}
} // namespace

std::string GetAppDataPath()
{
    return AppendPathName(GetApplicationFolder(), "Data");
}

std::string GetStreamingAssetsPath()
{
    return AppendPathName(GetAppDataPath(), "Raw");
}

std::string GetPersistentDataPathApplicationSpecific()
{
    return CreatedFolder(systeminfo::GetPersistentDataPath(), true);
}

std::string GetTemporaryCachePathApplicationSpecific()
{
    return CreatedFolder(systeminfo::GetTemporaryCachePath(), false);
}

std::string GetApplicationSpecificDataPathAppendix(bool)
{
    return std::string();
}
