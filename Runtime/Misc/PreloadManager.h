#pragma once

#include <string>

class AsyncOperation;

// Seam of the loading queue: the loading thread "VektuPreload" that reads queued levels and
// assets in the background, and the main thread's integration of what it read. It lands with the
// level loading; until then no operation can be queued, so there is nothing to integrate, wait
// for or stop.
class PreloadManager
{
public:
    // The frame's main-thread step: integrates what the loading thread has read, within its time
    // budget, and completes finished operations.
    void UpdatePreloading() {}
    // Blocks until every queued load operation has completed.
    void WaitForAllAsyncOperationsToComplete() {}
};

// The manager, created on first use.
PreloadManager& GetPreloadManager();
// Stops the loading thread and frees the queue.
void ReleasePreloadManager();
// Stops the loading thread.
void StopPreloadManager();

class PreloadLevelOperation
{
public:
    enum LoadingMode
    {
        kLoadLevel = 0,
        kLoadAdditiveLevel = 1,
        kLoadMainData = 2,
        kLoadAssetBundle = 3,
    };

    // Queues the load of a level (or, at start-up, of the main data) and returns the operation
    // with one reference, the caller's; null until the loading queue lands.
    static AsyncOperation* LoadLevel(const std::string& levelPath,
                                     const std::string& sharedAssetsPath, int levelIndex,
                                     LoadingMode mode, bool mustCompleteNextFrame);
};
