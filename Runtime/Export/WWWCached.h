#pragma once

#include "Runtime/Export/WWW.h"

#include <string>

class AssetBundle;
class AsyncCachedVektuWebStream;

// The download of an asset bundle through the bundle disk cache, by URL and version. It first
// loads the bundle from the current cache on the loading queue; on a miss it downloads it with
// a platform download whose container is written into the cache as it arrives (without caching
// while the cache's index is not ready) and then loads it from the fresh cache folder; when the
// cache cannot be written, it downloads again and takes the bundle from memory. Its only
// product is the bundle: the raw bytes are not available. IsDone, called every frame, drives the
// whole state machine; a bundle that is not compatible with the loaded scripts or classes fails
// with its message and is unloaded. Main thread.
class WWWCached : public WWW
{
public:
    WWWCached(const char* url, int version);

    const unsigned char* GetData() override;
    const unsigned char* GetPartialData() override;
    int GetSize() override;
    int GetPartialSize() override;
    double GetETA() override;
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    // Cancels the download; a bundle loaded from the cache that has not been handed out is
    // waited for and unloaded.
    void Cancel() override;
    bool IsDone() override;
    float GetProgress() override;
    float GetUploadProgress() override { return 0.0F; }
    const char* GetError() override;
    const char* GetUrl() override { return m_Url.c_str(); }
    bool HasDownloadedOrMayBlock() override;
    // Until IsDone: lets the download block, runs the loading queue's main-thread step and
    // sleeps 0.05 s.
    void BlockUntilDone() override;
    int GetType() override { return kTypeCached; }
    void SetThreadPriority(ThreadPriority priority) override;

    // Blocks until done; the bundle of a download made without caching, or of the cache load.
    AssetBundle* GetAssetBundle();

    // For tests: the inner download and the cache load, or null.
    WWW* GetDownload() const { return m_Download; }
    AsyncCachedVektuWebStream* GetCacheLoad() const { return m_CacheLoad; }

protected:
    ~WWWCached() override;

private:
    void StartDownload(bool cached);
    void StartCacheLoad();
    void ReleaseDownload();
    void ReleaseCacheLoad();
    // The states of IsDone with a download, and with a cache load.
    bool IsDownloadDone();
    bool IsCacheLoadDone();
    // Sets the error and unloads the bundle when it does not fit the loaded scripts or classes.
    bool CheckCompatibility(AssetBundle& bundle);
    void Fail(const std::string& error);
    void WaitForCacheLoad();

    std::string m_Url;
    bool m_LoadingFromCache = false;
    bool m_Done = false;
    WWW* m_Download = nullptr;
    std::string m_Error;
    AsyncCachedVektuWebStream* m_CacheLoad = nullptr;
    bool m_BundleTaken = false;
};
