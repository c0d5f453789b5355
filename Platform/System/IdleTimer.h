#pragma once

#include <functional>

namespace platform
{
// The system's idle timer: while it is enabled (the default) the system may dim and lock the
// screen when nobody touches it for a while; disabled, the screen stays on. The setting is
// process-wide; the window layer that owns the screen observes it and applies it (on a desktop,
// the screen saver). The observer hears every change on the thread that made it, and once with
// the current setting when it is installed.
void SetIdleTimerDisabled(bool disabled);
bool IsIdleTimerDisabled();
// Installs the one observer, or with an empty function removes it.
void SetIdleTimerObserver(std::function<void(bool disabled)> observer);
} // namespace platform
