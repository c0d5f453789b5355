#pragma once

#include "Platform/Shell/View.h"

#include <functional>

namespace shell
{
class GLView;
} // namespace shell

// What ads need of the app shell, installed by the player's start-up: pausing and resuming the
// player, the GL view that banners are added to and interstitials are presented over, and the
// status bar's frame. The engine library is also linked into tools without a shell; there no
// view exists, the player is not paused and the status bar has no frame.
struct AdShell
{
    void (*pause)(bool pause) = nullptr;
    shell::GLView* (*glView)() = nullptr;
    shell::Rect (*statusBarFrame)() = nullptr;
};
void SetAdShell(const AdShell& shell);

void AdShellPause(bool pause);
shell::GLView* AdShellGLView();
shell::Rect AdShellStatusBarFrame();

// Ad records given up on another thread (the script runtime's finalizer) are deleted on the main
// thread, which runs the queued deletions once a frame.
void QueueAdRecordDeletion(std::function<void()> deletion);
void RunQueuedAdRecordDeletions();
