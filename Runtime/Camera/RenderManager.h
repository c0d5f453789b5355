#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/LinkedList.h"

#include <vector>

class Camera;
class MonoBehaviour;
struct Rectf;

// The render manager (slot 6): the on-screen cameras and their rendering. It lands with the
// cameras; until then there is none, GetRenderManagerPtr answers null and the members below do
// nothing.
class RenderManager
{
public:
    typedef std::vector<PPtr<Camera>> CameraContainer;

    const CameraContainer& GetOnscreenCameras() const { return m_Cameras; }
    // Renders every enabled camera that has a render target, in depth order.
    void RenderOffscreenCameras();
    // Renders every on-screen camera in depth order.
    void RenderCameras();
    // The window rectangle in pixels that camera viewports are relative to.
    void SetWindowRect(const Rectf& rect);
    // Appends a script to the list whose OnRenderObject runs after the cameras rendered; the
    // node leaves the list when it is unlinked.
    void AddOnRenderObject(ListNode<MonoBehaviour>& node);

private:
    CameraContainer m_Cameras;
};

// Null while no render manager exists.
RenderManager* GetRenderManagerPtr();
