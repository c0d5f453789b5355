/*
 * Turns the serialized scene list into two parallel lists, scene paths and data file names, and
 * answers lookups by index, name or class ID. AwakeFromLoad builds the file names and the numeric
 * version, so the queries describe the loaded build only after it has run. A failed lookup shows
 * in the return value alone.
 */
#include "Runtime/Misc/BuildSettings.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Utilities/NumericVersion.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

IMPLEMENT_CLASS(BuildSettings)
IMPLEMENT_OBJECT_SERIALIZE(BuildSettings)

namespace
{
const char* const kMainDataName = "mainData";
}

// m_IntVersion is declared after m_Version, so the version string already holds its default when
// it is parsed here.
BuildSettings::BuildSettings(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , m_IntVersion(::GetNumericVersion(m_Version))
{
}

BuildSettings::~BuildSettings() = default;

void BuildSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    m_RemappedLevels = m_Levels;
    if (m_RemappedLevels.empty())
    {
        m_RemappedLevels.assign(1, kMainDataName);
        // The single empty name keeps m_Levels as long as m_RemappedLevels, so GetLevelCount gives
        // 1.
        m_Levels.assign(1, std::string());
    }
    else
    {
        // The first scene lives in the main data file, the others in "level%d" from 0.
        m_RemappedLevels[0] = kMainDataName;
        // Three scenes give "mainData", "level0" and "level1".
        for (size_t i = 1; i < m_RemappedLevels.size(); ++i)
            m_RemappedLevels[i] = Format("level%d", static_cast<int>(i - 1));
    }
    // Loading may have replaced the default version string that the constructor parsed, so the
    // number is derived again.
    m_IntVersion = ::GetNumericVersion(m_Version);
}

std::string BuildSettings::GetLevelPathName(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_RemappedLevels.size())
        return std::string();
    return m_RemappedLevels[index];
}

std::string BuildSettings::GetLevelName(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_Levels.size())
        return std::string();
    return DeletePathNameExtension(GetLastPathNameComponent(m_Levels[index]));
}

int BuildSettings::GetLevelIndex(const std::string& name) const
{
    for (size_t i = 0; i < m_Levels.size(); ++i)
        if (StrICmp(GetLevelName(static_cast<int>(i)), name) == 0)
            return static_cast<int>(i);
    return -1;
}

unsigned int BuildSettings::GetHashOfClass(int classID) const
{
    ClassHashes::const_iterator found = m_RuntimeClassHashes.find(classID);
    return found == m_RuntimeClassHashes.end() ? 0 : found->second;
}

BuildSettings& GetBuildSettings()
{
    return static_cast<BuildSettings&>(GetManagerFromContext(ManagerContext::kBuildSettings));
}

BuildSettings* GetBuildSettingsPtr()
{
    return static_cast<BuildSettings*>(GetManagerPtrFromContext(ManagerContext::kBuildSettings));
}
