#pragma once

#include "Runtime/Misc/PreloadManager.h"

// The unused-asset collection as an operation of the loading queue, so that it runs between
// loads: it does all its work in its main-thread step, and its progress stays 0 until then.
class UnloadUnusedAssetsOperation : public PreloadManagerOperation
{
public:
    // Queues the collection and answers the operation with the caller's reference.
    static UnloadUnusedAssetsOperation* UnloadUnusedAssets();

    void Perform() override {}
    void IntegrateMainThread() override;
    bool HasIntegrateMainThread() override { return true; }

private:
    UnloadUnusedAssetsOperation() = default;
    ~UnloadUnusedAssetsOperation() override = default;
    template <class T>
    friend void delete_internal(T* object, MemLabelId label);
};
