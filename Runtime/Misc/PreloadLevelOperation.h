#pragma once

#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Serialize/LocalSerializedObjectIdentifier.h"

#include <string>
#include <vector>

class AssetBundle;

// A load of the loading queue: a level (replacing or added to the current one), the main data
// file at start-up, or the objects of one asset of an asset bundle. The loading thread reads the
// objects (progress rises to 0.9); a level then finishes with a main-thread step that switches it
// in (progress 1), a bundle asset once the main thread has integrated what was read.
class PreloadLevelOperation : public PreloadManagerOperation
{
public:
    enum LoadingMode
    {
        kLoadLevel = 0,
        kLoadAdditiveLevel = 1,
        kLoadMainData = 2,
        kLoadAssetBundle = 3,
    };

    // Queues the load and answers the operation with the caller's reference.
    static PreloadLevelOperation* LoadLevel(const std::string& levelPath,
                                            const std::string& sharedAssetsPath, int levelIndex,
                                            LoadingMode mode, bool mustCompleteNextFrame);
    // Queues the background load of the named asset (the main asset for an empty name); an
    // asset that is missing, loaded already or has nothing to preload gives an operation that is
    // done at once and not queued.
    static PreloadLevelOperation* LoadAssetBundle(AssetBundle& bundle, const std::string& name);
    // Loads the same objects at once on the calling thread.
    static void PreloadBundleSync(AssetBundle& bundle, const std::string& name);

    void Perform() override;
    void IntegrateMainThread() override;
    bool HasIntegrateMainThread() override { return !m_LevelPath.empty(); }
    bool MustCompleteNextFrame() override { return m_MustCompleteNextFrame; }

    LoadingMode GetLoadingMode() const { return m_LoadingMode; }
    const std::vector<int>& GetPreloadList() const { return m_PreloadList; }
    const std::vector<int>& GetLevelManagers() const { return m_LevelManagers; }
    const std::vector<int>& GetLoadedObjects() const { return m_LoadedObjects; }

private:
    PreloadLevelOperation() = default;
    ~PreloadLevelOperation() override = default;
    template <class T>
    friend void delete_internal(T* object, MemLabelId label);

    static PreloadLevelOperation* New();
    void PerformLevelLoad();
    void PerformAssetBundleLoad();
    void ReadPreloadDataOfSharedAssets();
    // The file IDs of the level's objects to read, and the positions of its managers among them.
    void ClassifyLevelObjects(std::vector<LocalIdentifierInFileType>& loadList,
                              std::vector<size_t>& managerPositions);

    std::vector<int> m_PreloadList;
    int m_LevelIndex = -1;
    std::string m_LevelPath;
    std::string m_SharedAssetsPath;
    LoadingMode m_LoadingMode = kLoadLevel;
    bool m_MustCompleteNextFrame = false;
    std::vector<int> m_LevelManagers;
    std::vector<int> m_LoadedObjects;
};
