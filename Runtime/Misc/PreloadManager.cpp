#include "Runtime/Misc/PreloadManager.h"

PreloadManager& GetPreloadManager()
{
    static PreloadManager manager;
    return manager;
}

void StopPreloadManager() {}
