#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Misc/UncompressedAssetBundleHeader.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class VektuWebStream;

// The index of an asset bundle, stored in the bundle itself: for each named asset the range of
// the preload table that makes the asset complete. Names are stored in lower case and looked up
// without regard to case; one name may stand for several assets. The bundle reader attaches the
// storage the bundle's files live in; a bundle is never saved with a scene and keeps none of its
// assets alive in the unused-asset collection (it is a root itself).
class AssetBundle : public NamedObject
{
    REGISTER_DERIVED_CLASS(AssetBundle, NamedObject)
    DECLARE_OBJECT_SERIALIZE()

public:
    struct AssetInfo
    {
        int32_t preloadIndex = 0;
        int32_t preloadSize = 0;
        PPtr<Object> asset;

        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(preloadIndex, "preloadIndex");
            transfer.Transfer(preloadSize, "preloadSize");
            transfer.Transfer(asset, "asset");
        }
        static const char* GetTypeString() { return "AssetInfo"; }
    };

    // One script class the bundle uses, for the reader's compatibility check.
    struct ScriptInfo
    {
        std::string className;
        std::string nameSpace;
        std::string assemblyName;
        uint32_t hash = 0;

        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(className, "className");
            transfer.Transfer(nameSpace, "nameSpace");
            transfer.Transfer(assemblyName, "assemblyName");
            transfer.Transfer(hash, "hash");
        }
        static const char* GetTypeString() { return "AssetBundleScriptInfo"; }
    };

    // The files of a bundle loaded from the disk cache, under the names they are loaded as, and
    // the bundle's version.
    struct CachedFiles
    {
        int version = 0;
        std::vector<std::string> names;
    };

    // A file of the bundle uncompressed on disk.
    typedef UncompressedAssetBundleFile UncompressedFileInfo;

    typedef std::multimap<std::string, AssetInfo> AssetMap;
    typedef std::pair<AssetMap::const_iterator, AssetMap::const_iterator> Range;

    AssetBundle(MemLabelId label, ObjectCreationMode mode);
    ~AssetBundle() override;

    bool ShouldIgnoreInGarbageDependencyTracking() override { return true; }

    // Every entry stored under the name, in any case.
    Range GetPathRange(const std::string& name) const;
    const AssetMap& GetAll() const { return m_Container; }

    // The storage, set by the bundle reader; at most one is used. A bundle extracted from a
    // stream holds one reference on it, since its files are read from the stream's memory
    // blocks; the stream is released only after those files are closed.
    std::unique_ptr<CachedFiles> m_CachedFiles;
    std::unique_ptr<std::vector<UncompressedFileInfo>> m_UncompressedFiles;
    VektuWebStream* m_VektuWebStream = nullptr;
    // The names the stream's files were registered under.
    std::vector<std::string> m_StreamFileNames;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(2);
        transfer.Transfer(m_PreloadTable, "m_PreloadTable");
        transfer.Transfer(m_Container, "m_Container");
        transfer.Transfer(m_MainAsset, "m_MainAsset");
        transfer.Transfer(m_ScriptCompatibility, "m_ScriptCompatibility");
        transfer.Transfer(m_ClassCompatibility, "m_ClassCompatibility");
    }

    std::vector<PPtr<Object>> m_PreloadTable;
    AssetMap m_Container;
    AssetInfo m_MainAsset;
    std::vector<ScriptInfo> m_ScriptCompatibility;
    std::vector<std::pair<int32_t, uint32_t>> m_ClassCompatibility;
};
