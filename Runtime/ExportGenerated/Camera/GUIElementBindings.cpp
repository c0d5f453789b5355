// Native side of VektuEngine.GUIElement and VektuEngine.GUILayer: hit tests and screen
// rectangles in screen pixels. A null or destroyed camera measures against the whole window.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GUIElement.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"

#include <iterator>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Answers hit tests and rectangle queries for GUI elements and layers. This helper picks the area
// that both element calls measure against, while the layer call passes on only the point. The
// element or layer must resolve, but the camera is read as a pointer and may be missing.
Rectf GetCameraOrWindowRect(MonoObject* cameraObject)
{
    if (const Camera* camera = Reference<Camera>(cameraObject).GetPtr())
        return camera->GetScreenViewportRect();
    return GetRenderManager().GetZeroBaseWindowRect();
}

MonoBoolean GUIElement_CUSTOM_INTERNAL_CALL_HitTest(MonoObject* self, const Vector3f* position,
                                                    MonoObject* camera)
{
    // Resolved in its own statement, so a bad element raises before the camera is looked at.
    GUIElement& element = Reference<GUIElement>(self).GetReference();
    // Only x and y count: a position of (120, 45, 7) is tested as the point (120, 45).
    return element.HitTest(Vector2f(position->x, position->y), GetCameraOrWindowRect(camera));
}

Rectf GUIElement_CUSTOM_GetScreenRect(MonoObject* self, MonoObject* camera)
{
    GUIElement& element = Reference<GUIElement>(self).GetReference();
    return element.GetScreenRect(GetCameraOrWindowRect(camera));
}

MonoObject* GUILayer_CUSTOM_INTERNAL_CALL_HitTest(MonoObject* self, const Vector3f* position)
{
    GUILayer& layer = Reference<GUILayer>(self).GetReference();
    // The result is an object and not a yes or no as in the element's test, so it is wrapped for
    // the script.
    return ObjectToScriptingObjectImpl(layer.HitTest(Vector2f(position->x, position->y)));
}

VEKTU_ENGINE_REGISTRAR(GUIElement, INTERNAL_CALL_HitTest, GUIElement_CUSTOM_INTERNAL_CALL_HitTest)
VEKTU_ENGINE_REGISTRAR(GUIElement, GetScreenRect, GUIElement_CUSTOM_GetScreenRect)
VEKTU_ENGINE_REGISTRAR(GUILayer, INTERNAL_CALL_HitTest, GUILayer_CUSTOM_INTERNAL_CALL_HitTest)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_GUIElement_INTERNAL_CALL_HitTest,
    Register_VektuEngine_GUIElement_GetScreenRect,
    Register_VektuEngine_GUILayer_INTERNAL_CALL_HitTest,
};
// Stops the build when the table and the expected count part ways. Adding a call means raising the
// number too; now it is two for the element and one for the layer.
static_assert(std::size(kRegistrars) == 3, "every internal call of GUIElement and GUILayer");
} // namespace VEKTU_BINDING_UNIT_LOCAL

VEKTU_BINDING_UNIT(kRegistrars);
