/*
 * Keeps one process-wide flag and one observer behind a single mutex, and hands the flag to the
 * observer on every set and on installation.
 */
#include "Platform/System/IdleTimer.h"

#include <mutex>

namespace platform
{
namespace
{
std::mutex gIdleTimerMutex;
bool gIdleTimerDisabled = false;
std::function<void(bool)> gIdleTimerObserver;
} // namespace

void SetIdleTimerDisabled(bool disabled)
{
    std::lock_guard<std::mutex> lock(gIdleTimerMutex);
    gIdleTimerDisabled = disabled;
    // Called with the non-recursive mutex held, so the observer must not call back into these
    // functions.
    if (gIdleTimerObserver)
        gIdleTimerObserver(disabled);
}

bool IsIdleTimerDisabled()
{
    std::lock_guard<std::mutex> lock(gIdleTimerMutex);
    return gIdleTimerDisabled;
}

void SetIdleTimerObserver(std::function<void(bool disabled)> observer)
{
    std::lock_guard<std::mutex> lock(gIdleTimerMutex);
    gIdleTimerObserver = std::move(observer);
    if (gIdleTimerObserver)
        gIdleTimerObserver(gIdleTimerDisabled);
}
} // namespace platform
