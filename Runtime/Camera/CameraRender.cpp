// The camera's per-frame work: setting up the device, clearing, the render loop and the layers
// after the scene, the depth textures, and renders asked for by scripts and cube maps.
#include "Runtime/Camera/Camera.h"

#include "Platform/System/Clock.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/FlareManager.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderLoops/ReplacementRenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Misc/ScriptMapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Utilities/LogAssert.h"

#include "External/shadeform/Library/properties.h"
#include "External/shadeform/Library/shadeform.h"

#include <cmath>
#include <cstring>

namespace
{
const float kPi = 3.14159265358979F;
// A near plane at 0 (an orthographic camera may keep one) would make the depth buffer
// parameters infinite; they are computed for the nearest plane a perspective camera may have.
const float kSmallestZBufferNear = 0.01F;

// Null means there is no settings object or it holds no levels, so callers test the result. The
// emptiness test has to come before GetCurrent, which needs a level to refer to.
const QualitySettings::QualitySetting* CurrentQuality()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    if (quality == nullptr || quality->GetQualitySettings().empty())
        return nullptr;
    return &quality->GetCurrent();
}

// Missing quality settings count as 0, which Setup's HDR test reads as no antialiasing.
int CurrentAntiAliasing()
{
    const QualitySettings::QualitySetting* quality = CurrentQuality();
    return quality != nullptr ? quality->antiAliasing : 0;
}

// The behaviour of that class on the game object when it is there and enabled.
Behaviour* EnabledBehaviour(Vektu::GameObject* gameObject, int classID)
{
    if (gameObject == nullptr)
        return nullptr;
    // The cast comes before the null test, which is fine because a null pointer stays null through
    // static_cast. One test then covers a missing component and a disabled one.
    Vektu::Component* component = gameObject->QueryComponentImplementation(classID);
    Behaviour* behaviour = static_cast<Behaviour*>(component);
    return behaviour != nullptr && behaviour->GetEnabled() ? behaviour : nullptr;
}

// The keyword is created on the first call and its number is kept in the function's static, so
// UpdateDepthTextures can ask for it every frame without creating it again.
int SoftParticlesKeyword()
{
    static const int kKeyword = keywords::Create("SOFTPARTICLES_ON");
    return kKeyword;
}

// Rows x, y and z of each cube map face's view, in the order +x, -x, +y, -y, +z, -z.
const float kCubemapFaceBases[6][3][3] = {
    {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}},
    {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},   {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}},  {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
};
const int kCubemapFaceCount = 6;

// The point is moved by -position first and turned into the face's axes second. With the camera at
// (0, 0, 5) and face 4 (+z), the point (0, 0, 8) becomes (0, 0, 3), and the z row (0, 0, -1) turns
// that into depth -3, in front of a view that looks down -z.
Matrix4x4f CubemapFaceView(int face, const Vector3f& position)
{
    Matrix4x4f basis = Matrix4x4f::identity;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            basis.Get(row, column) = kCubemapFaceBases[face][row][column];
    Matrix4x4f translation;
    translation.SetTranslate(-position);
    basis *= translation;
    return basis;
}

void SetVector(BuiltinShaderParamValues& values, BuiltinShaderVectorParam param, float x, float y,
               float z, float w)
{
    values.SetVectorParam(param, Vector4f(x, y, z, w));
}

// Both ways of drawing the scene, DoRender and RenderDepthTexture, end with this, so that the
// normalisation and back face state left by their passes does not carry over into what is drawn
// next.
void ResetNormalization(GfxDevice& device)
{
    device.SetNormalizationBackface(kNormalizationDisabled, false);
}
} // namespace

// --- decisions -----------------------------------------------------------------------------

int Camera::CalculateRenderingPath() const
{
    // The player's path stands in for -1; but forward and pre-pass lighting do not exist on
    // this device, and a path a script stored that no camera knows must still draw: every path
    // resolves to vertex lit, and the stored one is kept.
    return kRenderPathVertex;
}

// The order of the tests is the rule: pre-pass lighting wins over everything, then multisampled
// compositing rules the texture out even when a filter wants it. Antialiasing 4 with compositing
// support and an after-opaque filter gives false; the same filter at antialiasing 0 gives true.
bool Camera::NeedsToRenderIntoRT(const RenderIntoTextureInputs& inputs)
{
    if (inputs.renderingPath == kRenderPathPrePass)
        return true;
    if (inputs.antiAliasing > 1 && inputs.hasMultiSampledCompositing)
        return false;
    return inputs.hasAfterOpaqueFilters;
}

// A needed texture or the camera's own target excludes the screen at once. Otherwise the screen is
// used for multisampled compositing, or when the clear flags leave the existing colour in place,
// since that picture is on the screen and would be missing from a separate texture.
bool Camera::UsesScreenForCompositing(const RenderIntoTextureInputs& inputs, bool needsRT)
{
    if (needsRT || inputs.hasTargetTexture)
        return false;
    if (inputs.antiAliasing > 1 && inputs.hasMultiSampledCompositing)
        return true;
    return inputs.clearFlags != kSkybox && inputs.clearFlags != kSolidColor;
}

// Everything the two static decisions depend on is gathered here, so they read no camera or device
// state themselves and give the same answer for the same inputs.
Camera::RenderIntoTextureInputs Camera::GetRenderIntoTextureInputs() const
{
    RenderIntoTextureInputs inputs;
    inputs.renderingPath = CalculateRenderingPath();
    inputs.antiAliasing = CurrentAntiAliasing();
    inputs.hasMultiSampledCompositing = gGraphicsCaps.hasMultiSampledCompositing;
    inputs.hasAfterOpaqueFilters = GetRenderLoopImageFilters(*m_RenderLoop).HasAfterOpaqueFilters();
    inputs.hasTargetTexture = GetTargetTexture() != nullptr;
    inputs.clearFlags = GetClearFlags();
    return inputs;
}

bool Camera::CalculateNeedsToRenderIntoRT() const
{
    return NeedsToRenderIntoRT(GetRenderIntoTextureInputs());
}

bool Camera::GetUsesScreenForCompositing(bool needsRT) const
{
    return UsesScreenForCompositing(GetRenderIntoTextureInputs(), needsRT);
}

// The device names its framebuffer's format as its high dynamic range one; only a floating-point
// format holds a high range.
bool Camera::IsHDRSupported()
{
    const GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return false;
    const int format = device->GetDefaultHDRRTFormat();
    // The comparison comes first, so the table of supported formats is indexed with the half-float
    // format alone and not with whatever number the device returned.
    return format == kRTFormatARGBHalf && gGraphicsCaps.supportsRenderTextureFormat[format];
}

// --- rendering -----------------------------------------------------------------------------

void Camera::Render(int renderFlags, Shader* replacementShader, const std::string& replacementTag)
{
    // Nothing has been changed yet, so this return has nothing to undo.
    if (!IsValidToRender())
        return;
    // A shader passed by the caller and the camera's own replacement shader are treated
    // differently. The caller's also turns off the image filters, the GUI layer and the pre-render
    // and post-render messages, while the camera's own turns off just the post layers.
    const bool explicitShader = replacementShader != nullptr;
    // Held by reference: the render's callbacks may destroy the shader.
    const PPtr<Shader> heldShader(explicitShader ? replacementShader : GetReplacementShader());
    const std::string& tag = explicitShader ? replacementTag : m_ReplacementTag;

    Vektu::Culler::SetLocked(true);
    const Vector3f position = GetPosition();
    const TimeManager* time = GetTimeManagerPtr();
    // Without a time manager the factor is 1 and the velocity is the plain distance moved since
    // the last render. With an inverse delta time of 50, a move of 0.2 units gives 10 units per
    // second. m_LastPosition must be replaced after the subtraction, not before.
    const float inverseDeltaTime = time != nullptr ? time->GetInvDeltaTime() : 1.0F;
    m_Velocity = (position - m_LastPosition) * inverseDeltaTime;
    m_LastPosition = position;

    GetRenderManager().SetCurrentCamera(this);
    // The depth passes run Setup(0) themselves, so they have to come before the main Setup, which
    // then has the last word on the matrices, the shader values and m_CurrentTargetTexture.
    UpdateDepthTextures();
    Setup(renderFlags | (explicitShader ? 0 : kRenderFlagPrepareImageFilters));
    DoRender(explicitShader, heldShader, tag);

    // A standalone render draws the layers even when the camera is disabled. The post layers also
    // ask that no replacement was requested, which is why the reference's ID is tested and not
    // whether the shader still exists.
    const bool drawsLayers = (renderFlags & kRenderFlagStandalone) != 0 || GetEnabled();
    if (drawsLayers && heldShader.GetInstanceID() == 0)
        DoRenderPostLayers();
    // The filters run after the post layers, so flares and render-object callbacks are part of the
    // picture they process.
    if (drawsLayers && !explicitShader)
        RenderImageFilters(*m_RenderLoop, GetTargetTexture(), false);
    // Setup may have pointed this at a texture of the filters. Once they have run, the camera's
    // own target is the current one again, and the GUI layer is drawn after them so that it is not
    // filtered.
    m_CurrentTargetTexture = GetTargetTexture();
    if (drawsLayers && !explicitShader)
        DoRenderGUILayer();

    Vektu::Culler::SetLocked(false);
    // What was queued for this camera was for this render only.
    ClearIntermediateRendererList(m_IntermediateRenderers, 0);
    CleanupAfterRenderLoop(*m_RenderLoop);
    // The depth textures were published as global shader properties, so they are given back to the
    // pool last, after the scene, the layers and the filters have had their chance to read them.
    CleanupDepthTextures();
}

void Camera::DoRender(bool explicitShader, Shader* shader, const std::string& tag)
{
    if (!IsValidToRender())
        return;
    const PPtr<Shader> heldShader(shader);
    MessageData data;
    if (!explicitShader)
        SendMessageAny(kPreRender, data);
    // A shader the callback destroyed is gone: the render goes on without it.
    shader = heldShader;

    GfxDevice& device = GetGfxDevice();
    // A bound render texture decides by its own flag whether writes are sRGB encoded; for the
    // screen the active colour space decides. The state is on for the clear at most and is
    // switched off before the scene is drawn.
    const RenderTexture* active = RenderTexture::GetActive();
    const bool linear = GetActiveColorSpace() == kLinearColorSpace;
    device.SetSRGBWrite(active != nullptr ? active->GetSRGBReadWrite() : linear);
    // The sky counts as present only without a replacement shader. With one, a camera set to
    // kSkybox has its colour cleared to the background too, instead of keeping the previous
    // picture.
    ClearFramebuffer(GetClearFlags(), GetRenderRectangle(),
                     GammaToActiveColorSpace(m_BackGroundColor),
                     shader == nullptr && GetSkyboxMaterial() != nullptr, 1.0F, 0);
    device.SetSRGBWrite(false);

    // The shader is tested again after the pre-render message: if the callback destroyed it, the
    // ordinary render loop runs in its place.
    if (shader != nullptr)
        RenderSceneShaderReplacement(m_VisibleNodes, shader, tag);
    else
        DoRenderLoop(*m_RenderLoop, static_cast<RenderingPath>(CalculateRenderingPath()),
                     m_VisibleNodes, false);
    ResetNormalization(device);

    if (!explicitShader)
        SendMessageAny(kPostRender, data);
}

// Chooses the target, then sets the viewport, the matrices and the built-in shader values. With
// flags 0, as the depth passes and RestoreRenderState call it, the device's bound target and
// viewport are left alone, but m_CurrentTargetTexture and the render manager's viewport are still
// rewritten.
void Camera::Setup(int renderFlags)
{
    GfxDevice& device = GetGfxDevice();
    // This says only whether the device and the quality level allow a high range; the camera's own
    // wish, m_HDR, is added where the filters are prepared. Antialiasing 4 with vertex lighting
    // gives false even on a device that supports the format.
    m_UsingHDR = IsHDRSupported() &&
                 (CurrentAntiAliasing() == 0 || CalculateRenderingPath() == kRenderPathPrePass);
    ImageFilters& filters = GetRenderLoopImageFilters(*m_RenderLoop);
    const bool needsRT = CalculateNeedsToRenderIntoRT();
    if (renderFlags & kRenderFlagPrepareImageFilters)
        filters.Prepare(needsRT, m_HDR && m_UsingHDR);

    // Null stands for the screen. It stays null when compositing happens there, and also when
    // neither the filters nor the camera supply a texture.
    RenderTexture* target = nullptr;
    if (!GetUsesScreenForCompositing(needsRT))
    {
        target = (renderFlags & kRenderFlagSetRenderTargetFinal) ? filters.GetTargetFinal()
                                                                 : filters.GetTargetBeforeOpaque();
        if (target == nullptr)
            target = GetTargetTexture();
    }
    m_CurrentTargetTexture = target;

    // The render manager keeps the rectangle unflipped. The flip further down is applied to the
    // local copy, because flipping the shared one would hand a device-dependent rectangle to its
    // other readers.
    int* currentViewport = GetRenderManager().GetCurrentViewPortWriteable();
    RectfToViewport(GetScreenViewportRect(), currentViewport);
    if (renderFlags & kRenderFlagSetRenderTarget)
    {
        int viewport[4];
        if (target != nullptr)
        {
            // The face is the one StandaloneRenderToCubemap stored for the current turn of its
            // loop; a target that is not a cube map has none.
            const CubemapFace face = target->GetIsCubemap()
                                         ? static_cast<CubemapFace>(m_TargetBuffersCubemapFace)
                                         : kCubeFaceUnknown;
            RenderTexture::SetActive(target, face, kRTActivateKeepViewport);
            RectfToViewport(GetRenderRectangle(), viewport);
        }
        else
        {
            RenderTexture::SetActive(nullptr, kCubeFaceUnknown, kRTActivateKeepViewport);
            std::memcpy(viewport, currentViewport, sizeof(viewport));
        }
        // This has to follow SetActive, because whether the rectangle is flipped depends on the
        // render texture that is bound now. The viewport is set explicitly since the activation
        // was told to keep the old one.
        FlipScreenRectIfNeeded(device, viewport);
        device.SetViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    }

    device.SetProjectionMatrix(GetProjectionMatrix(), m_Orthographic);
    device.SetViewMatrix(GetWorldToCameraMatrix().GetPtr());
    SetCameraShaderProps();
}

// Setup calls this last, so the sign of the projection is read after the target has been chosen
// and the matrices are in place.
void Camera::SetCameraShaderProps()
{
    GfxDevice& device = GetGfxDevice();
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    const Vector3f position = GetPosition();
    SetVector(values, kShaderVecWorldSpaceCameraPos, position.x, position.y, position.z, 0.0F);

    // A camera without a transform gets identity matrices. The versions without scale are used so
    // that a scaled game object does not stretch distances in camera space.
    Matrix4x4f worldToCamera = Matrix4x4f::identity;
    Matrix4x4f cameraToWorld = Matrix4x4f::identity;
    if (const Transform* transform = GetTransformPtr())
    {
        worldToCamera = transform->GetWorldToLocalMatrixNoScale();
        cameraToWorld = transform->GetLocalToWorldMatrixNoScale();
    }
    values.SetMatrixParam(kShaderMatWorldToCamera, worldToCamera);
    values.SetMatrixParam(kShaderMatCameraToWorld, cameraToWorld);
    // The position is dropped because only directions are to be turned, and y is mirrored before
    // the rotation is applied. For a camera without rotation, (0, 1, 0) becomes (0, -1, 0).
    Matrix4x4f reflection = cameraToWorld;
    reflection.SetPosition(Vector3f::zero);
    Matrix4x4f flipY;
    flipY.SetScale(Vector3f(1.0F, -1.0F, 1.0F));
    reflection *= flipY;
    if (ShadeForm::g_GlobalProperties != nullptr)
        ShadeForm::g_GlobalProperties->SetMatrix(ShadeForm::FastPropertyName("_Reflection"),
                                                 reflection);

    const TimeManager* time = GetTimeManagerPtr();
    const float t = time != nullptr ? static_cast<float>(time->GetTimeSinceLevelLoad()) : 0.0F;
    // The components run from slow to fast so that shaders can pick a speed: 40 seconds after the
    // level load give (2, 40, 80, 120).
    SetVector(values, kShaderVecTime, t / 20.0F, t, t * 2.0F, t * 3.0F);
    SetVector(values, kShaderVecSinTime, std::sin(t / 8.0F), std::sin(t / 4.0F), std::sin(t / 2.0F),
              std::sin(t));
    SetVector(values, kShaderVecCosTime, std::cos(t / 8.0F), std::cos(t / 4.0F), std::cos(t / 2.0F),
              std::cos(t));
    // The remainder keeps each component at least 0 and below pi however long the level has run.
    // At t = 4 the values are about 0.86, 1.72, 2.58 and 0.29.
    SetVector(values, kShaderVecPiTime, std::fmod(t, kPi), std::fmod(2.0F * t, kPi),
              std::fmod(3.0F * t, kPi), std::fmod(4.0F * t, kPi));

    const float zNear = GetProjectionNear();
    const float zFar = GetProjectionFar();
    // The first component is the sign shaders need to undo a projection the device has turned
    // upside down.
    SetVector(values, kShaderVecProjectionParams, device.GetInvertProjectionMatrix() ? -1.0F : 1.0F,
              zNear, zFar, 1.0F / zFar);
    const Rectf pixels = GetScreenViewportRect();
    // The last two hold one plus the size of a pixel, so a shader gets the reciprocal without a
    // division: a width of 800 gives 1.00125.
    SetVector(values, kShaderVecScreenParams, pixels.width, pixels.height,
              1.0F + 1.0F / pixels.width, 1.0F + 1.0F / pixels.height);
    // With x and y the first two components, 1 / (x * depth + y) turns a buffer depth into a
    // fraction of the far distance. Near 1 and far 100 give x = -99 and y = 100, so depth 0 yields
    // 0.01 and depth 1 yields 1. The absolute value lets a clearly negative near plane, such as
    // -5, pass unchanged.
    const float bufferNear = std::fabs(zNear) < kSmallestZBufferNear ? kSmallestZBufferNear : zNear;
    const float farOverNear = zFar / bufferNear;
    SetVector(values, kShaderVecZBufferParams, 1.0F - farOverNear, farOverNear,
              (1.0F - farOverNear) / zFar, farOverNear / zFar);

    // Middle grey as seen on screen is 0.5 in gamma space but a little over 0.2 in linear space.
    // The alpha is not a colour and stays 0.5.
    const float grey = GetActiveColorSpace() == kLinearColorSpace ? GammaToLinearSpace(0.5F) : 0.5F;
    SetVector(values, kShaderVecVektuColorSpaceGrey, grey, grey, grey, 0.5F);
}

// Colour is kept for kDepthOnly, and for kSkybox when a sky is there to paint over it. A kSkybox
// camera without a sky falls through to a full clear, as if it had asked for a solid colour.
void Camera::ClearFramebuffer(int clearMode, const Rectf& rect, const ColorRGBAf& color,
                              bool hasSkybox, float depth, int stencil)
{
    if (clearMode == kDontClear)
        return;
    uint32_t flags = kGfxClearAll;
    if (clearMode == kDepthOnly || (clearMode == kSkybox && hasSkybox))
        flags = kGfxClearDepth | kGfxClearStencil;
    GfxDevice& device = GetGfxDevice();
    // A clear is not bounded by the viewport in GL, so the scissor confines it to the camera's
    // rectangle; without it a split-screen camera would wipe its neighbour. It must be disabled
    // afterwards or later drawing would be cut to the same rectangle.
    int scissor[4];
    RectfToViewport(rect, scissor);
    FlipScreenRectIfNeeded(device, scissor);
    device.SetScissorRect(scissor[0], scissor[1], scissor[2], scissor[3]);
    const uint64_t start = platform::GetAbsoluteTicks();
    device.Clear(flags, color.GetPtr(), depth, stencil);
    device.GetFrameStats().AddClearTicks(platform::GetAbsoluteTicks() - start);
    device.DisableScissor();
}

void Camera::Clear()
{
    ClearFramebuffer(GetClearFlags(), GetRenderRectangle(), m_BackGroundColor,
                     GetSkyboxMaterial() != nullptr, 1.0F, 0);
    // The sky is drawn under the same conditions that made the clear above leave the colour alone,
    // so one of the two covers the old picture unless the flags ask to keep it.
    RenderSkybox();
}

// Without a camera or a sky material nothing happens at all: even the depth stays uncleared when
// clearDepth is set. Otherwise the device is left with the given camera's matrices, and a caller
// that needs its own has to set them again.
void Camera::ClearWithSkybox(bool clearDepth, const Camera* camera)
{
    if (camera == nullptr)
        return;
    Vektu::Material* sky = camera->GetSkyboxMaterial();
    if (sky == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    device.SetProjectionMatrix(camera->GetProjectionMatrix(), camera->GetOrthographic());
    device.SetViewMatrix(camera->GetWorldToCameraMatrix().GetPtr());
    if (clearDepth)
    {
        // The colour is just a required argument; the flags clear depth and stencil alone.
        const float black[4] = {0.0F, 0.0F, 0.0F, 0.0F};
        device.Clear(kGfxClearDepth | kGfxClearStencil, black, 1.0F, 0);
    }
    Skybox::RenderSkybox(sky, *camera);
}

// An enabled Skybox component on the camera wins, but only if it has a material. An empty or
// disabled one falls back to the scene's render settings, and the result may still be null.
Vektu::Material* Camera::GetSkyboxMaterial() const
{
    if (const Behaviour* own = EnabledBehaviour(GetGameObject(), ClassID(Skybox)))
        if (Vektu::Material* material = static_cast<const Skybox*>(own)->GetMaterial())
            return material;
    const RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? settings->GetSkyboxMaterial() : nullptr;
}

void Camera::RenderSkybox()
{
    if (GetClearFlags() != kSkybox)
        return;
    if (Vektu::Material* sky = GetSkyboxMaterial())
        Skybox::RenderSkybox(sky, *this);
}

// Flares need an enabled FlareLayer on the camera's game object, whereas the render-object
// callbacks are invoked with or without one.
void Camera::DoRenderPostLayers()
{
    if (EnabledBehaviour(GetGameObject(), ClassID(FlareLayer)) != nullptr)
        FlareManager::Get().RenderFlares();
    GetRenderManager().InvokeOnRenderObjectCallbacks();
}

void Camera::DoRenderGUILayer()
{
    if (Behaviour* layer = EnabledBehaviour(GetGameObject(), ClassID(GUILayer)))
        static_cast<GUILayer*>(layer)->RenderGUILayer();
}

// --- depth textures ------------------------------------------------------------------------

void Camera::UpdateDepthTextures()
{
    // Keywords are global, so this one is switched off before any of the returns below; otherwise
    // a camera without a depth texture would inherit it from the camera rendered before.
    g_ShaderKeywords.Disable(SoftParticlesKeyword());
    const int mode = m_DepthTextureMode;
    // The depth format is required for either texture, so a mode of 2 makes nothing on a device
    // without it, although the normals texture itself uses the default format.
    if (mode == 0 || !RenderTexture::IsEnabled() || gGraphicsCaps.shaderCaps <= 19 ||
        !gGraphicsCaps.supportsRenderTextureFormat[kRTFormatDepth])
        return;
    const QualitySettings::QualitySetting* quality = CurrentQuality();
    if (quality != nullptr && quality->softParticles && (mode & 1))
        g_ShaderKeywords.Enable(SoftParticlesKeyword());
    if (!IsValidToRender())
        return;
    ScriptMapper& shaders = GetScriptMapper();
    // The mode is a set of bits: 1 asks for the depth texture, 2 for depth with normals, and 3
    // makes both, each in its own pass over the visible nodes.
    if (mode & 1)
        RenderDepthTexture(&m_DepthTexture, kRTFormatDepth,
                           shaders.FindShader("Hidden/Camera-DepthTexture"),
                           ColorRGBAf(1.0F, 1.0F, 1.0F, 1.0F), "_CameraDepthTexture");
    if (mode & 2)
        RenderDepthTexture(&m_DepthNormalsTexture, kRTFormatDefault,
                           shaders.FindShader("Hidden/Camera-DepthNormalTexture"),
                           ColorRGBAf(0.5F, 0.5F, 1.0F, 1.0F), "_CameraDepthNormalsTexture");
    // RenderDepthTexture leaves its texture bound, so it is unbound here before shaders start
    // reading from it.
    if (mode & 3)
        RenderTexture::SetActive(nullptr);
}

void Camera::RenderDepthTexture(RenderTexture** slot, int format, Shader* shader,
                                const ColorRGBAf& clearColor, const char* propertyName)
{
    if (shader == nullptr || !shader->IsSupported())
        return;
    RenderBufferManager& pool = GetRenderBufferManager();
    // The slot holds the camera's pointer to the earlier texture, so that texture goes back to the
    // pool before the pointer is overwritten. If the pool then has none to give, the slot is left
    // null and the pass is skipped.
    pool.ReleaseTempBuffer(*slot);
    *slot = pool.GetTempBuffer(-1, -1, kDepthFormat24, static_cast<RenderTextureFormat>(format),
                               false, false, kRTReadWriteLinear);
    if (*slot == nullptr)
        return;
    RenderTexture::SetActive(*slot);
    GetGfxDevice().Clear(kGfxClearAll, clearColor.GetPtr(), 1.0F, 0);
    Setup(0);
    Vektu::Culler::SetLocked(true);
    RenderSceneShaderReplacement(m_VisibleNodes, shader, "RenderType");
    Vektu::Culler::SetLocked(false);
    ResetNormalization(GetGfxDevice());
    (*slot)->SetGlobalProperty(ShadeForm::FastPropertyName(propertyName));
}

// The pool is fetched as a pointer because it may already be gone. The slots are set to null
// either way, so a later render cannot release the same texture twice.
void Camera::CleanupDepthTextures()
{
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    if (pool != nullptr)
    {
        pool->ReleaseTempBuffer(m_DepthTexture);
        pool->ReleaseTempBuffer(m_DepthNormalsTexture);
    }
    m_DepthTexture = nullptr;
    m_DepthNormalsTexture = nullptr;
}

// --- renders on request --------------------------------------------------------------------

void Camera::StoreRenderState(CameraRenderOldState& state)
{
    // This has to run before the current camera, the target or the matrices are changed, since it
    // reads them straight from the render manager and the device. The camera is stored as a plain
    // pointer.
    GfxDevice& device = GetGfxDevice();
    device.GetViewport(state.viewport);
    state.camera = GetRenderManager().GetCurrentCamera();
    state.activeRenderTexture = RenderTexture::GetActive();
    state.worldMatrix = device.GetWorldMatrix();
    state.viewMatrix = device.GetViewMatrix();
    state.projectionMatrix = device.GetProjectionMatrix();
}

void Camera::RestoreRenderState(const CameraRenderOldState& state)
{
    Camera* camera = state.camera;
    GetRenderManager().SetCurrentCamera(camera);
    // Setup brings back the earlier camera's shader values, which the stored state does not hold.
    // It also overwrites the view and projection, so the stored matrices are set after it, and the
    // viewport after the target. Null means no camera was current, and then just the device state
    // returns.
    if (camera != nullptr)
        camera->Setup(0);
    RenderTexture::SetActive(state.activeRenderTexture, kCubeFaceUnknown, kRTActivateKeepViewport);
    GfxDevice& device = GetGfxDevice();
    device.SetViewport(state.viewport[0], state.viewport[1], state.viewport[2], state.viewport[3]);
    device.SetProjectionMatrix(state.projectionMatrix, false);
    device.SetViewMatrix(state.viewMatrix.GetPtr());
    device.SetWorldMatrix(state.worldMatrix.GetPtr());
}

void Camera::StandaloneRender(uint32_t renderFlags, Shader* replacementShader,
                              const std::string& replacementTag)
{
    Renderer::UpdateAllRenderers();
    // The flag is a refusal: without it the earlier state is restored. A caller that sets it finds
    // this camera still current afterwards.
    const bool restore = (renderFlags & kRenderFlagDontRestoreRenderState) == 0;
    CameraRenderOldState state;
    if (restore)
        StoreRenderState(state);
    GetRenderManager().SetCurrentCamera(this);
    WindowSizeHasChanged();
    const PPtr<Shader> heldShader(replacementShader);
    StandaloneCull();
    // The cull's callbacks may have destroyed the shader it was asked to render with.
    Shader* shader = heldShader;
    // The original pointer is compared with null and never followed, because the shader may be
    // gone. Null means no replacement was asked for and the normal render runs; if one was asked
    // for and destroyed, nothing is drawn rather than the scene with its ordinary shaders.
    if (replacementShader == nullptr || shader != nullptr)
        Render(static_cast<int>(renderFlags) | kRenderFlagStandalone, shader, replacementTag);
    if (restore)
        RestoreRenderState(state);
}

// The camera stays current with its target bound when this returns; nothing is stored for putting
// the earlier state back.
void Camera::StandaloneSetup()
{
    GetRenderManager().SetCurrentCamera(this);
    Setup(kRenderFlagStandalone | kRenderFlagSetRenderTarget);
}

// The caller has bound the face's target, and Render is given no flag to set one, so Setup leaves
// that binding and its viewport alone. The view matrix must be set before the cull, or the wrong
// objects would be collected for the face. Call it inside a CubemapRenderScope, whose destructor
// undoes the matrix and the back face mode.
void Camera::RenderCubemapFace(int face)
{
    GetGfxDevice().SetUserBackfaceMode(true);
    SetWorldToCameraMatrix(CubemapFaceView(face, GetPosition()));
    StandaloneCull();
    Render(kRenderFlagStandalone, nullptr, std::string());
}

namespace
{
// Puts back what a cube map render changed on the camera and the device.
class CubemapRenderScope
{
public:
    // The order matters: the state is stored before this camera becomes current, and the settings
    // are copied before the field of view and aspect are replaced. Six square views of 90 degrees
    // meet at their edges and together cover every direction.
    CubemapRenderScope(Camera& camera, RenderTexture* target)
        : m_Camera(camera)
        , m_PreviousTarget(camera.GetTargetTexture())
    {
        Camera::StoreRenderState(m_State);
        GetRenderManager().SetCurrentCamera(&camera);
        camera.SetTargetTexture(target);
        camera.GetTemporarySettings(m_Settings);
        camera.SetFov(90.0F);
        camera.SetAspect(1.0F);
    }

    // The camera gets its own matrix, settings and target back before RestoreRenderState, because
    // the camera that function sets up may be this same one and would otherwise be set up with the
    // last face's view.
    ~CubemapRenderScope()
    {
        m_Camera.ResetWorldToCameraMatrix();
        m_Camera.SetTemporarySettings(m_Settings);
        m_Camera.SetTargetTexture(m_PreviousTarget);
        Camera::RestoreRenderState(m_State);
        GetGfxDevice().SetUserBackfaceMode(false);
    }

    // A copy would restore the same state a second time, so copying is ruled out.
    CubemapRenderScope(const CubemapRenderScope&) = delete;
    CubemapRenderScope& operator=(const CubemapRenderScope&) = delete;

private:
    Camera& m_Camera;
    // By reference: the faces' callbacks may destroy it.
    PPtr<RenderTexture> m_PreviousTarget;
    CameraRenderOldState m_State;
    CameraTemporarySettings m_Settings;
};
} // namespace

// Draws straight into the faces of a cube map render texture. True means the loop ran to its end;
// a mask without any of the six face bits also gives true, with nothing drawn.
bool Camera::StandaloneRenderToCubemap(RenderTexture* target, int faceMask)
{
    if (target == nullptr || !target->GetIsCubemap())
    {
        ErrorString("Render texture must be a cubemap");
        return false;
    }
    if (!gGraphicsCaps.hasRenderToCubemap)
        return false;
    const PPtr<RenderTexture> heldTarget(target);
    CubemapRenderScope scope(*this, target);
    for (int face = 0; face < kCubemapFaceCount; ++face)
    {
        // Bit n of the mask stands for face n, so a mask of 5 draws faces 0 and 2, which are +x
        // and +y, and 63 draws all six.
        if ((faceMask & (1 << face)) == 0)
            continue;
        // Each face's callbacks may destroy the target.
        target = heldTarget;
        // Returning from inside the loop is fine, since the scope's destructor still puts the
        // camera and the device back.
        if (target == nullptr)
            return false;
        // The face is stored as well as bound, so that a Setup that sets the render target during
        // this face picks the same one.
        m_TargetBuffersCubemapFace = face;
        RenderTexture::SetActive(target, static_cast<CubemapFace>(face));
        RenderCubemapFace(face);
    }
    return true;
}

// Draws each face into one flat temporary texture and copies its pixels into the cube map, so it
// does not need a device that can render to cube map faces directly.
bool Camera::StandaloneRenderToCubemap(Cubemap* cubemap, int faceMask)
{
    if (cubemap == nullptr)
    {
        ErrorString("Cubemap is null");
        return false;
    }
    const int format = cubemap->GetTextureFormat();
    if (format != kTextureFormatARGB32 && format != kTextureFormatRGB24)
    {
        ErrorString("Unsupported cubemap format - needs to be ARGB32 or RGB24");
        return false;
    }
    if (!RenderTexture::IsEnabled())
        return false;
    Renderer::UpdateAllRenderers();
    const int size = cubemap->GetDataWidth();
    RenderBufferManager& pool = GetRenderBufferManager();
    RenderTexture* temporary = pool.GetTempBuffer(size, size, kDepthFormat24, kRTFormatARGB32,
                                                  false, false, kRTReadWriteDefault);
    // The pool makes its textures' surfaces on first use, and a texture wider than the device's
    // limit is made smaller or not at all: the faces must be drawn at the cube map's own size.
    if (temporary != nullptr &&
        ((!temporary->IsCreated() && !temporary->Create()) || temporary->GetDataWidth() != size))
    {
        pool.ReleaseTempBuffer(temporary);
        temporary = nullptr;
    }
    if (temporary == nullptr)
    {
        ErrorString("Error while rendering to cubemap - failed to get temporary render texture");
        return false;
    }
    // Each face's callbacks may destroy the cube map or the temporary texture.
    const PPtr<Cubemap> heldCubemap(cubemap);
    const PPtr<RenderTexture> heldTemporary(temporary);
    {
        // The inner block ends the scope before the temporary goes back to the pool, so the camera
        // is no longer aimed at a texture that the pool may hand to someone else.
        CubemapRenderScope scope(*this, temporary);
        RenderTexture::SetActive(temporary);
        // Read after the temporary is bound, since the orientation can differ between a texture
        // and the screen. It tells ReadPixels whether the rows arrive upside down.
        const bool flipped = GetGfxDevice().GetInvertProjectionMatrix();
        for (int face = 0; face < kCubemapFaceCount; ++face)
        {
            if ((faceMask & (1 << face)) == 0)
                continue;
            RenderCubemapFace(face);
            // Both objects are looked up again after the callbacks: the cube map is written to and
            // the temporary is what the pixels are read from, so the loop ends if either is gone.
            cubemap = heldCubemap;
            if (cubemap == nullptr || static_cast<RenderTexture*>(heldTemporary) == nullptr)
                break;
            cubemap->ReadPixels(face, 0, 0, size, size, 0, 0, flipped, false);
        }
    }
    temporary = heldTemporary;
    if (temporary != nullptr)
        pool.ReleaseTempBuffer(temporary);
    cubemap = heldCubemap;
    if (cubemap == nullptr)
        return false;
    cubemap->SetStoredColorSpace(1);
    // Done once after the loop, so the copied faces are uploaded together instead of once per
    // face.
    cubemap->UpdateImageData();
    return true;
}
