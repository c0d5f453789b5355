#pragma once

#include "Platform/Shell/Touch.h"
#include "Runtime/Graphics/ScreenOrientation.h"

#include <cstdint>
#include <string>
#include <vector>

class GfxDevice;
class VektuViewController;

namespace shell
{
class GLView;
class Window;
} // namespace shell

namespace social
{
class PropertyList;
struct LocalNotification;
} // namespace social

// The engine's entry points for the app shell: the shell reaches the engine only through these
// plain functions, and the engine reaches the shell only through the callbacks at the end, which
// the app shell defines. All of them run on the main thread.

// --- player life cycle ---------------------------------------------------------------------------
// The whole engine start-up inside the bundle, up to the first level; ends the process with
// status 1, after the failing step's console lines, when a step fails.
void VektuInitApplication(const char* bundlePath);
// Loads the first level and begins the device's statistics; from then on the multisample count
// follows the quality settings.
void VektuLoadApplication();
// One frame, unless the player is paused. A quit requested during the frame cleans the engine up
// and ends the process with status 0: the call does not return then.
void VektuPlayerLoop();
// The frame's input intake (gyroscope and touches), unless the player is paused.
void VektuInputProcess();
// True pauses the player as the system does (2), false resumes it; the player preferences are
// written either way.
void VektuPause(bool pause);
void VektuCleanup();
// Waits for the GPU.
void VektuFinishRendering();
// The build's name of the level loaded last; empty before the first level.
std::string VektuGetLoadedLevelName();
// The player takes no command line.
void VektuParseCommandLine(int argc, char** argv);

// --- input -----------------------------------------------------------------------------------
void VektuSendTouchesBegin(const shell::TouchSet& touches, const shell::TouchSet& allTouches);
void VektuSendTouchesMoved(const shell::TouchSet& touches, const shell::TouchSet& allTouches);
void VektuSendTouchesEnded(const shell::TouchSet& touches, const shell::TouchSet& allTouches);
void VektuSendTouchesCancelled(const shell::TouchSet& touches, const shell::TouchSet& allTouches);
void VektuDidAccelerate(float x, float y, float z, double timestamp);

// --- notifications: kept for scripts in arrival order (ReceivedNotifications.h) ------------------
void VektuSendLocalNotification(const social::LocalNotification& notification);
void VektuSendRemoteNotification(const social::PropertyList& payload);
// Null for a registration that ended without a token.
void VektuSendDeviceToken(const std::vector<uint8_t>* token);
// An empty description stands for an error without one.
void VektuSendRemoteNotificationError(const std::string& localizedDescription);
// The factor from view points to surface pixels that touches are scaled by (kept with the touch
// intake, iPhoneInput.cpp).
void VektuSetInputScaleFactor(float scale);
float VektuGetInputScaleFactor();

// --- settings the shell reads ----------------------------------------------------------------
// While the main data's player settings are not loaded the shell's optional features are off:
// no accelerometer, no activity indicator, no system rotation, 16-bit colour, point resolution.
int VektuGetAccelerometerFrequency();
int VektuGetShowActivityIndicatorOnLoading();
bool VektuUseOSAutorotation();
bool VektuUse32bitDisplayBuffer();
int VektuGetTargetResolution();
// The rate the frame pump runs at: 30 without a target, never above 60.
int VektuGetTargetFPS();
// `defaultCount` until the first level is loaded, then the current quality level's
// "antiAliasing" clamped to [0, 4].
int VektuGetDesiredMSAASampleCount(int defaultCount);
// Only OpenGL ES 1.x (1).
bool VektuIsRenderingAPISupported(int api);
bool VektuHasRenderingAPIExtension(const char* extension);

// --- orientation -----------------------------------------------------------------------------
ScreenOrientation VektuRequestedScreenOrientation();
// The orientation the shell shows now.
void VektuSetScreenOrientation(ScreenOrientation orientation);
bool VektuIsOrientationEnabled(int orientationMask);

// --- graphics --------------------------------------------------------------------------------
// The device on the shell's GL context: opens the window, the views and the surface through the
// shell, hands the window and the surface size to the device services; null when the shell
// could not open them or the context is not OpenGL ES 1.x.
GfxDevice* CreateUniversalGLESGfxDevice();
// The device's present: the frame's statistics go to the shell's present callback.
void PresentContextGLES();
bool VektuIsCaptureScreenshotRequested();
void VektuCaptureScreenshot();

// What the shell's present callback receives: the frame's timings and the graphics device's
// figures of the frame (draw and batch times in clock ticks, batches, draw calls, triangles and
// vertices as the draws reported them, and the draw calls merged into batches).
struct VektuFrameStats
{
    uint64_t fixedBehaviourManagerTime;
    uint64_t fixedPhysicsTime;
    uint64_t dynamicBehaviourManagerTime;
    uint64_t coroutineTime;
    uint64_t skinMeshTime;
    uint64_t animationUpdateTime;
    uint64_t renderTime;
    uint64_t drawCallTime;
    uint64_t batchTime;
    int32_t fixedUpdateCount;
    uint64_t clientFrameTime;
    int32_t batches;
    int32_t drawCalls;
    int32_t triangles;
    int32_t vertices;
    int32_t dynamicBatches;
    int32_t dynamicBatchedDrawCalls;
};

// --- the app shell, called by the engine -----------------------------------------------------
// Opens the window with its views, then the GL context and surface; outputs the window, the
// surface's size in pixels and the context's API. False when no context can be made.
bool OpenEAGL_VektuCallback(shell::Window** window, int* width, int* height, int* api);
// Presents the surface, between the profiler's frame hooks.
void PresentContext_VektuCallback(const VektuFrameStats* stats);
// Re-times the display link for a new target frame rate.
void NotifyFramerateChange(int fps);
shell::GLView* VektuGetGLView();
VektuViewController* VektuGetGLViewController();
// Lets the system rotate the view even while the shell turns it itself.
void VektuSetAllowOrientationDetection(bool allow);
// Resolves the multisampled screen into another framebuffer with the given colour and depth
// (a texture when not 0, else a renderbuffer when not 0); false without multisampling or for the
// screen's own framebuffers.
bool VektuResolveMSAA(unsigned int framebuffer, unsigned int colorTexture,
                      unsigned int colorRenderbuffer, unsigned int depthTexture,
                      unsigned int depthRenderbuffer);
