#include "Runtime/Misc/PreloadManager.h"

PreloadManager& GetPreloadManager()
{
    static PreloadManager manager;
    return manager;
}

// Nothing can be queued before the loading queue lands, so there is nothing to release, stop or
// load.

void ReleasePreloadManager() {}

void StopPreloadManager() {}

AsyncOperation* PreloadLevelOperation::LoadLevel(const std::string&, const std::string&, int,
                                                 LoadingMode, bool)
{
    return nullptr;
}
