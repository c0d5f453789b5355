#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Utilities/LinkedList.h"

#include <list>
#include <map>

class Camera;
class MonoBehaviour;
class Renderable;

// The global manager (slot 6) that knows every enabled camera and renders them once a frame:
// cameras with a target texture (off-screen) and the others (on-screen) in two lists of
// ascending depth, equal depths in the order they were added. Changes asked for while a list is
// walked wait until the walk ends, so a frame's list never changes under the walk. It remembers
// the camera being culled or rendered (the current camera, which never outlives its camera), the
// window rectangle that on-screen cameras divide, the pixel viewport of the camera being
// rendered, the renderables every camera draws at their render queue, and the scripts whose
// OnRenderObject runs after each camera's flares. It owns none of these. Main thread only.
class RenderManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(RenderManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()

public:
    typedef std::list<PPtr<Camera>> CameraContainer;
    typedef std::multimap<int, Renderable*> Renderables;

    RenderManager(MemLabelId label, ObjectCreationMode mode);
    ~RenderManager() override;

    // Enters the camera in the list its target texture chooses, behind the cameras of a depth
    // up to its own; while a list is walked, after the walk.
    void AddCamera(Camera* camera);
    // Takes the camera out of both lists (while a list is walked, after the walk). A removed
    // current camera gives way to the first on-screen camera that stays, or to none.
    void RemoveCamera(Camera* camera);

    // Culls and renders every enabled camera of a list, front to back; the on-screen cameras
    // each between the scene's BeginCameraRender and EndCameraRender. A camera that its pre-cull
    // message disables is not rendered. The current camera is left at the last camera walked;
    // the off-screen walk puts the current viewport back afterwards.
    void RenderOffscreenCameras();
    void RenderCameras();

    // Registrations at one queue are kept in the order they were made.
    void AddCameraRenderable(Renderable* renderable, int queue);
    // Removes every registration of the renderable.
    void RemoveCameraRenderable(Renderable* renderable);
    const Renderables& GetRenderables() const { return m_Renderables; }

    // Appends a script to the scripts whose OnRenderObject runs after each camera's flares; the
    // node leaves the list when it is unlinked.
    void AddOnRenderObject(ListNode<MonoBehaviour>& node);
    // Calls OnRenderObject of each listed script; a script may unlink itself or others meanwhile.
    void InvokeOnRenderObjectCallbacks();

    // The window rectangle in pixels and the secondary one (the same when none is given); tells
    // every on-screen camera, whose size depends on it.
    void SetWindowRect(const Rectf& rect, const Rectf* secondary = nullptr);
    const Rectf& GetWindowRect() const { return m_WindowRect; }
    const Rectf& GetSecondaryWindowRect() const { return m_SecondaryWindowRect; }
    Rectf GetZeroBaseWindowRect() const;

    Camera* GetCurrentCamera() const { return m_CurrentCamera; }
    void SetCurrentCamera(Camera* camera) { m_CurrentCamera = camera; }
    const CameraContainer& GetOnscreenCameras() const { return m_Cameras; }
    const CameraContainer& GetOffscreenCameras() const { return m_OffScreenCameras; }
    // x, y, width, height in pixels.
    const int* GetCurrentViewPort() const { return m_CurrentViewPort; }
    int* GetCurrentViewPortWriteable() { return m_CurrentViewPort; }

    // Nothing of its own is stored.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

private:
    void RenderCameraList(CameraContainer& cameras, bool onScreen);
    void RemoveCameraReference(PPtr<Camera> camera);
    void AddRemoveCamerasDelayed();
    // The first on-screen camera that is there and not on its way out, or null.
    Camera* FirstRemainingOnscreenCamera(PPtr<Camera> leaving) const;

    Camera* m_CurrentCamera;
    CameraContainer m_Cameras;
    CameraContainer m_OffScreenCameras;
    CameraContainer m_CamerasToAdd;
    CameraContainer m_CamerasToRemove;
    bool m_InsideRenderOrCull;
    Rectf m_WindowRect;
    Rectf m_SecondaryWindowRect;
    int m_CurrentViewPort[4];
    Renderables m_Renderables;
    List<ListNode<MonoBehaviour>> m_OnRenderObjectCallbacks;
};

// The render manager of slot 6, which exists from start-up on.
RenderManager& GetRenderManager();
// Null before start-up made it.
RenderManager* GetRenderManagerPtr();
