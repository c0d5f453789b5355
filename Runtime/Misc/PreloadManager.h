#pragma once

// The loading queue's entry points the script host calls before it loads assemblies. The
// loading thread and its queue land with level loading; until then no operation is ever queued,
// so there is nothing to wait for or to stop.
class PreloadManager
{
public:
    // Blocks until every queued load operation has completed.
    void WaitForAllAsyncOperationsToComplete() {}
};

PreloadManager& GetPreloadManager();
// Stops the loading thread.
void StopPreloadManager();
