#pragma once

#include "Runtime/Misc/AssetBundle.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class BuildSettings;
class Object;

// Writes an asset bundle or a level bundle as the player extracts it: serialized files packed
// into a stream container ("VektuWeb", LZMA-compressed, or "VektuRaw", the uncompressed bundle
// file), all files in one level. An asset bundle's first file, "CustomAssetBundle-<name>", holds
// the AssetBundle object at path ID 1 with its container, preload table and main asset, the
// script infos of the script assets it holds and of its script components' scripts, and the
// hash of each class it stores as the build settings report it (0 without build settings). A
// level bundle holds "BuildPlayer-<level>" and "BuildPlayer-<level>.sharedAssets" and no
// AssetBundle object. Objects are made through the writer, at path IDs of the bundle's files in
// the current persistent manager, and destroyed with it. Damage makes hostile bundles. Tooling
// for tests and the data builder: the player never links it.
class AssetBundleWriter
{
public:
    static constexpr const char* kAssetBundlePrefix = "CustomAssetBundle-";
    static constexpr const char* kLevelBundlePrefix = "BuildPlayer-";

    enum Kind
    {
        kAssets,
        kLevel,
    };

    struct Damage
    {
        // Every stored class hash, or every stored script hash, instead of the true one.
        std::optional<uint32_t> classHash;
        std::optional<uint32_t> scriptHash;
    };

    // The bundle's files are named from name: the asset bundle's, or the level's. The bundle
    // object of an asset bundle is stored at the path ID given (the reader looks at 1, then 2).
    AssetBundleWriter(Kind kind, const std::string& name, int64_t bundlePathID = 1);
    ~AssetBundleWriter();
    AssetBundleWriter(const AssetBundleWriter&) = delete;
    AssetBundleWriter& operator=(const AssetBundleWriter&) = delete;

    // A new object of the class (reset to its defaults) at the next path ID of the file.
    Object* Make(size_t fileIndex, int classID);
    // Lists the asset under the path (stored in lower case); its preload range is the asset and
    // the dependencies, in that order.
    void AddAsset(const std::string& path, Object& asset,
                  const std::vector<Object*>& dependencies = {});
    void SetMainAsset(Object& asset, const std::vector<Object*>& dependencies = {});
    Damage& GetDamage() { return m_Damage; }
    // The build settings whose class hashes are stored; the loaded ones by default.
    void SetBuildSettings(const BuildSettings* settings) { m_BuildSettings = settings; }
    // The bundle object, to be changed before writing (null for a level bundle).
    AssetBundle* GetBundle() { return m_Bundle; }

    const std::string& GetName() const { return m_Name; }
    const std::vector<std::string>& GetFileNames() const { return m_FileNames; }
    // The serialized file bytes of each file; empty when a file cannot be written.
    std::vector<std::vector<uint8_t>> WriteFiles();
    // The container; empty bytes when it cannot be written.
    std::vector<uint8_t> Write(bool compressed);
    // False (printed) when the container cannot be written to the path.
    bool WriteToFile(bool compressed, const std::string& path);

private:
    struct Stored
    {
        size_t fileIndex;
        int64_t pathID;
        Object* object;
    };

    AssetBundle::AssetInfo MakeInfo(Object& asset, const std::vector<Object*>& dependencies);
    void FillCompatibility();

    std::string m_Name;
    std::vector<std::string> m_FileNames;
    std::vector<int64_t> m_NextPathIDs;
    std::vector<Stored> m_Objects;
    AssetBundle* m_Bundle = nullptr;
    int64_t m_BundlePathID;
    const BuildSettings* m_BuildSettings = nullptr;
    Damage m_Damage;
};
