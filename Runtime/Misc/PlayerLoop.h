#pragma once

#include <cstdint>

// Timings of the current frame in raw ticks of the system's monotonic clock (not converted), and
// the number of fixed steps it took. The frame runs from one present to the next: presenting
// resets it.
struct FrameStats
{
    uint64_t fixedBehaviourManagerTime = 0;
    uint64_t fixedPhysicsTime = 0;
    uint64_t dynamicBehaviourManagerTime = 0;
    // Every delayed-call pass of the frame but the frame-complete one.
    uint64_t coroutineTime = 0;
    uint64_t skinMeshTime = 0;
    uint64_t animationUpdateTime = 0;
    // Cameras, the GUI repaint, the frame-complete calls and the release of transient draws.
    uint64_t renderTime = 0;
    int32_t fixedUpdateCount = 0;

    void reset() { *this = FrameStats(); }
};

// The steps of one frame, in the order PlayerLoop runs them. The steps from
// kPlayerLoopPhysicsResetInterpolation to kPlayerLoopDelayedCallsOnFixedStep run once per fixed
// step (the first of them only before the first fixed step); kPlayerLoopPresentAndSync runs from
// the second frame on, kPlayerLoopPhysicsRefreshWhenPaused only while time stands still,
// kPlayerLoopPresentFirstFrame only in the first frame and kPlayerLoopResetInputAxes only when a
// text field started taking input during the frame. A step of a subsystem that is not in the
// player, or of a manager that does not exist, runs and does nothing.
enum PlayerLoopStep
{
    kPlayerLoopProcessMouseInWindow,
    kPlayerLoopPresentAndSync,
    kPlayerLoopBeginFrame,
    kPlayerLoopTimeUpdate,
    kPlayerLoopUpdateWebStreams,
    kPlayerLoopUpdatePreloading,
    kPlayerLoopNotifyInvisible,
    kPlayerLoopRenderBufferGarbageCollect,
    kPlayerLoopTextMeshGarbageCollect,
    kPlayerLoopProcessInput,
    kPlayerLoopDelayedCallsAtFrameStart,
    kPlayerLoopPhysicsRefreshWhenPaused,
    kPlayerLoopPhysicsResetInterpolation,
    kPlayerLoopAudioFixedUpdate,
    kPlayerLoopFixedBehaviourUpdate,
    kPlayerLoopFixedAnimationUpdate,
    kPlayerLoopPhysicsFixedUpdate,
    kPlayerLoopDelayedCallsOnFixedStep,
    kPlayerLoopPhysicsDynamicUpdate,
    kPlayerLoopGUISendQueuedEvents,
    kPlayerLoopNavMeshUpdate,
    kPlayerLoopBehaviourUpdate,
    kPlayerLoopDelayedCallsAfterUpdate,
    kPlayerLoopAnimationUpdate,
    kPlayerLoopPhysicsUpdateCharacterControllers,
    kPlayerLoopNetworkUpdate,
    kPlayerLoopParticleSystemUpdate,
    kPlayerLoopLateBehaviourUpdate,
    kPlayerLoopDelayedCallsAfterLateUpdate,
    kPlayerLoopAudioUpdate,
    kPlayerLoopLegacyParticleUpdate,
    kPlayerLoopPhysicsSkinnedClothUpdate,
    kPlayerLoopUpdateAllRenderers,
    kPlayerLoopUpdateAllSkinnedMeshes,
    kPlayerLoopWebSendMessages,
    kPlayerLoopUpdateManagerUpdate,
    kPlayerLoopUpdateVideoTextures,
    kPlayerLoopRenderOffscreenCameras,
    kPlayerLoopRenderCameras,
    kPlayerLoopGUIRepaint,
    kPlayerLoopSendFrameComplete,
    kPlayerLoopClearIntermediateRenderers,
    kPlayerLoopEndFrame,
    kPlayerLoopPresentFirstFrame,
    kPlayerLoopSetRequestedResolution,
    kPlayerLoopInputEndFrame,
    kPlayerLoopFontFrameCount,
    kPlayerLoopResetInputAxes,
    kPlayerLoopPurgeTemporaryAllocator,
    kPlayerLoopGameCenterCallbacks,
    kPlayerLoopStepCount,
};

const char* GetPlayerLoopStepName(PlayerLoopStep step);

// Told of every step just before it runs (a profiler's or a test's view of the frame); null, the
// default, tells no one.
typedef void PlayerLoopStepObserver(PlayerLoopStep step);
void SetPlayerLoopStepObserver(PlayerLoopStepObserver* observer);

// Runs one frame of the engine: every per-frame service in its fixed order. A call made while a
// frame runs (from a script inside it) logs "PlayerLoop called recursively!" and does nothing.
// The first frame presents at its end and renders the scene once more without presenting; every
// later frame presents the previous one at its start. Always true. Main thread only.
bool PlayerLoop();
// Presents the back buffer, then resets the device's and the frame's statistics.
void PresentAndSync();
// Renders one frame without presenting it: the cameras and the GUI repaint, between the device's
// frame brackets.
void PlayerRender();
// Runs the delayed calls due at the end of the frame (coroutines waiting for it resume here).
void PlayerSendFrameComplete();
// Tells the screen manager whether the mouse is inside the screen.
void ProcessMouseInWindow();
// The current frame's statistics.
FrameStats& GetFrameStats();
