/*
 * Keeps the cameras in two depth-ordered lists and walks them to cull and render, off-screen and
 * on-screen separately. While a walk runs, m_InsideRenderOrCull is set and adding or removing a
 * camera only records the request; AddRemoveCamerasDelayed replays the requests once the flag is
 * cleared. The lists hold PPtr entries, so a camera that is gone resolves to null and is checked
 * for before use. The current camera is a plain pointer instead, which is why RemoveCamera
 * replaces it at once, even in the middle of a walk.
 */
#include "Runtime/Camera/RenderManager.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Utilities/SafeListIterator.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_CLASS(RenderManager)
IMPLEMENT_OBJECT_SERIALIZE(RenderManager)

namespace
{
const Rectf kInitialWindowRect(0.0F, 0.0F, 128.0F, 128.0F);

// Removes every equal entry and does nothing when there is none, so callers need not know which
// list holds the camera.
void Erase(RenderManager::CameraContainer& cameras, PPtr<Camera> camera)
{
    cameras.remove(camera);
}

bool Contains(const RenderManager::CameraContainer& cameras, PPtr<Camera> camera)
{
    return std::find(cameras.begin(), cameras.end(), camera) != cameras.end();
}

// Before the first camera of a greater depth; cameras that are gone are passed over.
void InsertByDepth(RenderManager::CameraContainer& cameras, Camera& camera)
{
    const float depth = camera.GetDepth();
    // The strict comparison puts a new camera behind its equals: into depths 0, 1, 1, 3 a camera
    // of depth 1 goes just before the 3.
    auto position = std::find_if(cameras.begin(), cameras.end(),
                                 [depth](const PPtr<Camera>& entry)
                                 {
                                     const Camera* other = entry;
                                     return other != nullptr && other->GetDepth() > depth;
                                 });
    cameras.insert(position, PPtr<Camera>(&camera));
}

void BeginSceneCameraRender()
{
    if (Vektu::Scene* scene = GetScenePtr())
        scene->BeginCameraRender();
}

void EndSceneCameraRender()
{
    if (Vektu::Scene* scene = GetScenePtr())
        scene->EndCameraRender();
}
} // namespace

RenderManager::RenderManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , m_CurrentCamera(nullptr)
    , m_InsideRenderOrCull(false)
    , m_WindowRect(kInitialWindowRect)
    , m_SecondaryWindowRect(kInitialWindowRect)
    , m_CurrentViewPort{0, 0, 128, 128}
{
}

RenderManager::~RenderManager()
{
    m_Cameras.clear();
    m_OffScreenCameras.clear();
    m_CamerasToAdd.clear();
    m_CamerasToRemove.clear();
    m_Renderables.clear();
    m_OnRenderObjectCallbacks.clear();
}

// --- camera lists ----------------------------------------------------------------------------

void RenderManager::AddCamera(Camera* camera)
{
    const PPtr<Camera> entry(camera);
    if (m_InsideRenderOrCull)
    {
        // Adding cancels a pending removal, so the later request wins. If the camera is still
        // listed, the replay takes it out and inserts it again.
        Erase(m_CamerasToRemove, entry);
        m_CamerasToAdd.push_back(entry);
        return;
    }
    // Clearing the camera from all lists first makes a repeated add a move: it never appears
    // twice, and a changed depth or target texture gives it its new place.
    Erase(m_CamerasToAdd, entry);
    Erase(m_CamerasToRemove, entry);
    Erase(m_Cameras, entry);
    Erase(m_OffScreenCameras, entry);
    const bool offScreen = camera->GetTargetTexture() != nullptr;
    InsertByDepth(offScreen ? m_OffScreenCameras : m_Cameras, *camera);
}

void RenderManager::RemoveCamera(Camera* camera)
{
    const PPtr<Camera> entry(camera);
    RemoveCameraReference(entry);
    // Runs after the reference is dropped, so outside a walk the leaving camera is no longer in
    // the list being searched.
    if (m_CurrentCamera == camera)
        m_CurrentCamera = FirstRemainingOnscreenCamera(entry);
}

void RenderManager::RemoveCameraReference(PPtr<Camera> camera)
{
    // Drops any earlier request for this camera, so that at most one of the two pending lists
    // names it and a removal is queued only once.
    Erase(m_CamerasToAdd, camera);
    Erase(m_CamerasToRemove, camera);
    if (m_InsideRenderOrCull)
        m_CamerasToRemove.push_back(camera);
    else
    {
        Erase(m_Cameras, camera);
        Erase(m_OffScreenCameras, camera);
    }
}

// During a walk the leaving camera and those removed before it are still listed; none of them
// may become current, as they may be destroyed before the walk ends.
Camera* RenderManager::FirstRemainingOnscreenCamera(PPtr<Camera> leaving) const
{
    for (const PPtr<Camera>& entry : m_Cameras)
    {
        if (entry == leaving || Contains(m_CamerasToRemove, entry))
            continue;
        if (Camera* camera = entry)
            return camera;
    }
    return nullptr;
}

void RenderManager::AddRemoveCamerasDelayed()
{
    // The pending lists are swapped into locals because the calls below erase from the member
    // lists, which would invalidate a loop over them. The walk flag must already be false here, or
    // the same requests would simply be queued again.
    CameraContainer removals;
    removals.swap(m_CamerasToRemove);
    for (const PPtr<Camera>& camera : removals)
        RemoveCameraReference(camera);
    CameraContainer additions;
    additions.swap(m_CamerasToAdd);
    for (const PPtr<Camera>& entry : additions)
        if (Camera* camera = entry)
            AddCamera(camera);
}

// --- rendering -------------------------------------------------------------------------------

void RenderManager::RenderOffscreenCameras()
{
    int savedViewPort[4];
    std::memcpy(savedViewPort, m_CurrentViewPort, sizeof(savedViewPort));
    RenderCameraList(m_OffScreenCameras, false);
    // Off-screen cameras run without the scene's bracket; removals their culls deferred must not
    // wait for an on-screen camera that may never come.
    if (Vektu::Scene* scene = GetScenePtr())
        scene->ApplyPendingRemovals();
    std::memcpy(m_CurrentViewPort, savedViewPort, sizeof(savedViewPort));
    // Applied before returning, so a camera that an off-screen camera's scripts enabled is already
    // listed if RenderCameras follows.
    AddRemoveCamerasDelayed();
}

void RenderManager::RenderCameras()
{
    RenderCameraList(m_Cameras, true);
    AddRemoveCamerasDelayed();
}

void RenderManager::RenderCameraList(CameraContainer& cameras, bool onScreen)
{
    m_InsideRenderOrCull = true;
    for (const PPtr<Camera>& entry : cameras)
    {
        // The bracket opens before the entry is looked at and closes after it in every case, so a
        // missing or disabled camera still leaves the scene's begin and end calls paired.
        if (onScreen)
            BeginSceneCameraRender();
        Camera* camera = entry;
        // Set before culling, so that code run by Cull or Render finds this camera through
        // GetCurrentCamera. A missing camera sets it to null.
        m_CurrentCamera = camera;
        if (camera != nullptr && camera->GetEnabled())
        {
            camera->Cull();
            // Its pre-cull message may have disabled it, or destroyed it.
            camera = entry;
            if (camera != nullptr && camera->GetEnabled())
                camera->Render(Camera::kRenderFlagSetRenderTarget, nullptr, std::string());
        }
        if (onScreen)
            EndSceneCameraRender();
    }
    // Must be cleared before the callers run AddRemoveCamerasDelayed.
    m_InsideRenderOrCull = false;
}

// --- renderables and callbacks ---------------------------------------------------------------

void RenderManager::AddCameraRenderable(Renderable* renderable, int queue)
{
    m_Renderables.emplace(queue, renderable);
}

void RenderManager::RemoveCameraRenderable(Renderable* renderable)
{
    // The map is keyed by queue, not by renderable, so the whole of it is searched; erase returns
    // the next element, which keeps the loop valid.
    for (auto it = m_Renderables.begin(); it != m_Renderables.end();)
        it = it->second == renderable ? m_Renderables.erase(it) : std::next(it);
}

void RenderManager::AddOnRenderObject(ListNode<MonoBehaviour>& node)
{
    m_OnRenderObjectCallbacks.push_back(node);
}

void RenderManager::InvokeOnRenderObjectCallbacks()
{
    if (m_OnRenderObjectCallbacks.empty())
        return;
    SafeListIterator<MonoBehaviour> iterator(m_OnRenderObjectCallbacks);
    while (iterator.Next())
        iterator->GetData()->InvokeOnRenderObject();
}

// --- window ----------------------------------------------------------------------------------

void RenderManager::SetWindowRect(const Rectf& rect, const Rectf* secondary)
{
    // Both rectangles are stored before the cameras are told, so that a camera working out its
    // size finds the new values.
    m_WindowRect = rect;
    m_SecondaryWindowRect = secondary != nullptr ? *secondary : rect;
    for (const PPtr<Camera>& entry : m_Cameras)
        if (Camera* camera = entry)
            camera->WindowSizeHasChanged();
}

Rectf RenderManager::GetZeroBaseWindowRect() const
{
    // Keeps the size and drops the position: a window at (10, 20) of 800 by 600 gives (0, 0, 800,
    // 600).
    return Rectf(0.0F, 0.0F, m_WindowRect.width, m_WindowRect.height);
}

RenderManager& GetRenderManager()
{
    return static_cast<RenderManager&>(GetManagerFromContext(ManagerContext::kRenderManager));
}

RenderManager* GetRenderManagerPtr()
{
    return static_cast<RenderManager*>(GetManagerPtrFromContext(ManagerContext::kRenderManager));
}
