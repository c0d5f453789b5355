#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Utilities/vector_map.h"

#include <cstdint>
#include <string>
#include <vector>

// The global manager (slot 11) that records what the build holds: the scenes in build order, two
// build options, the engine version the data was built with and a hash per class for
// compatibility tests. Read from the main data file once, then only queried. After loading, every
// level index names the data file of its scene: "mainData" for the first, "level%d" from 0 for
// the rest; a build without scenes has the one level "mainData" with an empty name.
class BuildSettings : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(BuildSettings, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()

public:
    typedef vector_map<int, unsigned int> ClassHashes;

    BuildSettings(MemLabelId label, ObjectCreationMode mode);
    ~BuildSettings() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    // The data file of a level; empty for an index outside the level list.
    std::string GetLevelPathName(int index) const;
    // The scene's last path component without its extension; empty outside the level list.
    std::string GetLevelName(int index) const;
    // The first scene whose short name equals the name, ignoring ASCII case; -1 when none.
    int GetLevelIndex(const std::string& name) const;
    // 0 for a class without a stored hash.
    unsigned int GetHashOfClass(int classID) const;
    int GetLevelCount() const { return static_cast<int>(m_Levels.size()); }

    bool GetEnableDynamicBatching() const { return m_EnableDynamicBatching; }
    bool GetIsDebugBuild() const { return m_IsDebugBuild; }
    const std::string& GetVersion() const { return m_Version; }
    uint32_t GetNumericVersion() const { return m_IntVersion; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(2);
        transfer.Transfer(m_Levels, "levels");
        transfer.Transfer(m_EnableDynamicBatching, "enableDynamicBatching");
        transfer.Transfer(m_IsDebugBuild, "isDebugBuild");
        transfer.Align();
        transfer.Transfer(m_Version, "m_Version");
        transfer.Transfer(m_RuntimeClassHashes, "runtimeClassHashes");
    }

private:
    std::vector<std::string> m_Levels;
    std::vector<std::string> m_RemappedLevels;
    ClassHashes m_RuntimeClassHashes;
    bool m_EnableDynamicBatching = true;
    bool m_IsDebugBuild = true;
    std::string m_Version = "1.6.0";
    uint32_t m_IntVersion;
};

BuildSettings& GetBuildSettings();
// Null before the main data file's managers are loaded.
BuildSettings* GetBuildSettingsPtr();
