/*
 * Keeps a camera's settings, derives the view, projection and clip matrices from them, converts
 * points between world, screen and viewport, and collects the nodes the camera sees. Changes to
 * the lens or the transform only mark matrices dirty; the getters recompute them when asked, the
 * clip matrix from the other two. A matrix set explicitly is used as given until its reset call.
 * Culling runs from the validity test through the culling parameters to the culler, which is
 * created on first use. While the camera is registered, the render manager's lists hold it, and a
 * new depth or target registers it again.
 */
#include "Runtime/Camera/Camera.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"
#include "Runtime/Shaders/Shader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

IMPLEMENT_CLASS_HAS_INIT(Camera)
IMPLEMENT_OBJECT_SERIALIZE(Camera)

namespace
{
const ColorRGBAf kDefaultBackgroundColor(49.0F / 255.0F, 77.0F / 255.0F, 121.0F / 255.0F,
                                         5.0F / 255.0F);
// Applied to perspective cameras only: their projection breaks down as the near distance reaches
// 0, whereas an orthographic one can start at 0 or behind the camera.
const float kMinimumPerspectiveNear = 0.01F;
const float kMinimumClipRange = 0.01F;
const float kMinimumViewportSize = 0.00001F;
const float kMinimumFieldOfView = 0.000001F;
// The visible list keeps its capacity from frame to frame.
const size_t kVisibleNodesReserved = 200;

// Old clear flags and what they mean now.
const uint32_t kOldDepthOnly = 256;
const uint32_t kOldSolidColor = 16384;
// The two flags above combined: 16384 + 256 = 16640. It converts to the same result as the colour
// flag alone.
const uint32_t kOldSolidColorAndDepth = 16640;
const uint32_t kOldDontClear = 0;

bool HasEnabledSkybox(const Vektu::GameObject* gameObject)
{
    if (gameObject == nullptr)
        return false;
    // The cast below relies on Skybox being a Behaviour, which is where the enabled flag lives.
    const Vektu::Component* skybox = gameObject->QueryComponentImplementation(ClassID(Skybox));
    return skybox != nullptr && static_cast<const Behaviour*>(skybox)->GetEnabled();
}

bool RenderSettingsHaveSkybox()
{
    const RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr && settings->GetSkyboxMaterial() != nullptr;
}
} // namespace

// The dirty flags start set and the matrices implicit, so the identity matrices given here are
// replaced on first use. The render loop is created with the camera and deleted in the destructor,
// so the image filter methods can use it without a test.
Camera::Camera(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
    , m_ClearFlags(kSkybox)
    , m_BackGroundColor(kDefaultBackgroundColor)
    , m_NormalizedViewPortRect(0.0F, 0.0F, 1.0F, 1.0F)
    , m_CullingMask(~0U)
    , m_Depth(0.0F)
    , m_OrthographicSize(100.0F)
    , m_FieldOfView(60.0F)
    , m_NearClip(0.3F)
    , m_FarClip(1000.0F)
    , m_RenderingPath(-1)
    , m_LayerCullDistances{}
    , m_LayerCullSpherical(false)
    , m_Aspect(1.0F)
    , m_WorldToCameraMatrix(Matrix4x4f::identity)
    , m_ProjectionMatrix(Matrix4x4f::identity)
    , m_WorldToClipMatrix(Matrix4x4f::identity)
    , m_DirtyWorldToCameraMatrix(true)
    , m_DirtyProjectionMatrix(true)
    , m_DirtyWorldToClipMatrix(true)
    , m_ImplicitWorldToCameraMatrix(true)
    , m_ImplicitProjectionMatrix(true)
    , m_ImplicitAspect(true)
    , m_Orthographic(false)
    , m_OcclusionCulling(true)
    , m_HDR(false)
    , m_UsingHDR(false)
    , m_CurrentTargetTexture(nullptr)
    , m_TargetBuffersCubemapFace(-1)
    , m_DepthTextureMode(0)
    , m_Culler(nullptr)
    , m_RenderLoop(CreateRenderLoop(*this))
    , m_DepthTexture(nullptr)
    , m_DepthNormalsTexture(nullptr)
{
    m_VisibleNodes.reserve(kVisibleNodesReserved);
}

Camera::~Camera()
{
    // A camera destroyed without being deactivated first (unloading) leaves the lists here.
    if (RenderManager* renderManager = GetRenderManagerPtr())
        renderManager->RemoveCamera(this);
    ClearIntermediateRendererList(m_IntermediateRenderers, 0);
    // Null when the camera never culled or was never removed from the manager, since GetCuller
    // creates it on demand. The memory label must match the one used there.
    VEKTU_DELETE(m_Culler, kMemRenderer);
    CleanupDepthTextures();
    DeleteRenderLoop(m_RenderLoop);
}

void Camera::InitializeClass()
{
    RegisterAllowNameConversion("Camera", "is ortho graphic", "orthographic");
    // The transform reports its changes as a message to the game object's components; without this
    // handler the cached view matrix would stay at the old position.
    Vektu::GameObject::RegisterMessageHandler(ClassID(Camera), kTransformChanged,
                                              &Camera::OnTransformChanged, ClassID(int));
}

void Camera::OnTransformChanged(void* receiver, int, MessageData&)
{
    // Only the view and clip matrices depend on the transform, so the projection stays valid. An
    // explicit view matrix is not replaced: its getter ignores the flag, and the clip matrix is
    // merely multiplied again.
    static_cast<Camera*>(static_cast<Object*>(receiver))->MarkViewDirty();
}

void Camera::Reset()
{
    Super::Reset();
    m_ClearFlags = kSkybox;
    m_BackGroundColor = kDefaultBackgroundColor;
    m_NormalizedViewPortRect = Rectf(0.0F, 0.0F, 1.0F, 1.0F);
    m_Depth = 0.0F;
    m_OrthographicSize = 100.0F;
    m_FieldOfView = 60.0F;
    m_NearClip = 0.3F;
    m_FarClip = 1000.0F;
    m_RenderingPath = -1;
    std::fill(std::begin(m_LayerCullDistances), std::end(m_LayerCullDistances), 0.0F);
    m_LayerCullSpherical = false;
    m_Orthographic = false;
    m_OcclusionCulling = true;
    m_TargetTexture = PPtr<RenderTexture>();
    m_HDR = false;
    MarkAllDirty();
}

void Camera::CheckConsistency()
{
    Super::CheckConsistency();
    // Any negative path becomes -1 and anything above 2 becomes 2: -7 gives -1 and 5 gives 2.
    m_RenderingPath = m_RenderingPath < 0 ? -1 : std::min(m_RenderingPath, 2);
    if (!m_Orthographic)
        m_NearClip = std::max(m_NearClip, kMinimumPerspectiveNear);
    // Done after the near distance is corrected, as it builds on it. A perspective camera with
    // near 0 and far 0 ends with near 0.01 and far 0.02, so the range is never empty.
    m_FarClip = std::max(m_FarClip, m_NearClip + kMinimumClipRange);
}

void Camera::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Settings changed in place (not loaded) may put the camera elsewhere in the lists.
    if ((mode & kDidLoadFromDisk) == 0 && IsAddedToManager())
    {
        // Goes to the render manager directly, not through RemoveFromManager and AddToManager, so
        // the culler is not flushed and the velocity is kept when a setting is edited.
        GetRenderManager().RemoveCamera(this);
        GetRenderManager().AddCamera(this);
    }
    MarkAllDirty();
    WindowSizeHasChanged();
    ConvertOldClearFlags();
    if (m_HDR)
        DisplayHDRWarnings();
}

void Camera::ConvertOldClearFlags()
{
    // Values already in the current range are left alone, which makes it harmless to run this on
    // each awake.
    if (m_ClearFlags >= kSkybox && m_ClearFlags <= kDontClear)
        return;
    // Tested before the old numbers, so it outranks them: a perspective camera with an enabled
    // skybox component and a skybox in the render settings gets kSkybox even if it stored 256. An
    // unknown number also ends as kSkybox.
    if (HasEnabledSkybox(GetGameObject()) && RenderSettingsHaveSkybox() && !m_Orthographic)
        m_ClearFlags = kSkybox;
    else if (m_ClearFlags == kOldDepthOnly)
        m_ClearFlags = kDepthOnly;
    else if (m_ClearFlags == kOldSolidColor || m_ClearFlags == kOldSolidColorAndDepth)
        m_ClearFlags = kSolidColor;
    else if (m_ClearFlags == kOldDontClear)
        m_ClearFlags = kDontClear;
    else
        m_ClearFlags = kSkybox;
}

void Camera::DisplayHDRWarnings() const
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    // GetCurrent is asked only when there is at least one quality level; without settings
    // antialiasing counts as 0 and the first warning is not given.
    const int antiAliasing = quality != nullptr && !quality->GetQualitySettings().empty()
                                 ? quality->GetCurrent().antiAliasing
                                 : 0;
    if (antiAliasing > 0 && CalculateRenderingPath() == kRenderPathForward)
        WarningStringObjectID("HDR and MultisampleAntiAliasing (in Forward Rendering Path) is not "
                              "supported. This camera will render without HDR buffers. Disable "
                              "Antialiasing in the Quality settings if you want to use HDR.",
                              GetInstanceID());
    if (!IsHDRSupported())
        WarningStringObjectID("HDR RenderTexture format is not supported on this platform. This "
                              "camera will render without HDR buffers.",
                              GetInstanceID());
}

void Camera::AddToManager()
{
    GetRenderManager().AddCamera(this);
    WindowSizeHasChanged();
    // Motion starts afresh from the present position, so the distance covered while the camera was
    // out of the lists does not count as velocity.
    m_LastPosition = GetPosition();
    m_Velocity = Vector3f(0.0F, 0.0F, 0.0F);
}

void Camera::RemoveFromManager()
{
    // GetCuller creates a culler if there was none, so one exists after this call even for a
    // camera that never culled.
    GetCuller().Flush();
    GetRenderManager().RemoveCamera(this);
}

// --- settings ------------------------------------------------------------------------------

void Camera::MarkProjectionDirty()
{
    m_DirtyProjectionMatrix = true;
    // The clip matrix is a product of the projection, so it has to be marked with it;
    // GetWorldToClipMatrix tests only its own flag and would otherwise return the old product.
    m_DirtyWorldToClipMatrix = true;
}

void Camera::MarkViewDirty()
{
    m_DirtyWorldToCameraMatrix = true;
    m_DirtyWorldToClipMatrix = true;
}

void Camera::MarkAllDirty()
{
    m_DirtyWorldToCameraMatrix = true;
    m_DirtyProjectionMatrix = true;
    m_DirtyWorldToClipMatrix = true;
}

void Camera::SetDepth(float depth)
{
    m_Depth = depth;
    // The camera is registered again so that the manager places it by its new depth. This takes
    // the full path, so it also flushes the culler, refreshes an implicit aspect and zeroes the
    // velocity. An inactive or disabled camera just stores the value.
    if (IsActive() && GetEnabled())
    {
        RemoveFromManager();
        AddToManager();
    }
}

void Camera::SetFov(float degrees)
{
    m_FieldOfView = degrees;
    MarkProjectionDirty();
}

void Camera::SetNear(float distance)
{
    // Stored unclamped; CheckConsistency corrects the range, and until it runs IsValidToRender
    // refuses a range that cannot be drawn.
    m_NearClip = distance;
    MarkProjectionDirty();
}

void Camera::SetFar(float distance)
{
    m_FarClip = distance;
    MarkProjectionDirty();
}

void Camera::SetOrthographicSize(float size)
{
    m_OrthographicSize = size;
    MarkProjectionDirty();
}

void Camera::SetOrthographic(bool orthographic)
{
    m_Orthographic = orthographic;
    MarkProjectionDirty();
}

void Camera::SetAspect(float aspect)
{
    m_Aspect = aspect;
    // From now on window changes leave the aspect alone, until ResetAspect makes it implicit
    // again.
    m_ImplicitAspect = false;
    MarkProjectionDirty();
}

void Camera::ResetAspect()
{
    const Rectf pixels = GetScreenViewportRect();
    // Uses the clipped pixel rectangle, not the normalised one: a viewport of half the width and
    // full height in an 800 x 600 window is 400 x 600 and gives about 0.667.
    m_Aspect = pixels.width / pixels.height;
    m_ImplicitAspect = true;
    MarkProjectionDirty();
}

void Camera::SetLayerCullDistances(const float distances[kNumLayers])
{
    // Reads kNumLayers values, so the caller's array must hold that many. No matrix depends on
    // them, so nothing is marked dirty; the next cull picks them up.
    std::copy(distances, distances + kNumLayers, m_LayerCullDistances);
}

RenderTexture* Camera::GetTargetTexture() const
{
    return m_TargetTexture;
}

void Camera::SetTargetTexture(RenderTexture* texture)
{
    const PPtr<RenderTexture> changed(texture);
    if (changed == m_TargetTexture)
        return;
    const bool hadTexture = GetTargetTexture() != nullptr;
    m_TargetTexture = changed;
    if (!IsAddedToManager())
        return;
    RenderManager& renderManager = GetRenderManager();
    // Asked before the removal, because taking the camera out of the lists may change which camera
    // is current. It is made current again only when both the old and the new target are textures;
    // a change to or from the window leaves the choice to the manager.
    const bool wasCurrent = renderManager.GetCurrentCamera() == this;
    renderManager.RemoveCamera(this);
    renderManager.AddCamera(this);
    if (wasCurrent && hadTexture && texture != nullptr)
        renderManager.SetCurrentCamera(this);
}

void Camera::SetReplacementShader(Shader* shader, const std::string& tag)
{
    m_ReplacementShader = shader;
    m_ReplacementTag = tag;
}

Shader* Camera::GetReplacementShader() const
{
    return m_ReplacementShader;
}

void Camera::GetTemporarySettings(CameraTemporarySettings& settings) const
{
    // Meant to be paired with SetTemporarySettings: the caller saves these four values, changes
    // them for a special render and puts them back. The implicit flag travels with the aspect, so
    // a restored camera follows the window again if it did before.
    settings.renderingPath = m_RenderingPath;
    settings.fieldOfView = m_FieldOfView;
    settings.aspect = m_Aspect;
    settings.implicitAspect = m_ImplicitAspect;
}

void Camera::SetTemporarySettings(const CameraTemporarySettings& settings)
{
    m_RenderingPath = settings.renderingPath;
    m_FieldOfView = settings.fieldOfView;
    m_Aspect = settings.aspect;
    m_ImplicitAspect = settings.implicitAspect;
    MarkProjectionDirty();
}

// --- matrices ------------------------------------------------------------------------------

Transform* Camera::GetTransformPtr() const
{
    const Vektu::GameObject* gameObject = GetGameObject();
    return gameObject != nullptr ? gameObject->QueryComponentT<Transform>() : nullptr;
}

const Matrix4x4f& Camera::GetWorldToCameraMatrix() const
{
    if (m_ImplicitWorldToCameraMatrix && m_DirtyWorldToCameraMatrix)
    {
        // View space looks along -z, the camera along its transform's +z.
        m_WorldToCameraMatrix.SetScale(Vector3f(1.0F, 1.0F, -1.0F));
        // Multiplied on the right, so a point goes to the camera's local space first and is
        // mirrored after: 5 units ahead is z = 5 locally and z = -5 in view space. Scale is left
        // out, so scaling the object does not scale the view. Without a transform only the mirror
        // remains.
        if (const Transform* transform = GetTransformPtr())
            m_WorldToCameraMatrix *= transform->GetWorldToLocalMatrixNoScale();
        m_DirtyWorldToCameraMatrix = false;
    }
    return m_WorldToCameraMatrix;
}

void Camera::SetWorldToCameraMatrix(const Matrix4x4f& matrix)
{
    m_WorldToCameraMatrix = matrix;
    m_ImplicitWorldToCameraMatrix = false;
    // The view flag needs no change, as the getter ignores it for an explicit matrix; only the
    // product has to be renewed.
    m_DirtyWorldToClipMatrix = true;
}

void Camera::ResetWorldToCameraMatrix()
{
    m_ImplicitWorldToCameraMatrix = true;
    MarkViewDirty();
}

const Matrix4x4f& Camera::GetProjectionMatrix() const
{
    if (m_ImplicitProjectionMatrix && m_DirtyProjectionMatrix)
    {
        // Uses the stored near and far distances. With an explicit matrix this step is skipped, so
        // changes to the field of view, clip distances or aspect have no effect on it until
        // ResetProjectionMatrix.
        GetImplicitProjectionMatrix(m_NearClip, m_FarClip, m_ProjectionMatrix);
        m_DirtyProjectionMatrix = false;
    }
    return m_ProjectionMatrix;
}

void Camera::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_ProjectionMatrix = matrix;
    m_ImplicitProjectionMatrix = false;
    m_DirtyWorldToClipMatrix = true;
}

void Camera::ResetProjectionMatrix()
{
    m_ImplicitProjectionMatrix = true;
    MarkProjectionDirty();
}

void Camera::GetImplicitProjectionMatrix(float zNear, float zFar, Matrix4x4f& out) const
{
    if (m_Orthographic)
    {
        // The orthographic size is half the visible height: size 100 with aspect 1.5 gives a half
        // width of 150, so the view covers 300 x 200 units.
        const float halfWidth = m_OrthographicSize * m_Aspect;
        out.SetOrtho(-halfWidth, halfWidth, -m_OrthographicSize, m_OrthographicSize, zNear, zFar);
    }
    else
        out.SetPerspective(m_FieldOfView, m_Aspect, zNear, zFar);
}

void Camera::GetImplicitProjectionMatrix(float zNear, Matrix4x4f& out) const
{
    GetImplicitProjectionMatrix(zNear, m_FarClip, out);
}

const Matrix4x4f& Camera::GetWorldToClipMatrix() const
{
    if (m_DirtyWorldToClipMatrix)
    {
        m_WorldToClipMatrix = GetProjectionMatrix();
        // Projection times view, so a point is taken to view space first and projected after. Both
        // getters bring their own matrix up to date, so the order in which settings changed does
        // not matter.
        m_WorldToClipMatrix *= GetWorldToCameraMatrix();
        m_DirtyWorldToClipMatrix = false;
    }
    return m_WorldToClipMatrix;
}

Matrix4x4f Camera::GetCameraToWorldMatrix() const
{
    Matrix4x4f inverse;
    // Inverts the view matrix instead of reading the transform, so the result also matches a view
    // matrix set explicitly.
    InvertMatrix4x4_Full(GetWorldToCameraMatrix().GetPtr(), inverse.GetPtr());
    return inverse;
}

void Camera::GetClipToWorldMatrix(Matrix4x4f& out) const
{
    InvertMatrix4x4_Full(GetWorldToClipMatrix().GetPtr(), out.GetPtr());
}

namespace
{
bool HasSkew(const Matrix4x4f& m)
{
    // Looks at the upper 3 x 3 part only; a nonzero term off its diagonal marks an off-centre or
    // oblique projection, from which the near and far distances are not read.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            if (row != column && m.Get(row, column) != 0.0F)
                return true;
    return false;
}

Vector3f RowXYZ(const Vector4f& row)
{
    return Vector3f(row.x, row.y, row.z);
}
} // namespace

float Camera::GetProjectionNear() const
{
    const Matrix4x4f& m = GetProjectionMatrix();
    if (m_ImplicitProjectionMatrix || HasSkew(m))
        return m_NearClip;
    const Vector4f r2 = m.GetRow(2);
    const Vector4f r3 = m.GetRow(3);
    // The near plane is row 3 plus row 2, and dividing by its normal's length gives a distance.
    // With near 1 and far 3 the rows are (0, 0, -2, -3) and (0, 0, -1, 0): the sum has z = -3 and
    // w = -3, hence 3 / 3 = 1.
    return -(r3.w + r2.w) / Magnitude(RowXYZ(r3) + RowXYZ(r2));
}

float Camera::GetProjectionFar() const
{
    const Matrix4x4f& m = GetProjectionMatrix();
    if (m_ImplicitProjectionMatrix || HasSkew(m))
        return m_FarClip;
    const Vector4f r2 = m.GetRow(2);
    const Vector4f r3 = m.GetRow(3);
    // The far plane is row 3 minus row 2. With the same rows the difference has z = 1 and w = 3,
    // hence 3 / 1 = 3.
    return (r3.w - r2.w) / Magnitude(RowXYZ(r3) - RowXYZ(r2));
}

Vector3f Camera::GetPosition() const
{
    const Transform* transform = GetTransformPtr();
    // Taken from the transform even when the view matrix is explicit, so the two can then
    // disagree. Without a transform it is the origin.
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0F, 0.0F, 0.0F);
}

// --- viewports -----------------------------------------------------------------------------

Vector2f Camera::GetParentViewSize() const
{
    // The target texture wins over the window. With neither, the size is 0 x 0, which callers that
    // divide by it have to expect.
    if (const RenderTexture* target = GetTargetTexture())
        return Vector2f(static_cast<float>(target->GetDataWidth()),
                        static_cast<float>(target->GetDataHeight()));
    if (const RenderManager* renderManager = GetRenderManagerPtr())
    {
        const Rectf& window = renderManager->GetWindowRect();
        return Vector2f(window.width, window.height);
    }
    return Vector2f(0.0F, 0.0F);
}

void Camera::SetNormalizedViewportRect(const Rectf& rect)
{
    m_NormalizedViewPortRect = rect;
    // A new viewport shape changes the pixel aspect just as a resized window does, so an implicit
    // aspect is recomputed here.
    WindowSizeHasChanged();
}

void Camera::SetScreenViewportRect(const Rectf& pixels)
{
    const Vector2f parent = GetParentViewSize();
    // Guards the divisions. In an 800 x 600 parent, pixels (400, 150, 200, 150) become (0.5, 0.25,
    // 0.25, 0.25).
    if (parent.x > 0.0F && parent.y > 0.0F)
        SetNormalizedViewportRect(Rectf(pixels.x / parent.x, pixels.y / parent.y,
                                        pixels.width / parent.x, pixels.height / parent.y));
    else
        SetNormalizedViewportRect(Rectf());
}

Rectf Camera::GetScreenViewportRect() const
{
    const Vector2f parent = GetParentViewSize();
    const Rectf& n = m_NormalizedViewPortRect;
    Rectf pixels(n.x * parent.x, n.y * parent.y, n.width * parent.x, n.height * parent.y);
    // A viewport may reach past its parent: x 0.5 with width 1 on 800 pixels asks for 400 to 1200
    // and keeps 400 to 800.
    pixels.Clamp(Rectf(0.0F, 0.0F, parent.x, parent.y));
    return pixels;
}

Rectf Camera::GetRenderRectangle() const
{
    // A current target other than the camera's own texture is covered in full, without the
    // normalised viewport. The viewport counts only when drawing to the camera's own target.
    if (m_CurrentTargetTexture != nullptr && m_CurrentTargetTexture != GetTargetTexture())
        return Rectf(0.0F, 0.0F, static_cast<float>(m_CurrentTargetTexture->GetDataWidth()),
                     static_cast<float>(m_CurrentTargetTexture->GetDataHeight()));
    return GetScreenViewportRect();
}

void Camera::WindowSizeHasChanged()
{
    if (m_ImplicitAspect)
        ResetAspect();
}

void Camera::GetPixelViewport(int out[4]) const
{
    RectfToViewport(GetScreenViewportRect(), out);
}

// --- point conversions ---------------------------------------------------------------------

Vector3f Camera::ViewportToScreenPoint(const Vector3f& viewport) const
{
    const Rectf r = GetScreenViewportRect();
    // Only x and y are mapped; z passes through unchanged as the distance from the camera. In a
    // rectangle at x 400 that is 200 wide, viewport x 0.5 becomes 500.
    return Vector3f(r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z);
}

Vector3f Camera::ScreenToViewportPoint(const Vector3f& screen) const
{
    const Rectf r = GetScreenViewportRect();
    return Vector3f((screen.x - r.x) / r.width, (screen.y - r.y) / r.height, screen.z);
}

Vector3f Camera::WorldToScreenPoint(const Vector3f& world, bool* ok) const
{
    int viewport[4];
    GetPixelViewport(viewport);
    Vector3f screen;
    const bool projected =
        CameraProject(world, GetCameraToWorldMatrix(), GetWorldToClipMatrix(), viewport, screen);
    // The flag is optional. Callers that pass none, such as WorldToViewportPoint, get the point
    // without learning whether the projection succeeded.
    if (ok != nullptr)
        *ok = projected;
    return screen;
}

Vector3f Camera::WorldToViewportPoint(const Vector3f& world) const
{
    return ScreenToViewportPoint(WorldToScreenPoint(world));
}

Vector3f Camera::ScreenToWorldPoint(const Vector3f& screen) const
{
    int viewport[4];
    GetPixelViewport(viewport);
    Matrix4x4f clipToWorld;
    GetClipToWorldMatrix(clipToWorld);
    Vector3f world;
    // The z of the screen point is a distance from the camera, not a depth buffer value, so it
    // picks how far out the world point lies.
    CameraUnProject(screen, GetCameraToWorldMatrix(), clipToWorld, viewport, world);
    return world;
}

Vector3f Camera::ViewportToWorldPoint(const Vector3f& viewport) const
{
    return ScreenToWorldPoint(ViewportToScreenPoint(viewport));
}

Ray Camera::ScreenPointToRay(const Vector2f& screen) const
{
    int viewport[4];
    GetPixelViewport(viewport);
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    Matrix4x4f clipToWorld;
    GetClipToWorldMatrix(clipToWorld);
    Vector3f nearPoint, beyondPoint;
    // Two points under the same pixel, at the near distance and one unit beyond, fix the ray: it
    // starts on the near plane, not at the camera. This serves perspective and orthographic
    // cameras alike, as the direction comes from the matrices.
    const bool ok = CameraUnProject(Vector3f(screen.x, screen.y, m_NearClip), cameraToWorld,
                                    clipToWorld, viewport, nearPoint) &&
                    CameraUnProject(Vector3f(screen.x, screen.y, m_NearClip + 1.0F), cameraToWorld,
                                    clipToWorld, viewport, beyondPoint);
    // If either point cannot be unprojected, the ray starts at the camera and runs along world +z,
    // whichever way the camera faces.
    if (!ok)
        return Ray(GetPosition(), Vector3f(0.0F, 0.0F, 1.0F));
    return Ray(nearPoint, Normalize(beyondPoint - nearPoint));
}

Ray Camera::ViewportPointToRay(const Vector2f& viewport) const
{
    const Vector3f screen = ViewportToScreenPoint(Vector3f(viewport.x, viewport.y, 0.0F));
    return ScreenPointToRay(Vector2f(screen.x, screen.y));
}

float Camera::CalculateFarPlaneWorldSpaceLength() const
{
    const Rectf r = GetScreenViewportRect();
    // Both corners share the same y, so the length is the width of the view at the far distance
    // and not its diagonal.
    const Vector3f left = ScreenToWorldPoint(Vector3f(r.x, r.y, m_FarClip));
    const Vector3f right = ScreenToWorldPoint(Vector3f(r.x + r.width, r.y, m_FarClip));
    return Magnitude(right - left);
}

// --- culling and rendering -----------------------------------------------------------------

void Camera::CalculateFarCullDistances(float out[kNumLayers], float base) const
{
    for (int layer = 0; layer < kNumLayers; ++layer)
    {
        const float distance = m_LayerCullDistances[layer];
        // A layer distance of 0 stands for the far clip distance. With far 1000 and base 20, a
        // layer at 0 gets 1020 and one at 50 gets 70. The base turns a distance from the camera
        // into a plane distance from the world origin.
        out[layer] = (distance != 0.0F ? distance : m_FarClip) + base;
    }
}

bool Camera::IsValidToRender() const
{
    const Rectf& r = m_NormalizedViewPortRect;
    // The comparisons are written as negated conditions so that a NaN fails them and the camera is
    // refused.
    if (!(r.width > kMinimumViewportSize && r.height > kMinimumViewportSize))
        return false;
    // The rectangle must overlap the unit square; merely touching it is not enough, so x -0.5 with
    // width 0.5 is refused.
    if (!(r.x < 1.0F && r.y < 1.0F && r.x + r.width > 0.0F && r.y + r.height > 0.0F))
        return false;
    if (!(m_FarClip > m_NearClip))
        return false;
    // An orthographic camera may have a near distance of 0 or less. The absolute value lets a
    // negative size through, which flips the picture but can still be drawn.
    if (m_Orthographic)
        return std::fabs(m_OrthographicSize) >= kMinimumFieldOfView;
    return m_NearClip > 0.0F && std::fabs(m_FieldOfView) >= kMinimumFieldOfView;
}

void Camera::Cull()
{
    Cull(*this, false, m_OcclusionCulling);
}

void Camera::StandaloneCull()
{
    // Forced, so that a camera which is disabled or inactive still gets its visible nodes.
    Cull(*this, true, m_OcclusionCulling);
}

namespace
{
// The managed terrains cull themselves for the layers the camera draws.
void CullTerrains(uint32_t cullingMask)
{
    MonoManager* scripting = GetMonoManagerPtr();
    MonoMethod* method =
        scripting != nullptr ? scripting->GetCommonClasses().cullAllTerrains : nullptr;
    if (method == nullptr)
        return;
    int mask = static_cast<int>(cullingMask);
    // A managed call takes a value argument by address, so the array holds a pointer to the local
    // mask, which lives until the call returns.
    void* arguments[] = {&mask};
    CallStaticMonoMethod(method, arguments);
}
} // namespace

void Camera::Cull(const Camera& cullingCamera, bool force, bool useOcclusion)
{
    // Cleared before the validity test, so a camera that cannot render ends with an empty list and
    // not with last frame's nodes.
    m_VisibleNodes.clear();
    if (!IsValidToRender())
        return;
    // Held from the message to the end of the culler's work. A return added between here and the
    // release would leave the culler locked for later cameras.
    Vektu::Culler::SetLocked(true);
    MessageData data;
    SendMessageAny(kPreCull, data);
    CullingParameters parameters;
    // Computed after the pre-cull message, so changes its handlers make to the camera count in
    // this frame. The view comes from the culling camera, while the validity test, the culler and
    // the node list are this camera's own.
    cullingCamera.CalculateCullingParameters(parameters, useOcclusion);
    if (parameters.cullingMask != 0)
        CullTerrains(parameters.cullingMask);
    if ((IsActive() && GetEnabled()) || force)
        GetCuller().Cull(parameters, m_IntermediateRenderers, m_VisibleNodes);
    Vektu::Culler::SetLocked(false);
}

void Camera::CalculateCullingParameters(CullingParameters& parameters, bool useOcclusion) const
{
    parameters.worldToClipMatrix = GetWorldToClipMatrix();
    const Vector3f position = GetPosition();
    parameters.position = position;
    float base = 0.0F;
    // Has to run before the layer distances are filled in, because it sets the base they are
    // offset by.
    CalculateFrustumPlanes(parameters.cullingPlanes, parameters.worldToClipMatrix, m_FarClip, base,
                           false);
    parameters.lodPosition = position;
    parameters.lodFieldOfView = m_FieldOfView;
    parameters.orthoSize = m_OrthographicSize;
    parameters.cameraPixelHeight = static_cast<int>(GetScreenViewportRect().height);
    parameters.cullingPlaneCount = 6;
    parameters.isOrthographic = m_Orthographic;
    parameters.useOcclusionCulling = useOcclusion;
    parameters.lodMasks = nullptr;
    parameters.occlusionRegion = nullptr;
    parameters.cullingMask = m_CullingMask.m_Bits;
    if (m_LayerCullSpherical)
    {
        // Spherical distances are measured from the camera's position, so they go in as stored,
        // without the plane base and without replacing 0 by the far distance.
        std::copy(std::begin(m_LayerCullDistances), std::end(m_LayerCullDistances),
                  parameters.layerFarCullDistances);
        parameters.layerCull = CullingParameters::kLayerCullSpherical;
    }
    else
    {
        CalculateFarCullDistances(parameters.layerFarCullDistances, base);
        parameters.layerCull = CullingParameters::kLayerCullPlanar;
    }
}

void Camera::CalculateFrustumPlanes(Plane out[6], const Matrix4x4f& worldToClip, float farDistance,
                                    float& base, bool forceImplicit) const
{
    ExtractProjectionPlanes(worldToClip, out);
    if (!m_ImplicitWorldToCameraMatrix && !forceImplicit)
    {
        // With an explicit view matrix the planes of the clip matrix are kept, and the base is
        // what remains of the far plane's distance once the far distance is taken off.
        base = out[5].distance - farDistance;
        return;
    }
    // From the transform, so that an oblique or odd projection cannot tilt the distance planes.
    const Vector3f position = GetPosition();
    // View space looks along -z, so the camera's forward direction in the world is the negated z
    // axis.
    const Vector3f forward = -GetCameraToWorldMatrix().GetAxisZ();
    out[4].SetNormalAndPosition(forward, position);
    // Moves the plane forward by the near distance: a point is inside when it lies at least that
    // far ahead of the camera.
    out[4].distance -= m_NearClip;
    out[5].SetNormalAndPosition(-forward, position);
    // Read before the far distance is added, while the plane still passes through the camera.
    // Adding a layer's distance to it later gives that layer's own far plane.
    base = out[5].distance;
    out[5].distance += farDistance;
}

Vektu::Culler& Camera::GetCuller()
{
    if (m_Culler == nullptr)
        m_Culler = VEKTU_NEW(Vektu::Culler, kMemRenderer)();
    return *m_Culler;
}

// --- copying -------------------------------------------------------------------------------

void Camera::CopyFrom(const Camera& other)
{
    Transform* transform = GetTransformPtr();
    const Transform* source = other.GetTransformPtr();
    if (transform != nullptr && source != nullptr)
    {
        // The transform is set before the cached matrices are copied, because its change message
        // marks this camera's view dirty and the copied flags must have the last word.
        transform->SetLocalScale(source->GetLocalScale());
        transform->SetPosition(source->GetPosition());
        transform->SetRotation(source->GetRotation());
    }
    Vektu::GameObject* gameObject = GetGameObject();
    const Vektu::GameObject* sourceObject = other.GetGameObject();
    if (gameObject != nullptr && sourceObject != nullptr)
        gameObject->SetLayer(sourceObject->GetLayer());

    m_ClearFlags = other.m_ClearFlags;
    m_BackGroundColor = other.m_BackGroundColor;
    m_NormalizedViewPortRect = other.m_NormalizedViewPortRect;
    m_CullingMask = other.m_CullingMask;
    m_Depth = other.m_Depth;
    m_Velocity = other.m_Velocity;
    m_LastPosition = other.m_LastPosition;
    m_OrthographicSize = other.m_OrthographicSize;
    m_FieldOfView = other.m_FieldOfView;
    m_NearClip = other.m_NearClip;
    m_FarClip = other.m_FarClip;
    m_Aspect = other.m_Aspect;
    // The cached view matrix is copied along with its dirty and implicit flags below, so one that
    // is out of date in the source is recomputed here too.
    m_WorldToCameraMatrix = other.m_WorldToCameraMatrix;
    m_ProjectionMatrix = other.m_ProjectionMatrix;
    m_WorldToClipMatrix = other.m_WorldToClipMatrix;
    m_DirtyWorldToCameraMatrix = other.m_DirtyWorldToCameraMatrix;
    m_DirtyProjectionMatrix = other.m_DirtyProjectionMatrix;
    m_DirtyWorldToClipMatrix = other.m_DirtyWorldToClipMatrix;
    m_ImplicitWorldToCameraMatrix = other.m_ImplicitWorldToCameraMatrix;
    m_ImplicitAspect = other.m_ImplicitAspect;
    m_Orthographic = other.m_Orthographic;
    m_TargetTexture = other.m_TargetTexture;
    m_CurrentTargetTexture = other.m_CurrentTargetTexture;
    m_ReplacementShader = other.m_ReplacementShader;
    m_ReplacementTag = other.m_ReplacementTag;
    m_DepthTextureMode = other.m_DepthTextureMode;
}

// --- image filters -------------------------------------------------------------------------

void Camera::AddImageFilter(const ImageFilter& filter)
{
    // The filters are kept by the render loop, so they last as long as the camera does and are not
    // touched by Reset or CopyFrom.
    GetRenderLoopImageFilters(*m_RenderLoop).AddImageFilter(filter);
}

void Camera::RemoveImageFilter(const ImageFilter& filter)
{
    GetRenderLoopImageFilters(*m_RenderLoop).RemoveImageFilter(filter);
}
