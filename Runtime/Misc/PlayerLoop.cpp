/*
 * Runs one frame of the player per PlayerLoop call: it presents the previous frame, advances time
 * and loading, runs the due fixed steps, updates scripts and simulation, renders, and does the
 * end-of-frame housekeeping. Step announces a stage to an optional observer before its work
 * starts. Managers fetched as pointers are skipped when missing. Timings add up in gFrameStats
 * until PresentAndSync clears them. gBeforeFirstFrame selects the path of a frame that has nothing
 * to present yet, and s_InsidePlayerLoop refuses nested calls.
 */
#include "Runtime/Misc/PlayerLoop.h"

#include "Platform/System/Clock.h"
#include "Platform/System/URLLoader.h"
#include "PlatformDependent/CommonWebPlugin/VektuWebStream.h"
#include "PlatformDependent/CommonWebPlugin/WebScripting.h"
#include "PlatformDependent/zIzedoRadiru/GameCenter.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Export/WWW.h"
#include "Runtime/Filters/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextMeshGenerator2.h"
#include "Runtime/Filters/Particles/ParticleEmitter.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/TargetFrameRate.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Video/BaseVideoTexture.h"

#include <cmath>

namespace
{
// Compared with the absolute time scale, so 0 and 0.0000005 both count as standing still while
// 0.01 is merely slow.
const float kTimeScaleStandsStill = 1e-6F;

// Indexed by PlayerLoopStep, so the order must match the enumeration; a name left out would shift
// the later ones and leave a null at the end.
const char* const kStepNames[kPlayerLoopStepCount] = {
    "ProcessMouseInWindow",
    "PresentAndSync",
    "BeginFrame",
    "TimeUpdate",
    "UpdateWebStreams",
    "UpdatePreloading",
    "NotifyInvisible",
    "RenderBufferGarbageCollect",
    "TextMeshGarbageCollect",
    "ProcessInput",
    "DelayedCallsAtFrameStart",
    "PhysicsRefreshWhenPaused",
    "PhysicsResetInterpolation",
    "AudioFixedUpdate",
    "FixedBehaviourUpdate",
    "FixedAnimationUpdate",
    "PhysicsFixedUpdate",
    "DelayedCallsOnFixedStep",
    "PhysicsDynamicUpdate",
    "GUISendQueuedEvents",
    "NavMeshUpdate",
    "BehaviourUpdate",
    "DelayedCallsAfterUpdate",
    "AnimationUpdate",
    "PhysicsUpdateCharacterControllers",
    "NetworkUpdate",
    "ParticleSystemUpdate",
    "LateBehaviourUpdate",
    "DelayedCallsAfterLateUpdate",
    "AudioUpdate",
    "LegacyParticleUpdate",
    "PhysicsSkinnedClothUpdate",
    "UpdateAllRenderers",
    "UpdateAllSkinnedMeshes",
    "WebSendMessages",
    "UpdateManagerUpdate",
    "UpdateVideoTextures",
    "RenderOffscreenCameras",
    "RenderCameras",
    "GUIRepaint",
    "SendFrameComplete",
    "ClearIntermediateRenderers",
    "EndFrame",
    "PresentFirstFrame",
    "SetRequestedResolution",
    "InputEndFrame",
    "FontFrameCount",
    "ResetInputAxes",
    "PurgeTemporaryAllocator",
    "GameCenterCallbacks",
};

bool s_InsidePlayerLoop = false;
// True until a first frame has ended, and again after a PlayerRender from outside the loop.
bool gBeforeFirstFrame = true;
FrameStats gFrameStats;
// Null when nobody observes.
PlayerLoopStepObserver* gStepObserver = nullptr;

// Runs before the stage's manager is looked up or tested in most stages, so the observer hears of
// a stage even when its manager is missing.
void Step(PlayerLoopStep step)
{
    if (gStepObserver != nullptr)
        gStepObserver(step);
}

// Adds the time from its construction to its destruction to one statistics field.
class ScopedFrameTime
{
public:
    // Keeps a reference, so the field must outlive the timer.
    explicit ScopedFrameTime(uint64_t& field)
        : m_Field(field)
        , m_Start(platform::GetAbsoluteTicks())
    {
    }
    // Adding instead of assigning lets several timers share a field within a frame, as the delayed
    // calls do with coroutineTime.
    ~ScopedFrameTime() { m_Field += platform::GetAbsoluteTicks() - m_Start; }
    ScopedFrameTime(const ScopedFrameTime&) = delete;
    ScopedFrameTime& operator=(const ScopedFrameTime&) = delete;

private:
    uint64_t& m_Field;
    uint64_t m_Start;
};

// The manager of a slot, when it exists; every other manager ignores the physics and network
// operations the loop calls.
GameManager* SlotManager(int slot)
{
    return static_cast<GameManager*>(GetGameManagerIfExists(slot));
}

void PhysicsCall(void (GameManager::*operation)())
{
    // Without a physics manager the operation is silently dropped, so callers need no check of
    // their own.
    if (GameManager* physics = SlotManager(ManagerContext::kPhysicsManager))
        (physics->*operation)();
}

void RunDelayedCalls(int mode, uint64_t* timeField)
{
    DelayedCallManager* calls = GetDelayedCallManagerPtr();
    if (calls == nullptr)
        return;
    // PlayerSendFrameComplete passes null; when RenderFrame calls it, the time already falls under
    // renderTime.
    if (timeField == nullptr)
    {
        calls->Update(mode);
        return;
    }
    ScopedFrameTime timer(*timeField);
    calls->Update(mode);
}

void UpdateAnimation()
{
    // Called in every fixed step and once more per frame, so the field holds the sum: two fixed
    // steps make three updates.
    ScopedFrameTime timer(gFrameStats.animationUpdateTime);
    if (AnimationManager* animation = GetAnimationManagerPtr())
        animation->Update();
}

// The cameras and the GUI over them, for the loop and for PlayerRender alike.
void RenderScene()
{
    // Draws into a frame the caller has already opened with BeginFrame and closes afterwards with
    // EndFrame.
    RenderManager* renderManager = GetRenderManagerPtr();
    Step(kPlayerLoopRenderOffscreenCameras);
    if (renderManager != nullptr)
        renderManager->RenderOffscreenCameras();
    Step(kPlayerLoopRenderCameras);
    if (renderManager != nullptr)
        renderManager->RenderCameras();
    Step(kPlayerLoopGUIRepaint);
    if (GUIManager* gui = GetGUIManagerPtr())
        gui->Repaint();
}

// Presenting, time, streaming and loading, input and the delayed calls of frame start.
void BeginPlayerFrame(GfxDevice& device)
{
    Step(kPlayerLoopProcessMouseInWindow);
    ProcessMouseInWindow();
    // What is presented here was rendered by the previous frame; the first frame has no such
    // picture and presents at its end instead.
    if (!gBeforeFirstFrame)
    {
        Step(kPlayerLoopPresentAndSync);
        PresentAndSync();
    }
    Step(kPlayerLoopBeginFrame);
    device.BeginFrame();
    Step(kPlayerLoopTimeUpdate);
    if (TimeManager* time = GetTimeManagerPtr())
    {
        time->Sync(GetActualTargetFrameRate());
        time->Update();
    }
    Step(kPlayerLoopUpdateWebStreams);
    WWW::ProcessQueuedReleases();
    platform::URLLoader::Pump();
    VektuWebStream::UpdateAllVektuWebStreams();
    Step(kPlayerLoopUpdatePreloading);
    // Loading advances before input and scripts run, so what it completes is there for the rest of
    // this frame.
    GetPreloadManager().UpdatePreloading();
    Step(kPlayerLoopNotifyInvisible);
    if (Vektu::Scene* scene = GetScenePtr())
        scene->NotifyInvisible();
    Step(kPlayerLoopRenderBufferGarbageCollect);
    if (RenderBufferManager* pool = GetRenderBufferManagerPtr())
        pool->GarbageCollect();
    Step(kPlayerLoopTextMeshGarbageCollect);
    TextMeshGenerator2::GarbageCollect();
    Step(kPlayerLoopProcessInput);
    if (InputManager* input = GetInputManagerPtr())
        input->ProcessInput();
    Step(kPlayerLoopDelayedCallsAtFrameStart);
    RunDelayedCalls(DelayedCallManager::kCallAtFrameStart, &gFrameStats.coroutineTime);
}

void RunFixedStep(bool firstStep)
{
    // Done once per frame, before the first due step, and not between the steps of the same frame.
    if (firstStep)
    {
        Step(kPlayerLoopPhysicsResetInterpolation);
        PhysicsCall(&GameManager::PhysicsResetInterpolatedTransformPosition);
    }
    Step(kPlayerLoopAudioFixedUpdate);
    if (AudioManager* audio = GetAudioManagerPtr())
        audio->FixedUpdate();
    Step(kPlayerLoopFixedBehaviourUpdate);
    {
        // The inner block ends the timer before the animation update, which has a field of its
        // own.
        ScopedFrameTime timer(gFrameStats.fixedBehaviourManagerTime);
        GetFixedBehaviourManager().Update();
    }
    Step(kPlayerLoopFixedAnimationUpdate);
    UpdateAnimation();
    Step(kPlayerLoopPhysicsFixedUpdate);
    {
        ScopedFrameTime timer(gFrameStats.fixedPhysicsTime);
        PhysicsCall(&GameManager::PhysicsFixedUpdate);
    }
    Step(kPlayerLoopDelayedCallsOnFixedStep);
    RunDelayedCalls(DelayedCallManager::kCallOnFixedStep, &gFrameStats.coroutineTime);
}

// While time stands still physics refreshes; then every fixed step that is due.
void RunFixedSteps()
{
    TimeManager* time = GetTimeManagerPtr();
    if (time != nullptr && std::fabs(time->GetTimeScale()) < kTimeScaleStandsStill)
    {
        Step(kPlayerLoopPhysicsRefreshWhenPaused);
        PhysicsCall(&GameManager::PhysicsRefreshWhenPaused);
    }
    int steps = 0;
    // A frame may run no fixed step, one or several. With three due, only the first resets the
    // interpolation and fixedUpdateCount becomes 3; without a time manager it is 0.
    while (time != nullptr && time->StepFixedTime())
    {
        RunFixedStep(steps == 0);
        ++steps;
    }
    gFrameStats.fixedUpdateCount = steps;
}

// Scripts, animation, networking and particles.
void UpdateSimulation()
{
    Step(kPlayerLoopPhysicsDynamicUpdate);
    PhysicsCall(&GameManager::PhysicsDynamicUpdate);
    Step(kPlayerLoopGUISendQueuedEvents);
    if (GUIManager* gui = GetGUIManagerPtr())
        gui->SendQueuedEvents();
    Step(kPlayerLoopNavMeshUpdate);
    if (NavMeshManager* navigation = GetNavMeshManagerPtr())
        navigation->Update();
    Step(kPlayerLoopBehaviourUpdate);
    {
        // Shares its field with the late update below: 3 ms here and 1 ms there are reported as 4
        // ms. The block ends before the delayed calls, whose time goes to coroutineTime and would
        // otherwise be counted twice.
        ScopedFrameTime timer(gFrameStats.dynamicBehaviourManagerTime);
        GetBehaviourManager().Update();
    }
    Step(kPlayerLoopDelayedCallsAfterUpdate);
    RunDelayedCalls(DelayedCallManager::kCallAfterUpdate, &gFrameStats.coroutineTime);
    Step(kPlayerLoopAnimationUpdate);
    // This is the per-frame update, in addition to those of the fixed steps.
    UpdateAnimation();
    Step(kPlayerLoopPhysicsUpdateCharacterControllers);
    PhysicsCall(&GameManager::PhysicsUpdateCharacterControllers);
    Step(kPlayerLoopNetworkUpdate);
    for (int slot : {ManagerContext::kNetworkManager, ManagerContext::kMasterServerInterface})
        if (GameManager* network = SlotManager(slot))
            network->NetworkUpdate();
    Step(kPlayerLoopParticleSystemUpdate);
    ParticleSystem::UpdateAll();
    Step(kPlayerLoopLateBehaviourUpdate);
    {
        ScopedFrameTime timer(gFrameStats.dynamicBehaviourManagerTime);
        GetLateBehaviourManager().Update();
    }
    Step(kPlayerLoopDelayedCallsAfterLateUpdate);
    RunDelayedCalls(DelayedCallManager::kCallAfterUpdate, &gFrameStats.coroutineTime);
    Step(kPlayerLoopAudioUpdate);
    if (AudioManager* audio = GetAudioManagerPtr())
        audio->Update();
    Step(kPlayerLoopLegacyParticleUpdate);
    ParticleEmitter::UpdateAllParticleSystems();
    Step(kPlayerLoopPhysicsSkinnedClothUpdate);
    PhysicsCall(&GameManager::PhysicsSkinnedClothUpdate);
}

// Renderers, skinning, the late messages and the frame's rendering.
void RenderFrame()
{
    // Renderers and skinning are updated after all scripts, late ones included, so that the frame
    // is drawn from their final changes.
    Step(kPlayerLoopUpdateAllRenderers);
    Renderer::UpdateAllRenderers();
    Step(kPlayerLoopUpdateAllSkinnedMeshes);
    {
        ScopedFrameTime timer(gFrameStats.skinMeshTime);
        SkinnedMeshRenderer::UpdateAllSkinnedMeshes(1);
    }
    Step(kPlayerLoopWebSendMessages);
    WebScripting::Get().ProcessSendMessages();
    Step(kPlayerLoopUpdateManagerUpdate);
    GetUpdateManager().Update();
    Step(kPlayerLoopUpdateVideoTextures);
    BaseVideoTexture::UpdateVideoTextures();

    // Lives to the end of the function, so renderTime covers the cameras, the GUI, the frame-end
    // delayed calls and the clearing of intermediate renderers, but not the skinning above.
    ScopedFrameTime timer(gFrameStats.renderTime);
    RenderScene();
    Step(kPlayerLoopSendFrameComplete);
    PlayerSendFrameComplete();
    Step(kPlayerLoopClearIntermediateRenderers);
    // Must follow RenderScene, or this frame's intermediate renderers would be gone before the
    // cameras draw.
    if (Vektu::Scene* scene = GetScenePtr())
        scene->ClearIntermediateRenderers();
}

// The first frame's present, and the housekeeping after every frame.
void EndPlayerFrame(GfxDevice& device, bool textFieldInputAtStart)
{
    Step(kPlayerLoopEndFrame);
    // Closes the frame opened in BeginPlayerFrame; PlayerRender below opens one of its own, so it
    // cannot come earlier.
    device.EndFrame();
    if (gBeforeFirstFrame)
    {
        // The frame rendered again here is the one the second frame presents at its start.
        Step(kPlayerLoopPresentFirstFrame);
        device.PresentFrame();
        PlayerRender();
        // Must come after PlayerRender, which sets the flag to true. In the other order every
        // frame would count as the first, and PresentAndSync would never run from the loop.
        gBeforeFirstFrame = false;
    }
    Step(kPlayerLoopSetRequestedResolution);
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->SetRequestedResolution();
    Step(kPlayerLoopInputEndFrame);
    InputManager* input = GetInputManagerPtr();
    if (input != nullptr)
        input->InputEndFrame();
    Step(kPlayerLoopFontFrameCount);
    ++Font::s_FrameCount;
    // Resets the axes only in the frame where a text field begins to take input. If it gains focus
    // in frame 5, frame 5 resets them; in frame 6 the start value is already true and nothing
    // happens.
    if (input != nullptr && input->GetTextFieldInput() && !textFieldInputAtStart)
    {
        Step(kPlayerLoopResetInputAxes);
        input->ResetInputAxes();
    }
    Step(kPlayerLoopPurgeTemporaryAllocator);
    GetMemoryManager().PurgeTemporaryAllocator();
    Step(kPlayerLoopGameCenterCallbacks);
    iphone::ExecuteGameCenterCallbacks();
}

bool TextFieldTakesInput()
{
    const InputManager* input = GetInputManagerPtr();
    return input != nullptr && input->GetTextFieldInput();
}
} // namespace

const char* GetPlayerLoopStepName(PlayerLoopStep step)
{
    // kPlayerLoopStepCount itself is out of range too and yields the empty name, so the result is
    // never null while the table is fully filled.
    return step >= 0 && step < kPlayerLoopStepCount ? kStepNames[step] : "";
}

void SetPlayerLoopStepObserver(PlayerLoopStepObserver* observer)
{
    // Replaces the observer set before; null switches observation off.
    gStepObserver = observer;
}

bool PlayerLoop()
{
    // Loading or a script may call back into the loop. The nested call returns without touching
    // the flag, so the outer frame carries on and still clears it.
    if (s_InsidePlayerLoop)
    {
        ErrorString("PlayerLoop called recursively!");
        return true;
    }
    s_InsidePlayerLoop = true;
    GfxDevice& device = GetGfxDevice();
    BeginPlayerFrame(device);
    RunFixedSteps();
    // Sampled after the fixed steps and before the simulation: a field focused by GUI events or
    // Update counts as new in this frame, one focused in a fixed step does not.
    const bool textFieldInputAtStart = TextFieldTakesInput();
    UpdateSimulation();
    RenderFrame();
    EndPlayerFrame(device, textFieldInputAtStart);
    s_InsidePlayerLoop = false;
    return true;
}

void PresentAndSync()
{
    GfxDevice& device = GetGfxDevice();
    device.PresentFrame();
    // Both sets of statistics are cleared right after presenting, so until the next present they
    // describe the frame being built.
    device.ResetFrameStats();
    gFrameStats.reset();
}

// Draws the scene again without advancing time or scripts. It opens its own device frame, so it
// must not be called between the loop's BeginFrame and EndFrame.
void PlayerRender()
{
    GfxDevice& device = GetGfxDevice();
    device.BeginFrame();
    RenderScene();
    device.EndFrame();
    // Makes the next PlayerLoop skip its opening present and present at its end; EndPlayerFrame
    // overrides this for its own call.
    gBeforeFirstFrame = true;
}

void PlayerSendFrameComplete()
{
    RunDelayedCalls(DelayedCallManager::kCallAtFrameEnd, nullptr);
    ProcessQueuedAsyncOperationReleases();
}

void ProcessMouseInWindow()
{
    const InputManager* input = GetInputManagerPtr();
    ScreenManager* screen = GetScreenManagerPtr();
    if (input == nullptr || screen == nullptr)
        return;
    const Vector2f mouse = input->GetMousePosition();
    // Both edges count as inside: at a width of 480, x = 480 is inside and 480.5 is not. When
    // either manager is missing, the earlier state stays.
    const bool inside = mouse.x >= 0.0F && mouse.x <= static_cast<float>(screen->GetWidth()) &&
                        mouse.y >= 0.0F && mouse.y <= static_cast<float>(screen->GetHeight());
    screen->SetCursorInsideWindow(inside);
}

FrameStats& GetFrameStats()
{
    // The live counters, not a copy: they keep growing during the frame and fall back at the next
    // PresentAndSync.
    return gFrameStats;
}
