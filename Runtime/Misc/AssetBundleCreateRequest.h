#pragma once

#include "Runtime/Misc/PreloadManager.h"

class AssetBundle;
class VektuWebStream;

// An asset bundle made from a stream container in memory, an operation of the loading queue: the
// bytes are fed at once to a web stream of their own (kept in memory) whose decompression thread
// runs at the loading thread's priority; the loading thread waits for it, and the main-thread
// step extracts the bundle. Bytes that do not begin with a whole container header are reported
// and make a request that is done at once with progress 1 and no bundle. The request keeps the
// stream until it is released; the bundle keeps its own reference.
class AssetBundleCreateRequest : public PreloadManagerOperation
{
public:
    // Queues the request unless the header is refused; the caller holds the first reference.
    AssetBundleCreateRequest(const void* data, int size);

    float GetProgress() override;
    void Perform() override;
    void IntegrateMainThread() override;
    bool HasIntegrateMainThread() override { return true; }

    // The instance ID of the extracted bundle; 0 until done, and on failure.
    int GetAssetBundleInstanceID() const { return m_AssetBundleID; }
    AssetBundle* GetAssetBundle() const;

private:
    ~AssetBundleCreateRequest() override;
    template <class T>
    friend void delete_internal(T* object, MemLabelId label);

    VektuWebStream* m_Stream = nullptr;
    int m_AssetBundleID = 0;
};
