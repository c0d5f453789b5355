// Native side of VektuEngine.Camera: every member resolves the camera (the shared null-object
// error when it is gone) and forwards to the camera or the render manager. Argument checks that
// need no engine object run before the camera is resolved, and so do the look-ups of the cube map
// and the camera to copy from, whose absence is only logged. Colours, rectangles, vectors,
// matrices and rays cross as the bytes of their native twins (asserted in their headers).
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"

#include <string>
#include <vector>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Managed camera calls arrive here, have their arguments turned into native ones and are
// forwarded. Members that act on a given camera go through Self, while main, current, allCameras
// and the screen size need none. Macros produce the simple properties, the values copied through
// pointers and the point conversions, each with its own registrar; the remaining functions are
// written out and registered near the end. The one table must name both kinds. Where a call takes
// a second object, the order in which the two are resolved decides which failure the caller sees.
Camera& Self(MonoObject* self)
{
    return Reference<Camera>(self).GetReference();
}

// --- plain properties ----------------------------------------------------------------------
#define VEKTU_DEFINE_CAMERA_PROPERTY(property, Type, getter, setter)                               \
    Type Camera_Get_Custom_Prop_##property(MonoObject* self)                                       \
    {                                                                                              \
        const Camera& camera = Self(self);                                                         \
        return getter;                                                                             \
    }                                                                                              \
    void Camera_Set_Custom_Prop_##property(MonoObject* self, Type value)                           \
    {                                                                                              \
        Camera& camera = Self(self);                                                               \
        setter;                                                                                    \
    }                                                                                              \
    VEKTU_ENGINE_REGISTRAR(Camera, get_##property, Camera_Get_Custom_Prop_##property)              \
    VEKTU_ENGINE_REGISTRAR(Camera, set_##property, Camera_Set_Custom_Prop_##property)

// For properties without a setter. The camera is const here, so the getter expression can call
// only const methods.
#define VEKTU_DEFINE_CAMERA_GETTER(property, Type, getter)                                         \
    Type Camera_Get_Custom_Prop_##property(MonoObject* self)                                       \
    {                                                                                              \
        const Camera& camera = Self(self);                                                         \
        return getter;                                                                             \
    }                                                                                              \
    VEKTU_ENGINE_REGISTRAR(Camera, get_##property, Camera_Get_Custom_Prop_##property)

// The last two arguments are expressions pasted into the function bodies. They rely on the names
// camera and value, which the macro declares, so renaming either inside the macro breaks each use.
VEKTU_DEFINE_CAMERA_PROPERTY(fieldOfView, float, camera.GetFov(), camera.SetFov(value))
VEKTU_DEFINE_CAMERA_PROPERTY(nearClipPlane, float, camera.GetNear(), camera.SetNear(value))
VEKTU_DEFINE_CAMERA_PROPERTY(farClipPlane, float, camera.GetFar(), camera.SetFar(value))
VEKTU_DEFINE_CAMERA_PROPERTY(renderingPath, int, camera.GetRenderingPath(),
                             camera.SetRenderingPath(value))
VEKTU_DEFINE_CAMERA_GETTER(actualRenderingPath, int, camera.CalculateRenderingPath())
// Asked for is not enough: the last set-up must have been able to use it.
VEKTU_DEFINE_CAMERA_PROPERTY(hdr, MonoBoolean, camera.GetHDR() && camera.GetUsingHDR(),
                             camera.SetHDR(value != 0))
VEKTU_DEFINE_CAMERA_PROPERTY(orthographicSize, float, camera.GetOrthographicSize(),
                             camera.SetOrthographicSize(value))
VEKTU_DEFINE_CAMERA_PROPERTY(orthographic, MonoBoolean, camera.GetOrthographic(),
                             camera.SetOrthographic(value != 0))
VEKTU_DEFINE_CAMERA_PROPERTY(depth, float, camera.GetDepth(), camera.SetDepth(value))
VEKTU_DEFINE_CAMERA_PROPERTY(aspect, float, camera.GetAspect(), camera.SetAspect(value))
VEKTU_DEFINE_CAMERA_PROPERTY(cullingMask, int, static_cast<int>(camera.GetCullingMask()),
                             camera.SetCullingMask(static_cast<uint32_t>(value)))
VEKTU_DEFINE_CAMERA_PROPERTY(clearFlags, int, camera.GetClearFlags(), camera.SetClearFlags(value))
VEKTU_DEFINE_CAMERA_PROPERTY(useOcclusionCulling, MonoBoolean, camera.GetUseOcclusionCulling(),
                             camera.SetUseOcclusionCulling(value != 0))
VEKTU_DEFINE_CAMERA_PROPERTY(layerCullSpherical, MonoBoolean, camera.GetLayerCullSpherical(),
                             camera.SetLayerCullSpherical(value != 0))
VEKTU_DEFINE_CAMERA_PROPERTY(depthTextureMode, int, camera.GetDepthTextureMode(),
                             camera.SetDepthTextureMode(value))
VEKTU_DEFINE_CAMERA_GETTER(pixelWidth, float, camera.GetScreenViewportRect().width)
VEKTU_DEFINE_CAMERA_GETTER(pixelHeight, float, camera.GetScreenViewportRect().height)

// --- values copied through a reference -------------------------------------------------------
#define VEKTU_DEFINE_CAMERA_VALUE_GETTER(property, Type, getter)                                   \
    void Camera_CUSTOM_INTERNAL_get_##property(MonoObject* self, Type* value)                      \
    {                                                                                              \
        const Camera& camera = Self(self);                                                         \
        *value = getter;                                                                           \
    }                                                                                              \
    VEKTU_ENGINE_REGISTRAR(Camera, INTERNAL_get_##property, Camera_CUSTOM_INTERNAL_get_##property)

#define VEKTU_DEFINE_CAMERA_VALUE(property, Type, getter, Setter)                                  \
    VEKTU_DEFINE_CAMERA_VALUE_GETTER(property, Type, getter)                                       \
    void Camera_CUSTOM_INTERNAL_set_##property(MonoObject* self, const Type* value)                \
    {                                                                                              \
        Self(self).Setter(*value);                                                                 \
    }                                                                                              \
    VEKTU_ENGINE_REGISTRAR(Camera, INTERNAL_set_##property, Camera_CUSTOM_INTERNAL_set_##property)

VEKTU_DEFINE_CAMERA_VALUE(backgroundColor, ColorRGBAf, camera.GetBackgroundColor(),
                          SetBackgroundColor)
VEKTU_DEFINE_CAMERA_VALUE(rect, Rectf, camera.GetNormalizedViewportRect(),
                          SetNormalizedViewportRect)
VEKTU_DEFINE_CAMERA_VALUE(pixelRect, Rectf, camera.GetScreenViewportRect(), SetScreenViewportRect)
VEKTU_DEFINE_CAMERA_VALUE_GETTER(cameraToWorldMatrix, Matrix4x4f, camera.GetCameraToWorldMatrix())
VEKTU_DEFINE_CAMERA_VALUE(worldToCameraMatrix, Matrix4x4f, camera.GetWorldToCameraMatrix(),
                          SetWorldToCameraMatrix)
VEKTU_DEFINE_CAMERA_VALUE(projectionMatrix, Matrix4x4f, camera.GetProjectionMatrix(),
                          SetProjectionMatrix)
VEKTU_DEFINE_CAMERA_VALUE_GETTER(velocity, Vector3f, camera.GetVelocity())

// --- engine objects ----------------------------------------------------------------------------
MonoObject* Camera_Get_Custom_Prop_targetTexture(MonoObject* self)
{
    // A raw pointer becomes a managed object here; the setter below does the reverse.
    return ObjectToScriptingObjectImpl(Self(self).GetTargetTexture());
}

void Camera_Set_Custom_Prop_targetTexture(MonoObject* self, MonoObject* value)
{
    // Resolved in its own statement so that a missing camera raises before the texture is looked
    // at.
    Camera& camera = Self(self);
    // GetPtr passes a missing texture on as null instead of raising, which lets managed code
    // assign null.
    camera.SetTargetTexture(Reference<RenderTexture>(value).GetPtr());
}

MonoObject* Camera_Get_Custom_Prop_main()
{
    // Static on the managed side, so there is no object to resolve; whatever FindMainCamera gives
    // is converted as it is.
    return ObjectToScriptingObjectImpl(FindMainCamera());
}

MonoObject* Camera_Get_Custom_Prop_current()
{
    // Reads the render manager's current camera, the same state that SetupCurrent clears when it
    // is given no camera.
    return ObjectToScriptingObjectImpl(GetRenderManager().GetCurrentCamera());
}

MonoArray* Camera_Get_Custom_Prop_allCameras()
{
    const RenderManager& manager = GetRenderManager();
    // Holds base-class pointers because the array helper below works on Object; the Camera element
    // type is supplied separately.
    std::vector<Object*> cameras;
    // On-screen cameras come first, then off-screen ones, each list in its own order: two
    // on-screen and one off-screen give three entries with the off-screen one last. The list holds
    // addresses, so neither container is copied.
    for (const RenderManager::CameraContainer* list :
         {&manager.GetOnscreenCameras(), &manager.GetOffscreenCameras()})
        for (const PPtr<Camera>& camera : *list)
            cameras.push_back(static_cast<Camera*>(camera));
    // The class is named explicitly, so even an empty result is an array of cameras.
    return CreateScriptingArrayFromVektuObjects(cameras, ClassIDToScriptingType(ClassID(Camera)));
}

// --- layer cull distances --------------------------------------------------------------------
MonoArray* Camera_Get_Custom_Prop_layerCullDistances(MonoObject* self)
{
    const Camera& camera = Self(self);
    // Gives kNumLayers floats, the exact length the setter demands, so an array read here can be
    // edited and assigned back.
    return CreateScriptingArray(camera.GetLayerCullDistances(), Camera::kNumLayers,
                                GetMonoManager().GetCommonClasses().floatSingle);
}

void Camera_Set_Custom_Prop_layerCullDistances(MonoObject* self, MonoArray* value)
{
    // Tested apart from the length: null would count as length 0 and be reported as an array of
    // the wrong size.
    if (value == nullptr)
        RaiseNullException("(null)");
    // The pointer handed on below carries no length, so the camera has to rely on kNumLayers
    // floats being there. 31 would be read past the end; 33 is refused as well rather than cut
    // short.
    if (mono_array_length_safe(value) != Camera::kNumLayers)
        RaiseMonoException(" Array needs to contain exactly 32 floats for layerCullDistances.");
    // The camera is resolved only now, so a bad array is reported first even when the camera is
    // gone as well. The pointer leads into the managed array itself, not to a copy.
    Self(self).SetLayerCullDistances(
        reinterpret_cast<const float*>(mono_array_addr_with_size(value, sizeof(float), 0)));
}

// --- resets ----------------------------------------------------------------------------------
void Camera_CUSTOM_INTERNAL_CALL_ResetWorldToCameraMatrix(MonoObject* self)
{
    Self(self).ResetWorldToCameraMatrix();
}

void Camera_CUSTOM_INTERNAL_CALL_ResetProjectionMatrix(MonoObject* self)
{
    Self(self).ResetProjectionMatrix();
}

void Camera_CUSTOM_INTERNAL_CALL_ResetAspect(MonoObject* self)
{
    Self(self).ResetAspect();
}

void Camera_CUSTOM_INTERNAL_CALL_ResetReplacementShader(MonoObject* self)
{
    Camera& camera = Self(self);
    // A null shader with an empty tag stands for no replacement. It goes through the same native
    // setter as SetReplacementShader, so there is one place where that state changes.
    camera.SetReplacementShader(nullptr, std::string());
}

// --- points and rays ---------------------------------------------------------------------------
#define VEKTU_DEFINE_CAMERA_CONVERSION(Method)                                                     \
    Vector3f Camera_CUSTOM_INTERNAL_CALL_##Method(MonoObject* self, const Vector3f* position)      \
    {                                                                                              \
        return Self(self).Method(*position);                                                       \
    }                                                                                              \
    VEKTU_ENGINE_REGISTRAR(Camera, INTERNAL_CALL_##Method, Camera_CUSTOM_INTERNAL_CALL_##Method)

// The argument serves both as the native method and as the managed name after INTERNAL_CALL_, so
// the two must be spelled alike. The whole Vector3f is passed, z included, and the result comes
// back by value, unlike the property getters that write through a pointer.
VEKTU_DEFINE_CAMERA_CONVERSION(WorldToScreenPoint)
VEKTU_DEFINE_CAMERA_CONVERSION(WorldToViewportPoint)
VEKTU_DEFINE_CAMERA_CONVERSION(ViewportToWorldPoint)
VEKTU_DEFINE_CAMERA_CONVERSION(ScreenToWorldPoint)
VEKTU_DEFINE_CAMERA_CONVERSION(ScreenToViewportPoint)
VEKTU_DEFINE_CAMERA_CONVERSION(ViewportToScreenPoint)

Ray Camera_CUSTOM_INTERNAL_CALL_ViewportPointToRay(MonoObject* self, const Vector3f* position)
{
    // Only x and y matter: (0.5, 0.5, 10) gives the same ray as (0.5, 0.5, 0).
    return Self(self).ViewportPointToRay(Vector2f(position->x, position->y));
}

Ray Camera_CUSTOM_INTERNAL_CALL_ScreenPointToRay(MonoObject* self, const Vector3f* position)
{
    // Drops z as the viewport version does, so (320, 240, 5) and (320, 240, 0) give one and the
    // same ray.
    return Self(self).ScreenPointToRay(Vector2f(position->x, position->y));
}

// --- the screen, clearing and renders on request -------------------------------------------
float Camera_CUSTOM_GetScreenWidth(MonoObject*)
{
    // The camera argument is unnamed and ignored, so even a destroyed camera gets an answer. This
    // is the width of the screen, whereas pixelWidth reads the camera's own viewport rectangle.
    const ScreenManager* screen = GetScreenManagerPtr();
    // Without a screen manager the width is 0, so callers that divide by it have to allow for
    // that.
    return screen != nullptr ? static_cast<float>(screen->GetWidth()) : 0.0F;
}

float Camera_CUSTOM_GetScreenHeight(MonoObject*)
{
    // Same rule as for the width: the camera is ignored and a missing manager gives 0.
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? static_cast<float>(screen->GetHeight()) : 0.0F;
}

void Camera_CUSTOM_DoClear(MonoObject* self)
{
    Self(self).Clear();
}

// Shared by Render and RenderDontRestore, which differ only in their flags. The camera is resolved
// here, so neither caller does it.
void StandaloneRender(MonoObject* self, uint32_t flags)
{
    Camera& camera = Self(self);
    // No shader and an empty tag: this render asks for no replacement of its own.
    camera.StandaloneRender(flags, nullptr, std::string());
}

void Camera_CUSTOM_Render(MonoObject* self)
{
    // Sets the render target and leaves out the don't-restore flag, which is the only difference
    // from RenderDontRestore.
    StandaloneRender(self, Camera::kRenderFlagSetRenderTarget);
}

void Camera_CUSTOM_RenderDontRestore(MonoObject* self)
{
    // The flags are bits joined with |, so the target is still set as for Render and the second
    // bit only adds to it.
    StandaloneRender(self, Camera::kRenderFlagSetRenderTarget |
                               Camera::kRenderFlagDontRestoreRenderState);
}

void Camera_CUSTOM_RenderWithShader(MonoObject* self, MonoObject* shader, MonoString* tag)
{
    // Comes before the shader look-up and the string conversion, so neither is done for a camera
    // that is gone.
    Camera& camera = Self(self);
    // The shader and tag go with this one call and are not put in place through
    // SetReplacementShader. A shader that does not resolve arrives as null, which is what Render
    // passes too.
    camera.StandaloneRender(Camera::kRenderFlagSetRenderTarget, Reference<Shader>(shader).GetPtr(),
                            ScriptingStringToCpp(tag));
}

void Camera_CUSTOM_SetReplacementShader(MonoObject* self, MonoObject* shader, MonoString* tag)
{
    Camera& camera = Self(self);
    // Handed to the camera itself rather than to a single render; ResetReplacementShader takes it
    // back. A null shader does not raise here.
    camera.SetReplacementShader(Reference<Shader>(shader).GetPtr(), ScriptingStringToCpp(tag));
}

void Camera_CUSTOM_SetupCurrent(MonoObject* cur)
{
    // Uses GetPtr instead of Self because having no camera is a valid request: it means that none
    // should be current.
    if (Camera* camera = Reference<Camera>(cur).GetPtr())
    {
        // With a camera, the work is left to its own set-up, and the clearing below must not run
        // after it, hence the early return.
        camera->StandaloneSetup();
        return;
    }
    // No camera was given, so the render manager's current one is dropped; get_current then has a
    // null pointer to convert.
    GetRenderManager().SetCurrentCamera(nullptr);
    // The active render texture is cleared along with the current camera, so the target of an
    // earlier camera does not stay active.
    RenderTexture::SetActive(nullptr, kCubeFaceUnknown, 0);
}

// One body for both kinds of cube target. Target picks the type to resolve and, through the
// pointer, the StandaloneRenderToCubemap overload, so a further kind needs a camera method that
// accepts it.
template <class Target>
MonoBoolean RenderToCubemap(MonoObject* self, MonoObject* target, int faceMask)
{
    Target* resolved = Reference<Target>(target).GetPtr();
    // Checked ahead of the camera: when both are missing, the caller gets the logged message and
    // false, not the null-object error.
    if (resolved == nullptr)
    {
        ErrorString("Cubemap must not be null");
        return false;
    }
    // Only here can a missing camera raise. The face mask is passed on unchecked, and the camera's
    // own result is returned.
    return Self(self).StandaloneRenderToCubemap(resolved, faceMask);
}

MonoBoolean Camera_CUSTOM_Internal_RenderToCubemapRT(MonoObject* self, MonoObject* target,
                                                     int faceMask)
{
    // The target must be a RenderTexture; a Cubemap goes through the function below, under a
    // managed name of its own.
    return RenderToCubemap<RenderTexture>(self, target, faceMask);
}

MonoBoolean Camera_CUSTOM_Internal_RenderToCubemapTexture(MonoObject* self, MonoObject* cubemap,
                                                          int faceMask)
{
    return RenderToCubemap<Cubemap>(self, cubemap, faceMask);
}

void Camera_CUSTOM_CopyFrom(MonoObject* self, MonoObject* other)
{
    const Camera* source = Reference<Camera>(other).GetPtr();
    // A missing source is logged and the call ends before self is resolved, so the destination
    // keeps its settings and no error is raised.
    if (source == nullptr)
    {
        ErrorString("Camera to copy from must not be null");
        return;
    }
    // The source is known to exist by now, so dereferencing it is valid; a missing destination
    // still raises.
    Self(self).CopyFrom(*source);
}

MonoBoolean Camera_CUSTOM_IsFiltered(MonoObject*, MonoObject*)
{
    // A fixed answer: neither the object nor the camera is looked at, so null arguments also give
    // true.
    return true;
}

// Covers only the functions written out by hand. Those made by the property, value and conversion
// macros already have their registrars, and naming one again here would define it twice.
VEKTU_ENGINE_REGISTRAR(Camera, get_targetTexture, Camera_Get_Custom_Prop_targetTexture)
VEKTU_ENGINE_REGISTRAR(Camera, set_targetTexture, Camera_Set_Custom_Prop_targetTexture)
VEKTU_ENGINE_REGISTRAR(Camera, get_main, Camera_Get_Custom_Prop_main)
VEKTU_ENGINE_REGISTRAR(Camera, get_current, Camera_Get_Custom_Prop_current)
VEKTU_ENGINE_REGISTRAR(Camera, get_allCameras, Camera_Get_Custom_Prop_allCameras)
VEKTU_ENGINE_REGISTRAR(Camera, get_layerCullDistances, Camera_Get_Custom_Prop_layerCullDistances)
VEKTU_ENGINE_REGISTRAR(Camera, set_layerCullDistances, Camera_Set_Custom_Prop_layerCullDistances)
VEKTU_ENGINE_REGISTRAR(Camera, INTERNAL_CALL_ResetWorldToCameraMatrix,
                       Camera_CUSTOM_INTERNAL_CALL_ResetWorldToCameraMatrix)
VEKTU_ENGINE_REGISTRAR(Camera, INTERNAL_CALL_ResetProjectionMatrix,
                       Camera_CUSTOM_INTERNAL_CALL_ResetProjectionMatrix)
VEKTU_ENGINE_REGISTRAR(Camera, INTERNAL_CALL_ResetAspect, Camera_CUSTOM_INTERNAL_CALL_ResetAspect)
VEKTU_ENGINE_REGISTRAR(Camera, INTERNAL_CALL_ResetReplacementShader,
                       Camera_CUSTOM_INTERNAL_CALL_ResetReplacementShader)
VEKTU_ENGINE_REGISTRAR(Camera, INTERNAL_CALL_ViewportPointToRay,
                       Camera_CUSTOM_INTERNAL_CALL_ViewportPointToRay)
VEKTU_ENGINE_REGISTRAR(Camera, INTERNAL_CALL_ScreenPointToRay,
                       Camera_CUSTOM_INTERNAL_CALL_ScreenPointToRay)
VEKTU_ENGINE_REGISTRAR(Camera, GetScreenWidth, Camera_CUSTOM_GetScreenWidth)
VEKTU_ENGINE_REGISTRAR(Camera, GetScreenHeight, Camera_CUSTOM_GetScreenHeight)
VEKTU_ENGINE_REGISTRAR(Camera, DoClear, Camera_CUSTOM_DoClear)
VEKTU_ENGINE_REGISTRAR(Camera, Render, Camera_CUSTOM_Render)
VEKTU_ENGINE_REGISTRAR(Camera, RenderWithShader, Camera_CUSTOM_RenderWithShader)
VEKTU_ENGINE_REGISTRAR(Camera, SetReplacementShader, Camera_CUSTOM_SetReplacementShader)
VEKTU_ENGINE_REGISTRAR(Camera, RenderDontRestore, Camera_CUSTOM_RenderDontRestore)
VEKTU_ENGINE_REGISTRAR(Camera, SetupCurrent, Camera_CUSTOM_SetupCurrent)
VEKTU_ENGINE_REGISTRAR(Camera, Internal_RenderToCubemapRT, Camera_CUSTOM_Internal_RenderToCubemapRT)
VEKTU_ENGINE_REGISTRAR(Camera, Internal_RenderToCubemapTexture,
                       Camera_CUSTOM_Internal_RenderToCubemapTexture)
VEKTU_ENGINE_REGISTRAR(Camera, CopyFrom, Camera_CUSTOM_CopyFrom)
VEKTU_ENGINE_REGISTRAR(Camera, IsFiltered, Camera_CUSTOM_IsFiltered)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_Camera_get_fieldOfView,
    Register_VektuEngine_Camera_set_fieldOfView,
    Register_VektuEngine_Camera_get_nearClipPlane,
    Register_VektuEngine_Camera_set_nearClipPlane,
    Register_VektuEngine_Camera_get_farClipPlane,
    Register_VektuEngine_Camera_set_farClipPlane,
    Register_VektuEngine_Camera_get_renderingPath,
    Register_VektuEngine_Camera_set_renderingPath,
    Register_VektuEngine_Camera_get_actualRenderingPath,
    Register_VektuEngine_Camera_get_hdr,
    Register_VektuEngine_Camera_set_hdr,
    Register_VektuEngine_Camera_get_orthographicSize,
    Register_VektuEngine_Camera_set_orthographicSize,
    Register_VektuEngine_Camera_get_orthographic,
    Register_VektuEngine_Camera_set_orthographic,
    Register_VektuEngine_Camera_get_depth,
    Register_VektuEngine_Camera_set_depth,
    Register_VektuEngine_Camera_get_aspect,
    Register_VektuEngine_Camera_set_aspect,
    Register_VektuEngine_Camera_get_cullingMask,
    Register_VektuEngine_Camera_set_cullingMask,
    Register_VektuEngine_Camera_INTERNAL_get_backgroundColor,
    Register_VektuEngine_Camera_INTERNAL_set_backgroundColor,
    Register_VektuEngine_Camera_INTERNAL_get_rect,
    Register_VektuEngine_Camera_INTERNAL_set_rect,
    Register_VektuEngine_Camera_INTERNAL_get_pixelRect,
    Register_VektuEngine_Camera_INTERNAL_set_pixelRect,
    Register_VektuEngine_Camera_get_targetTexture,
    Register_VektuEngine_Camera_set_targetTexture,
    Register_VektuEngine_Camera_get_pixelWidth,
    Register_VektuEngine_Camera_get_pixelHeight,
    Register_VektuEngine_Camera_INTERNAL_get_cameraToWorldMatrix,
    Register_VektuEngine_Camera_INTERNAL_get_worldToCameraMatrix,
    Register_VektuEngine_Camera_INTERNAL_set_worldToCameraMatrix,
    Register_VektuEngine_Camera_INTERNAL_get_projectionMatrix,
    Register_VektuEngine_Camera_INTERNAL_set_projectionMatrix,
    Register_VektuEngine_Camera_INTERNAL_get_velocity,
    Register_VektuEngine_Camera_get_clearFlags,
    Register_VektuEngine_Camera_set_clearFlags,
    Register_VektuEngine_Camera_get_main,
    Register_VektuEngine_Camera_get_current,
    Register_VektuEngine_Camera_get_allCameras,
    Register_VektuEngine_Camera_get_useOcclusionCulling,
    Register_VektuEngine_Camera_set_useOcclusionCulling,
    Register_VektuEngine_Camera_get_layerCullDistances,
    Register_VektuEngine_Camera_set_layerCullDistances,
    Register_VektuEngine_Camera_get_layerCullSpherical,
    Register_VektuEngine_Camera_set_layerCullSpherical,
    Register_VektuEngine_Camera_get_depthTextureMode,
    Register_VektuEngine_Camera_set_depthTextureMode,
    Register_VektuEngine_Camera_INTERNAL_CALL_ResetWorldToCameraMatrix,
    Register_VektuEngine_Camera_INTERNAL_CALL_ResetProjectionMatrix,
    Register_VektuEngine_Camera_INTERNAL_CALL_ResetAspect,
    Register_VektuEngine_Camera_INTERNAL_CALL_ResetReplacementShader,
    Register_VektuEngine_Camera_INTERNAL_CALL_WorldToScreenPoint,
    Register_VektuEngine_Camera_INTERNAL_CALL_WorldToViewportPoint,
    Register_VektuEngine_Camera_INTERNAL_CALL_ViewportToWorldPoint,
    Register_VektuEngine_Camera_INTERNAL_CALL_ScreenToWorldPoint,
    Register_VektuEngine_Camera_INTERNAL_CALL_ScreenToViewportPoint,
    Register_VektuEngine_Camera_INTERNAL_CALL_ViewportToScreenPoint,
    Register_VektuEngine_Camera_INTERNAL_CALL_ViewportPointToRay,
    Register_VektuEngine_Camera_INTERNAL_CALL_ScreenPointToRay,
    Register_VektuEngine_Camera_GetScreenWidth,
    Register_VektuEngine_Camera_GetScreenHeight,
    Register_VektuEngine_Camera_DoClear,
    Register_VektuEngine_Camera_Render,
    Register_VektuEngine_Camera_RenderWithShader,
    Register_VektuEngine_Camera_SetReplacementShader,
    Register_VektuEngine_Camera_RenderDontRestore,
    Register_VektuEngine_Camera_SetupCurrent,
    Register_VektuEngine_Camera_Internal_RenderToCubemapRT,
    Register_VektuEngine_Camera_Internal_RenderToCubemapTexture,
    Register_VektuEngine_Camera_CopyFrom,
    Register_VektuEngine_Camera_IsFiltered,
};
// Compares the length alone. A new macro use or function also needs its line in the table, and
// this number goes up with it: one more read-only property makes 75, one with a setter 76.
static_assert(std::size(kRegistrars) == 74, "every internal call of the camera");
} // namespace VEKTU_BINDING_UNIT_LOCAL

VEKTU_BINDING_UNIT(kRegistrars);
