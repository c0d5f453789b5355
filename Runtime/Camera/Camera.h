#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Culler.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Math/BitField.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"

#include <cstdint>
#include <string>
#include <vector>

class Camera;
class Cubemap;
class IntermediateRenderer;
class RenderLoop;
class RenderTexture;
class Shader;
class Transform;
struct CullingParameters;
struct Plane;
namespace Vektu
{
class Material;
}

// A script's image effect on a camera: the behaviour, the function the camera calls with the
// source and destination render textures, and when in the frame it runs.
struct ImageFilter
{
    typedef void FilterFunction(Object* behaviour, Object* source, Object* destination);

    Object* behaviour;
    FilterFunction* function;
    bool transformsToLDR;
    bool afterOpaque;
};

// The device state a standalone render saves and puts back: viewport, current camera, active
// render texture and the device's world, view and projection matrices.
struct CameraRenderOldState
{
    int viewport[4];
    PPtr<Camera> camera;
    PPtr<RenderTexture> activeRenderTexture;
    Matrix4x4f worldMatrix;
    Matrix4x4f viewMatrix;
    Matrix4x4f projectionMatrix;
};

// What a cube map render changes on a camera and puts back afterwards.
struct CameraTemporarySettings
{
    int renderingPath;
    float fieldOfView;
    float aspect;
    bool implicitAspect;
};

// The camera component (class 20): the view settings stored with the level (clear mode and
// colour, viewport, clip planes, field of view or orthographic size, depth, culling mask,
// rendering path, target texture, HDR), the view, projection and world-to-clip matrices derived
// from them and from its transform, conversions of points between world, viewport and screen
// space, and its place in the render manager's lists while it is enabled. The view looks along
// the transform's positive z axis. A matrix set explicitly stays in force until it is reset;
// derived matrices are rebuilt when read after a change. Any setting is accepted; a camera whose
// settings cannot give an image is not valid to render and is skipped. Main thread only.
class Camera : public Behaviour
{
    REGISTER_DERIVED_CLASS(Camera, Behaviour)
    DECLARE_OBJECT_SERIALIZE()

public:
    enum ClearMode
    {
        kSkybox = 1,
        kSolidColor = 2,
        kDepthOnly = 3,
        kDontClear = 4,
    };
    enum
    {
        kNumLayers = 32
    };
    // Flags of Render and Setup.
    enum RenderFlag
    {
        // Asked for explicitly (a script, a cube map): the layers after the scene run even for a
        // disabled camera.
        kRenderFlagStandalone = 1,
        // Setup activates the render target and sets the viewport.
        kRenderFlagSetRenderTarget = 2,
        // Setup prepares the image filters.
        kRenderFlagPrepareImageFilters = 4,
        // A standalone render leaves the device state it made.
        kRenderFlagDontRestoreRenderState = 8,
        // Setup renders into the image filters' final target.
        kRenderFlagSetRenderTargetFinal = 16,
    };
    // What the image filter decisions read of a camera and its device.
    struct RenderIntoTextureInputs
    {
        int renderingPath;
        int antiAliasing;
        bool hasMultiSampledCompositing;
        bool hasAfterOpaqueFilters;
        bool hasTargetTexture;
        int clearFlags;
    };

    Camera(MemLabelId label, ObjectCreationMode mode);
    ~Camera() override;

    static void InitializeClass();
    static void CleanupClass() {}

    void Reset() override;
    // The rendering path within -1..2; a perspective near plane of at least 0.01; a far plane at
    // least 0.01 beyond the near one.
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    // --- settings --------------------------------------------------------------------------
    int GetClearFlags() const { return static_cast<int>(m_ClearFlags); }
    void SetClearFlags(int flags) { m_ClearFlags = static_cast<uint32_t>(flags); }
    const ColorRGBAf& GetBackgroundColor() const { return m_BackGroundColor; }
    void SetBackgroundColor(const ColorRGBAf& color) { m_BackGroundColor = color; }
    uint32_t GetCullingMask() const { return m_CullingMask.m_Bits; }
    void SetCullingMask(uint32_t mask) { m_CullingMask.m_Bits = mask; }
    float GetDepth() const { return m_Depth; }
    // Re-sorts an enabled camera in the render manager's lists.
    void SetDepth(float depth);
    float GetFov() const { return m_FieldOfView; }
    void SetFov(float degrees);
    float GetNear() const { return m_NearClip; }
    void SetNear(float distance);
    float GetFar() const { return m_FarClip; }
    void SetFar(float distance);
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float size);
    bool GetOrthographic() const { return m_Orthographic; }
    void SetOrthographic(bool orthographic);
    float GetAspect() const { return m_Aspect; }
    // An explicit aspect, kept through window size changes until ResetAspect.
    void SetAspect(float aspect);
    // The aspect of the pixel rect.
    void ResetAspect();
    // -1 the player's, 0 vertex lit, 1 forward, 2 pre-pass lighting.
    int GetRenderingPath() const { return m_RenderingPath; }
    // Stored as given; an unknown path draws vertex lit.
    void SetRenderingPath(int path) { m_RenderingPath = path; }
    // Per layer; 0 is the far plane.
    const float* GetLayerCullDistances() const { return m_LayerCullDistances; }
    void SetLayerCullDistances(const float distances[kNumLayers]);
    bool GetLayerCullSpherical() const { return m_LayerCullSpherical; }
    void SetLayerCullSpherical(bool spherical) { m_LayerCullSpherical = spherical; }
    bool GetUseOcclusionCulling() const { return m_OcclusionCulling; }
    void SetUseOcclusionCulling(bool use) { m_OcclusionCulling = use; }
    bool GetHDR() const { return m_HDR; }
    void SetHDR(bool hdr) { m_HDR = hdr; }
    // Whether this frame's setup chose high dynamic range buffers.
    bool GetUsingHDR() const { return m_UsingHDR; }
    // Units per second, measured between the last two renders.
    const Vector3f& GetVelocity() const { return m_Velocity; }
    int GetDepthTextureMode() const { return m_DepthTextureMode; }
    void SetDepthTextureMode(int mode) { m_DepthTextureMode = mode; }

    // The texture the camera renders into, or null for the screen. A change moves an enabled
    // camera between the render manager's lists at once.
    RenderTexture* GetTargetTexture() const;
    void SetTargetTexture(RenderTexture* texture);
    // The texture rendered into this frame (an image filter's while they run); null is the screen.
    RenderTexture* GetCurrentTargetTexture() const { return m_CurrentTargetTexture; }
    void SetCurrentTargetTexture(RenderTexture* texture) { m_CurrentTargetTexture = texture; }
    int GetTargetCubemapFace() const { return m_TargetBuffersCubemapFace; }
    void SetTargetCubemapFace(int face) { m_TargetBuffersCubemapFace = face; }
    void SetReplacementShader(Shader* shader, const std::string& tag);
    Shader* GetReplacementShader() const;
    const std::string& GetReplacementShaderTag() const { return m_ReplacementTag; }

    void GetTemporarySettings(CameraTemporarySettings& settings) const;
    void SetTemporarySettings(const CameraTemporarySettings& settings);

    // --- matrices --------------------------------------------------------------------------
    const Matrix4x4f& GetWorldToCameraMatrix() const;
    void SetWorldToCameraMatrix(const Matrix4x4f& matrix);
    // Derives the view from the transform again.
    void ResetWorldToCameraMatrix();
    const Matrix4x4f& GetProjectionMatrix() const;
    // The camera uses this matrix instead of computing one.
    void SetProjectionMatrix(const Matrix4x4f& matrix);
    // Computes the projection from the camera's own settings again.
    void ResetProjectionMatrix();
    // The projection the settings give, with other clip planes.
    void GetImplicitProjectionMatrix(float zNear, float zFar, Matrix4x4f& out) const;
    void GetImplicitProjectionMatrix(float zNear, Matrix4x4f& out) const;
    // Projection times view.
    const Matrix4x4f& GetWorldToClipMatrix() const;
    Matrix4x4f GetCameraToWorldMatrix() const;
    void GetClipToWorldMatrix(Matrix4x4f& out) const;
    // The clip planes the projection has: the settings' ones unless an explicit matrix without
    // skew says otherwise.
    float GetProjectionNear() const;
    float GetProjectionFar() const;
    Vector3f GetPosition() const;

    // --- viewports -------------------------------------------------------------------------
    // Fractions of the parent view: the target texture, or the render manager's window.
    const Rectf& GetNormalizedViewportRect() const { return m_NormalizedViewPortRect; }
    void SetNormalizedViewportRect(const Rectf& rect);
    // The pixel rect, given in pixels of the parent view; none while the parent has no size.
    void SetScreenViewportRect(const Rectf& pixels);
    // The viewport in pixels, clipped to the parent view.
    Rectf GetScreenViewportRect() const;
    Rectf GetPhysicalViewportRect() const { return GetScreenViewportRect(); }
    // The whole of an intermediate texture the camera renders into, else the pixel rect.
    Rectf GetRenderRectangle() const;
    // The aspect follows the window unless it was set explicitly.
    void WindowSizeHasChanged();

    // --- point conversions -----------------------------------------------------------------
    // Screen points are pixels; viewport points fractions of the pixel rect; z is the distance
    // in front of the camera throughout.
    Vector3f ViewportToScreenPoint(const Vector3f& viewport) const;
    Vector3f ScreenToViewportPoint(const Vector3f& screen) const;
    // *ok (when given) tells whether the point has a projection.
    Vector3f WorldToScreenPoint(const Vector3f& world, bool* ok = nullptr) const;
    Vector3f WorldToViewportPoint(const Vector3f& world) const;
    Vector3f ScreenToWorldPoint(const Vector3f& screen) const;
    Vector3f ViewportToWorldPoint(const Vector3f& viewport) const;
    // From the near plane through the point; from the camera along +z when it cannot be had.
    Ray ScreenPointToRay(const Vector2f& screen) const;
    Ray ViewportPointToRay(const Vector2f& viewport) const;
    // The width of the far plane in world units.
    float CalculateFarPlaneWorldSpaceLength() const;

    // --- culling and rendering -------------------------------------------------------------
    // Per layer: its distance (the far plane for 0) plus base.
    void CalculateFarCullDistances(float out[kNumLayers], float base) const;
    // A viewport of some size that overlaps the parent, clip planes in order and a usable field
    // of view or orthographic size.
    bool IsValidToRender() const;
    // Sends the pre-cull message to the camera's scripts, then culls the scene into the visible
    // list; an empty list for a camera not valid to render.
    void Cull();
    // The same for a render asked for explicitly: the camera culls even when it is disabled.
    void StandaloneCull();
    // Culls with the parameters of cullingCamera into this camera's list; a disabled or inactive
    // camera culls only when forced.
    void Cull(const Camera& cullingCamera, bool force, bool useOcclusion);
    // The view frustum, layer distances and LOD inputs of this camera.
    void CalculateCullingParameters(CullingParameters& parameters, bool useOcclusion) const;
    // Left, right, bottom, top, near, far; base receives the far plane's distance before the far
    // clip distance is added, so that a layer's far plane lies at base plus its distance.
    void CalculateFrustumPlanes(Plane out[6], const Matrix4x4f& worldToClip, float farDistance,
                                float& base, bool forceImplicit) const;
    // Made on first use.
    Vektu::Culler& GetCuller();
    std::vector<VisibleNode>& GetVisibleNodes() { return m_VisibleNodes; }
    // The transient draws queued for this camera's next render; the camera owns them.
    std::vector<IntermediateRenderer*>& GetIntermediateRenderers()
    {
        return m_IntermediateRenderers;
    }
    // Renders with these render flags; with a replacement shader, the objects that have its tag.
    // Sends the pre-render and post-render messages (not for an explicit replacement shader),
    // clears, draws the visible list and the layers after the scene, and returns every temporary
    // texture the render took.
    void Render(int renderFlags, Shader* replacementShader, const std::string& replacementTag);
    // Makes the camera's target, viewport, matrices and built-in shader values current.
    void Setup(int renderFlags);
    // A render asked for by a script or another subsystem: renderers updated, culled even when
    // disabled, rendered with the standalone flag; the device state and current camera are put
    // back afterwards unless kRenderFlagDontRestoreRenderState is given.
    void StandaloneRender(uint32_t renderFlags, Shader* replacementShader,
                          const std::string& replacementTag);
    // The camera made current with its target, viewport and matrices, for immediate drawing.
    void StandaloneSetup();
    // Renders the faces of the mask (bit i for face i: +x, -x, +y, -y, +z, -z) with a 90 degree
    // square view from the camera's position into a cube map render texture, or through a
    // temporary texture read back into a cube map texture (ARGB32 or RGB24). The camera's view
    // settings and target are as before afterwards. False, with the reason logged, when it cannot.
    bool StandaloneRenderToCubemap(RenderTexture* target, int faceMask);
    bool StandaloneRenderToCubemap(Cubemap* cubemap, int faceMask);

    // The script API's clear: the clear flags over the render rectangle, then the sky.
    void Clear();
    // Clears the rectangle by clear mode (colour, depth and stencil; depth and stencil only for
    // depth-only and for the sky when there is one; nothing for don't-clear) with a scissor.
    static void ClearFramebuffer(int clearMode, const Rectf& rect, const ColorRGBAf& color,
                                 bool hasSkybox, float depth, int stencil);
    // For immediate-mode drawing: the camera's matrices, depth cleared when asked, and its sky.
    static void ClearWithSkybox(bool clearDepth, const Camera* camera);
    // The enabled sky component's material, else the render settings' sky; null for none.
    Vektu::Material* GetSkyboxMaterial() const;
    // The sky, when the camera clears with it and has one.
    void RenderSkybox();
    // The camera's built-in shader values: position, matrices, time, projection, screen and
    // depth buffer parameters, the colour space's grey.
    void SetCameraShaderProps();

    // The path the render loop draws with: the player's for -1, and vertex lit for every path,
    // since this device has no other (also for a stored path it does not know).
    int CalculateRenderingPath() const;
    // Whether the scene must be rendered into a texture for the image filters.
    bool CalculateNeedsToRenderIntoRT() const;
    // Whether the filters compose over a copy of the screen.
    bool GetUsesScreenForCompositing(bool needsRT) const;
    static bool NeedsToRenderIntoRT(const RenderIntoTextureInputs& inputs);
    static bool UsesScreenForCompositing(const RenderIntoTextureInputs& inputs, bool needsRT);
    // Whether the device has high dynamic range render textures.
    static bool IsHDRSupported();

    RenderLoop& GetRenderLoop() { return *m_RenderLoop; }
    // The depth textures of this render, or null.
    RenderTexture* GetDepthTexture() const { return m_DepthTexture; }
    RenderTexture* GetDepthNormalsTexture() const { return m_DepthNormalsTexture; }

    // Saves and puts back what a standalone render changes of the device.
    static void StoreRenderState(CameraRenderOldState& state);
    static void RestoreRenderState(const CameraRenderOldState& state);

    // Copies another camera's transform, layer and view settings (not its rendering path, layer
    // distances, occlusion culling, HDR or implicit-projection flag).
    void CopyFrom(const Camera& other);

    // The image filters the camera runs after rendering; a filter is removed by its behaviour
    // and function.
    void AddImageFilter(const ImageFilter& filter);
    void RemoveImageFilter(const ImageFilter& filter);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    void MarkProjectionDirty();
    void MarkViewDirty();
    void MarkAllDirty();
    // Stored clear flags outside 1..4 are of an older form.
    void ConvertOldClearFlags();
    void DisplayHDRWarnings() const;
    RenderIntoTextureInputs GetRenderIntoTextureInputs() const;
    // Sends the pre-render message, clears, draws and sends the post-render message.
    void DoRender(bool explicitShader, Shader* shader, const std::string& tag);
    void DoRenderPostLayers();
    void DoRenderGUILayer();
    void UpdateDepthTextures();
    void RenderDepthTexture(RenderTexture** slot, int format, Shader* shader,
                            const ColorRGBAf& clearColor, const char* propertyName);
    void CleanupDepthTextures();
    void RenderCubemapFace(int face);
    Vector2f GetParentViewSize() const;
    void GetPixelViewport(int out[4]) const;
    Transform* GetTransformPtr() const;
    static void OnTransformChanged(void* receiver, int messageID, MessageData& data);

    uint32_t m_ClearFlags;
    ColorRGBAf m_BackGroundColor;
    Rectf m_NormalizedViewPortRect;
    BitField m_CullingMask;
    float m_Depth;
    Vector3f m_Velocity;
    Vector3f m_LastPosition;
    float m_OrthographicSize;
    float m_FieldOfView;
    float m_NearClip;
    float m_FarClip;
    int m_RenderingPath;
    float m_LayerCullDistances[kNumLayers];
    bool m_LayerCullSpherical;
    float m_Aspect;

    mutable Matrix4x4f m_WorldToCameraMatrix;
    mutable Matrix4x4f m_ProjectionMatrix;
    mutable Matrix4x4f m_WorldToClipMatrix;
    mutable bool m_DirtyWorldToCameraMatrix;
    mutable bool m_DirtyProjectionMatrix;
    mutable bool m_DirtyWorldToClipMatrix;
    bool m_ImplicitWorldToCameraMatrix;
    bool m_ImplicitProjectionMatrix;
    bool m_ImplicitAspect;
    bool m_Orthographic;
    bool m_OcclusionCulling;

    PPtr<RenderTexture> m_TargetTexture;
    bool m_HDR;
    bool m_UsingHDR;
    RenderTexture* m_CurrentTargetTexture;
    int m_TargetBuffersCubemapFace;
    PPtr<Shader> m_ReplacementShader;
    std::string m_ReplacementTag;
    int m_DepthTextureMode;

    std::vector<VisibleNode> m_VisibleNodes;
    std::vector<IntermediateRenderer*> m_IntermediateRenderers;
    Vektu::Culler* m_Culler;
    RenderLoop* m_RenderLoop;
    RenderTexture* m_DepthTexture;
    RenderTexture* m_DepthNormalsTexture;
};

template <class TransferFunction>
void Camera::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_ClearFlags, "m_ClearFlags");
    transfer.Transfer(m_BackGroundColor, "m_BackGroundColor");
    transfer.Transfer(m_NormalizedViewPortRect, "m_NormalizedViewPortRect");
    transfer.Transfer(m_NearClip, "near clip plane");
    transfer.Transfer(m_FarClip, "far clip plane");
    transfer.Transfer(m_FieldOfView, "field of view");
    transfer.Transfer(m_Orthographic, "orthographic");
    transfer.Align();
    transfer.Transfer(m_OrthographicSize, "orthographic size");
    transfer.Transfer(m_Depth, "m_Depth");
    transfer.Transfer(m_CullingMask, "m_CullingMask");
    transfer.Transfer(m_RenderingPath, "m_RenderingPath");
    transfer.Transfer(m_TargetTexture, "m_TargetTexture");
    transfer.Transfer(m_HDR, "m_HDR");
}
