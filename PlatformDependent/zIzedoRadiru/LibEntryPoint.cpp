/*
 * Connects the app shell to the engine: start-up, frames, input, notifications, settings and the
 * graphics device. VektuInitApplication has to succeed first, since it brings up the scripting
 * runtime, the engine and the device in that order. VektuLoadApplication then loads the first
 * level and raises the flag that lets the quality settings decide the multisample count. During
 * play the shell drives the input intake and the frame function, and both do nothing while the
 * player is paused. In the other direction, the window is opened and each frame presented through
 * callbacks that the shell defines.
 */
#include "PlatformDependent/zIzedoRadiru/LibEntryPoint.h"

#include "Platform/Social/LocalSocialService.h"
#include "Platform/System/Folders.h"
#include "PlatformDependent/OSX/PlayerPrefs.h"
#include "PlatformDependent/zIzedoRadiru/Gyroscope.h"
#include "PlatformDependent/zIzedoRadiru/MainWindow.h"
#include "PlatformDependent/zIzedoRadiru/ReceivedNotifications.h"
#include "PlatformDependent/zIzedoRadiru/ScreenManagerIPhone.h"
#include "PlatformDependent/zIzedoRadiru/iPhoneInput.h"
#include "PlatformDependent/zIzedoRadiru/iPhoneVideo.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Misc/CaptureScreenshot.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/PlayerPause.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Misc/TargetFrameRate.h"
#include "Runtime/Misc/TargetFrameRateForShell.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
const int kMaximumMSAASamples = 4;

// Turns true at the end of VektuLoadApplication and is never set back. Until then
// VektuGetDesiredMSAASampleCount answers with its caller's default.
bool sInitialized = false;

// Start-up failures print the failing step's summary line and end the process.
[[noreturn]] void ExitAfterFailedStartup(const char* summary)
{
    printf_console("%s", summary);
    ExitPlayerProcess(1);
}

// The desktop's social service: the player's store in the user data folder, the game's
// leaderboards and achievements in the streaming assets; none without a user data folder.
void StartSocialService(const std::string& dataFolder)
{
    const std::string userData = platform::GetUserDataFolder();
    if (userData.empty())
        return;
    // The static keeps the service alive after this function returns, which the pointer registered
    // below relies on. It is built on the first call that gets this far, so its folders are fixed
    // from then on.
    static social::LocalSocialService service(AppendPathName(userData, "Social"),
                                              AppendPathName(dataFolder, "Raw/Social"),
                                              std::string());
    social::SetSocialService(&service);
}
} // namespace

// --- player life cycle ---------------------------------------------------------------------------

void VektuInitApplication(const char* bundlePath)
{
    // The hooks into the shell are installed before the first start-up step, so they are in place
    // whatever those steps call.
    SetFramerateChangeListener(&NotifyFramerateChange);
    SetMovieShell({&PresentContext_VektuCallback, &VektuSetAllowOrientationDetection, &VektuPause});
    const std::string applicationFolder = bundlePath;
    const std::string dataFolder = AppendPathName(applicationFolder, "Data");
    const std::string managedFolder = AppendPathName(dataFolder, "Managed");
    // The count of 1 passed below has to match this array. The managed folder is passed twice as
    // well, once as a one-entry list and once by itself.
    const char* arguments[] = {""};
    if (!InitializeMonoFromMain(std::vector<std::string>(1, managedFolder), managedFolder, 1,
                                arguments))
        ExitAfterFailedStartup("   mono intialization failed\n");
    if (!PlayerInitEngineNoGraphics(dataFolder, applicationFolder))
        ExitAfterFailedStartup("   engine intialization failed\n");
    // Orientation settings are applied before the device step, so the screen manager already holds
    // them by then. If either object is missing they are skipped and start-up goes on, unlike the
    // steps around it, which end the process.
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    ScreenManager* screen = GetScreenManagerPtr();
    if (settings != nullptr && screen != nullptr)
        ApplyOrientationSettings(*settings, *screen);
    if (!InitializeGfxDevice())
        ExitAfterFailedStartup("   gfx device intialization failed\n");
    if (!PlayerInitEngineGraphics())
        ExitAfterFailedStartup("   gfx intialization failed\n");
    if (gEnableGyroscope)
        CoreMotionCreate();
    InputInit();
    StartSocialService(dataFolder);
}

// Needs the device that VektuInitApplication made, because the statistics call goes straight to
// it. The flag is raised last, so code run by the level load still sees the default multisample
// count.
void VektuLoadApplication()
{
    PlayerLoadFirstLevel();
    GetGfxDevice().BeginFrameStats();
    sInitialized = true;
}

void VektuPlayerLoop()
{
    // This return also skips the quit test below, so a quit requested while paused takes effect
    // after the next frame that runs.
    if (GetPlayerPause() != kPlayerRunning)
        return;
    PlayerLoop();
    // Tested after the frame, so a quit requested by a script lets that frame finish before the
    // engine is cleaned up.
    const InputManager* input = GetInputManagerPtr();
    if (input == nullptr || !input->ShouldQuit())
        return;
    VektuCleanup();
    ExitPlayerProcess(0);
}

void VektuInputProcess()
{
    // The pause stops the processing here but not the arrival of touches: the VektuSendTouches
    // functions hand theirs on without asking for the pause state.
    if (GetPlayerPause() != kPlayerRunning)
        return;
    UpdateGyroData();
    InputProcess();
}

void VektuPause(bool pause)
{
    // The state is overwritten, not counted: after two calls with true, a single call with false
    // resumes the player.
    SetPlayerPause(pause ? kPlayerPausedBySystem : kPlayerRunning);
    PlayerPrefs::Sync();
}

void VektuCleanup()
{
    PlayerCleanup(true, true);
}

void VektuFinishRendering()
{
    // The shell also finishes around surfaces it destroys before the device exists.
    if (GfxDevice* device = GetGfxDevicePtr())
        device->FinishRendering();
}

std::string VektuGetLoadedLevelName()
{
    return PlayerGetLoadedLevelName();
}

void VektuParseCommandLine(int, char**) {}

// --- input -----------------------------------------------------------------------------------

void VektuSendTouchesBegin(const shell::TouchSet& touches, const shell::TouchSet& allTouches)
{
    // All four touch functions call this one handler with the same arguments. The phase is not
    // passed along, so the handler has to learn it from the touches themselves.
    iphone::OnProcessTouchEvents(touches, allTouches);
}

void VektuSendTouchesMoved(const shell::TouchSet& touches, const shell::TouchSet& allTouches)
{
    iphone::OnProcessTouchEvents(touches, allTouches);
}

void VektuSendTouchesEnded(const shell::TouchSet& touches, const shell::TouchSet& allTouches)
{
    iphone::OnProcessTouchEvents(touches, allTouches);
}

void VektuSendTouchesCancelled(const shell::TouchSet& touches, const shell::TouchSet& allTouches)
{
    iphone::OnProcessTouchEvents(touches, allTouches);
}

void VektuSendLocalNotification(const social::LocalNotification& notification)
{
    iphone::OnProcessLocalNotification(notification);
}

void VektuSendRemoteNotification(const social::PropertyList& payload)
{
    iphone::OnProcessRemoteNotification(payload);
}

void VektuSendDeviceToken(const std::vector<uint8_t>* token)
{
    // The pointer is handed on untested, so the receiver has to accept null as a registration
    // without a token.
    iphone::OnProcessDeviceToken(token);
}

void VektuSendRemoteNotificationError(const std::string& localizedDescription)
{
    iphone::OnProcessRemoteNotificationError(localizedDescription);
}

void VektuDidAccelerate(float x, float y, float z, double timestamp)
{
    // The components keep the order and sign the shell gave them; no correction for the screen's
    // orientation is made at this point.
    iphone::OnDidAccelerate(Vector3f(x, y, z), timestamp);
}

// --- settings the shell reads ----------------------------------------------------------------

int VektuGetAccelerometerFrequency()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr ? settings->GetAccelerometerFrequency() : 0;
}

int VektuGetShowActivityIndicatorOnLoading()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    // The fallback is -1, where the other integer getters use 0; the shell has to read it as no
    // indicator.
    return settings != nullptr ? settings->GetIOSShowActivityIndicatorOnLoading() : -1;
}

bool VektuUseOSAutorotation()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->GetUseOSAutorotation();
}

bool VektuUse32bitDisplayBuffer()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->GetUse32BitDisplayBuffer();
}

int VektuGetTargetResolution()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr ? settings->GetTargetResolution() : 0;
}

int VektuGetTargetFPS()
{
    return TargetFrameRateForShell(GetTargetFrameRate());
}

int VektuGetDesiredMSAASampleCount(int defaultCount)
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    // The test for an empty list has to come before GetCurrent below, which needs a quality level
    // to return.
    if (!sInitialized || quality == nullptr || quality->GetQualitySettings().empty())
        return defaultCount;
    // Brings the level's value into the range the shell accepts: 2 stays 2, 8 becomes 4 and -1
    // becomes 0.
    return std::clamp(quality->GetCurrent().antiAliasing, 0, kMaximumMSAASamples);
}

bool VektuIsRenderingAPISupported(int api)
{
    // Has to agree with the API test at the end of CreateUniversalGLESGfxDevice; otherwise the
    // shell could make a context that is reported as supported but yields no device.
    return api == 1;
}

bool VektuHasRenderingAPIExtension(const char* extension)
{
    return QueryExtension(extension);
}

// --- graphics --------------------------------------------------------------------------------

GfxDevice* CreateUniversalGLESGfxDevice()
{
    shell::Window* window = nullptr;
    int width = 0;
    int height = 0;
    int api = 0;
    if (!OpenEAGL_VektuCallback(&window, &width, &height, &api))
        return nullptr;
    // The window and size are handed over before the API is checked, so they stay set even when
    // the result is null for another API. A surface of 320 by 480 pixels gives the render manager
    // the rectangle 0, 0, 320, 480. Without a render manager that step is skipped and the device
    // is still made.
    iphone::SetMainWindow(window);
    iphone::SetScreenDimensions(width, height);
    if (RenderManager* renderManager = GetRenderManagerPtr())
        renderManager->SetWindowRect(
            Rectf(0.0F, 0.0F, static_cast<float>(width), static_cast<float>(height)));
    return api == 1 ? CreateGLESGfxDevice() : nullptr;
}

void PresentContextGLES()
{
    const FrameStats& frame = GetFrameStats();
    // Zeroed first, so that the draw figures read 0 when there is no device to ask.
    VektuFrameStats stats = {};
    stats.fixedBehaviourManagerTime = frame.fixedBehaviourManagerTime;
    stats.fixedPhysicsTime = frame.fixedPhysicsTime;
    stats.dynamicBehaviourManagerTime = frame.dynamicBehaviourManagerTime;
    stats.coroutineTime = frame.coroutineTime;
    stats.skinMeshTime = frame.skinMeshTime;
    stats.animationUpdateTime = frame.animationUpdateTime;
    stats.renderTime = frame.renderTime;
    stats.fixedUpdateCount = frame.fixedUpdateCount;
    if (const GfxDevice* device = GetGfxDevicePtr())
    {
        const GfxDeviceStats::DrawStats& draws = device->GetFrameStats().GetDrawStats();
        stats.drawCallTime = draws.drawTicks;
        stats.batchTime = draws.batchTicks;
        stats.batches = draws.batches;
        stats.drawCalls = draws.calls;
        stats.triangles = draws.triangles;
        stats.vertices = draws.vertices;
        stats.dynamicBatches = draws.batches;
        stats.dynamicBatchedDrawCalls = draws.batchedCalls;
    }
    // The figures live on this function's stack, so the shell has to copy whatever it wants to
    // keep after the callback returns.
    PresentContext_VektuCallback(&stats);
}

bool VektuIsCaptureScreenshotRequested()
{
    return IsScreenshotQueued();
}

void VektuCaptureScreenshot()
{
    UpdateCaptureScreenshot();
}
