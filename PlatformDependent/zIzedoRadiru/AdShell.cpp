/*
 * Forwards calls to the hooks the shell installed, giving a neutral result where a hook is null,
 * and keeps a mutex-guarded list of deletions that any thread may add to.
 */
#include "PlatformDependent/zIzedoRadiru/AdShell.h"

#include "Runtime/Threads/Mutex.h"

#include <vector>

namespace
{
AdShell gShell;
Mutex gDeletionMutex;
std::vector<std::function<void()>> gQueuedDeletions;
} // namespace

void SetAdShell(const AdShell& shell)
{
    gShell = shell;
}

void AdShellPause(bool pause)
{
    if (gShell.pause != nullptr)
        gShell.pause(pause);
}

shell::GLView* AdShellGLView()
{
    return gShell.glView != nullptr ? gShell.glView() : nullptr;
}

shell::Rect AdShellStatusBarFrame()
{
    return gShell.statusBarFrame != nullptr ? gShell.statusBarFrame() : shell::Rect{};
}

void QueueAdRecordDeletion(std::function<void()> deletion)
{
    Mutex::AutoLock lock(gDeletionMutex);
    gQueuedDeletions.push_back(std::move(deletion));
}

void RunQueuedAdRecordDeletions()
{
    std::vector<std::function<void()>> deletions;
    {
        Mutex::AutoLock lock(gDeletionMutex);
        // Taken out under the lock but run after its release, so queueing threads do not wait for
        // the deletions, and one queued meanwhile stays for the next run.
        deletions.swap(gQueuedDeletions);
    }
    for (const std::function<void()>& deletion : deletions)
        deletion();
}
