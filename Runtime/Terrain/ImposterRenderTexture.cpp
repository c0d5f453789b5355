#include "Runtime/Terrain/ImposterRenderTexture.h"

#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderQueueUtility.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/RotationConversion.h"
#include "Runtime/Math/ScalarMath.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/Material.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Infinite on purpose: UpdateImposters tests the stored angles for being finite, so this value
// forces a redraw.
const float kNotDrawn = std::numeric_limits<float>::infinity();
// A tenth of a degree.
const float kRedrawAngle = 0.0017453292F;
const int kClearSolidColor = 2;
const int kClearNothing = 4;
const int kRenderFlags =
    Camera::kRenderFlagSetRenderTarget | Camera::kRenderFlagDontRestoreRenderState;
const int kTextureHideFlags = 4;
const int kCameraHideFlags = 13;

// In pixels. Trees wider than tall get a square cell, and UpdateImposter caps the camera's aspect
// the same way.
float CellWidth(float aspectRatio)
{
    return float(ImposterRenderTexture::kTextureHeight) * std::min(aspectRatio, 1.0F);
}

// From a to b, into -pi..pi.
float WrappedDifference(float a, float b)
{
    // Keeps a turn across zero small: from 350 to 10 degrees the remainder is -340, which becomes
    // 20.
    const float twoPi = 2.0F * kPI;
    float difference = std::fmod(b - a, twoPi);
    if (difference < 0.0F)
        difference += twoPi;
    return difference > kPI ? difference - twoPi : difference;
}

Transform& TransformOf(Camera& camera)
{
    return camera.GetGameObject()->GetComponentT<Transform>();
}
} // namespace

ImposterRenderTexture::ImposterRenderTexture(const TreeDatabase& database)
    : m_Database(database)
    , m_AngleX(kNotDrawn)
    , m_AngleY(kNotDrawn)
{
    m_CameraOrientationMatrix.SetIdentity();
    if (!RenderTexture::IsEnabled() || !gGraphicsCaps.hasGPUProgram)
        return;
    m_Supported = true;
    std::vector<float> aspectRatios;
    for (const TreeDatabase::Prototype& prototype : m_Database.GetPrototypes())
        aspectRatios.push_back(prototype.treeAspectRatio);
    // The order matters: the cells are measured against m_TextureWidth, and the camera takes the
    // texture as its target.
    m_TextureWidth = CalculateTextureWidth(aspectRatios);
    MakeCells();
    MakeTexture(m_TextureWidth);
    MakeCamera();
}

ImposterRenderTexture::~ImposterRenderTexture()
{
    if (m_Camera != nullptr)
        DestroyObjectHighLevel(m_Camera->GetGameObject());
    DestroySingleObject(m_Texture);
}

int ImposterRenderTexture::CalculateTextureWidth(const std::vector<float>& aspectRatios)
{
    float total = 0.0F;
    for (float aspectRatio : aspectRatios)
        total += 1.0F + CellWidth(aspectRatio);
    // A ratio that is not a number gives no width at all: the texture takes its smallest.
    const int rounded = std::isfinite(total) ? int(std::min(total + 0.5F, 1e9F)) : 1;
    int power = 1;
    while (power < rounded)
        power *= 2;
    // Picks the nearer power of two, the larger on a tie: 300 lies 44 above 256 and 212 below 512,
    // so it gives 256, while 384 gives 512.
    const int width = rounded - power / 2 < power - rounded ? power / 2 : power;
    return std::clamp(width, 1, kMaximumTextureWidth);
}

void ImposterRenderTexture::MakeCells()
{
    float total = 0.0F;
    for (const TreeDatabase::Prototype& prototype : m_Database.GetPrototypes())
        total += 1.0F + CellWidth(prototype.treeAspectRatio);
    const float width = float(m_TextureWidth);
    float offset = 0.0F;
    for (const TreeDatabase::Prototype& prototype : m_Database.GetPrototypes())
    {
        const float share = CellWidth(prototype.treeAspectRatio) / total;
        // Insets the cell by one pixel on both sides so that neighbouring trees do not touch. If
        // two trees had a share of 0.5 each at width 256, the cells would start at 1/256 and
        // 129/256, each 126/256 wide.
        m_Cells.emplace_back(offset + 1.0F / width, 0.0F, share - 2.0F / width, 1.0F);
        offset += share;
    }
}

void ImposterRenderTexture::MakeTexture(int width)
{
    m_Texture = CreateObjectFromCode<RenderTexture>();
    m_Texture->SetWidth(width);
    m_Texture->SetHeight(kTextureHeight);
    m_Texture->SetColorFormat(0);
    m_Texture->SetDepthFormat(1);
    m_Texture->SetIsCubemap(false);
    m_Texture->SetName("Tree Imposter Texture");
    m_Texture->SetMipMap(true);
    m_Texture->SetMipMapBias(-1.0F);
    m_Texture->SetHideFlags(kTextureHideFlags);
    m_Texture->Create();
}

void ImposterRenderTexture::MakeCamera()
{
    Vektu::GameObject& gameObject = CreateGameObjectWithHideFlags(
        "Imposter Camera", true, kCameraHideFlags, "Transform", "Camera", nullptr);
    m_Camera = gameObject.QueryComponentT<Camera>();
    m_Camera->SetTargetTexture(m_Texture);
    m_Camera->SetClearFlags(kClearSolidColor);
    m_Camera->SetBackgroundColor(ColorRGBAf(0.2F, 0.2F, 0.2F, 0.0F));
    m_Camera->SetOrthographic(true);
    // With an empty culling mask a render of this camera clears and sets up state but draws no
    // scene objects; UpdateImposter draws the meshes itself. Being disabled, it renders on
    // explicit request.
    m_Camera->SetCullingMask(0);
    m_Camera->SetEnabled(false);
}

void ImposterRenderTexture::InvalidateAngles()
{
    m_AngleX = kNotDrawn;
    m_AngleY = kNotDrawn;
}

void ImposterRenderTexture::UpdateImposters(const Camera& camera)
{
    if (!m_Supported)
        return;
    const Vector3f angles =
        QuaternionToEuler(camera.GetGameObject()->GetComponentT<Transform>().GetRotation());
    // Compares with the angles last drawn, not those of the last frame, so a slow turn adds up
    // until it passes the limit. A texture that is no longer created is redrawn regardless of the
    // angles.
    if (m_Texture->IsCreated() && std::isfinite(m_AngleX) && std::isfinite(m_AngleY) &&
        std::fabs(WrappedDifference(m_AngleX, angles.x)) < kRedrawAngle &&
        std::fabs(WrappedDifference(m_AngleY, angles.y)) < kRedrawAngle)
        return;
    m_AngleX = angles.x;
    m_AngleY = angles.y;
    Transform& eye = TransformOf(*m_Camera);
    eye.SetLocalEulerAngles(Vector3f(angles.x * 57.295776F, angles.y * 57.295776F, 0.0F));
    m_CameraOrientationMatrix = m_Camera->GetCameraToWorldMatrix();

    // The renders below replace the current camera and the active target, so both are remembered
    // here and put back at the end.
    Camera* current = GetRenderManager().GetCurrentCamera();
    RenderTexture* previousTarget = RenderTexture::GetActive();
    m_Camera->SetNormalizedViewportRect(Rectf(0.0F, 0.0F, 1.0F, 1.0F));
    m_Camera->SetClearFlags(kClearSolidColor);
    // Clears the whole texture once; the cells are then drawn without clearing, which would
    // otherwise wipe the trees already finished.
    m_Camera->StandaloneRender(kRenderFlags, nullptr, std::string());
    const std::vector<TreeDatabase::Prototype>& prototypes = m_Database.GetPrototypes();
    // The cells date from construction, so prototypes added since have none and are left out.
    for (size_t i = 0; i < prototypes.size() && i < m_Cells.size(); ++i)
        UpdateImposter(m_Cells[i], prototypes[i]);
    GetRenderManager().SetCurrentCamera(current);
    if (current != nullptr)
        current->StandaloneSetup();
    else
        RenderTexture::SetActive(previousTarget);
}

void ImposterRenderTexture::UpdateImposter(const Rectf& cell,
                                           const TreeDatabase::Prototype& prototype)
{
    Mesh* mesh = prototype.mesh;
    if (!m_Supported || prototype.imposterMaterials.empty() || mesh == nullptr)
        return;
    Transform& eye = TransformOf(*m_Camera);
    // The vertical middle of the tree's span: a visible height of 10 and a height of 12 cover -2
    // to 10, with the middle at 4.
    const Vector3f centre(0.0F, prototype.treeVisibleHeight - prototype.treeHeight * 0.5F, 0.0F);
    const Vector3f forward = eye.TransformDirection(Vector3f(0.0F, 0.0F, 1.0F));
    // The projection is orthographic, so this distance does not affect the size; it places the eye
    // well outside the tree.
    eye.SetPosition(centre - forward * (2.0F * (prototype.treeWidth + prototype.treeHeight)));
    m_Camera->SetClearFlags(kClearNothing);
    m_Camera->SetNormalizedViewportRect(cell);
    m_Camera->SetAspect(std::min(prototype.treeAspectRatio, 1.0F));
    m_Camera->SetOrthographicSize(std::max(prototype.treeHeight, prototype.treeWidth) * 0.5F);
    m_Camera->StandaloneRender(kRenderFlags, nullptr, std::string());

    // Looked up per use: the shading language renumbers names when it restarts.
    const ShadeForm::FastPropertyName kColor("_Color");
    const ShadeForm::FastPropertyName kHalfOverCutoff("_HalfOverCutoff");
    const ShadeForm::FastPropertyName kBendTree("_TerrainEngineBendTree");
    Matrix4x4f identity;
    identity.SetIdentity();
    // One index serves the material, its original colour, its cutoff and the submesh, so these
    // lists must stay parallel. The identity matrix draws the tree unbent.
    for (size_t i = 0; i < prototype.imposterMaterials.size(); ++i)
    {
        Vektu::Material* material = prototype.imposterMaterials[i].get();
        if (material == nullptr)
            continue;
        material->SetColor(kColor, prototype.originalMaterialColors[i]);
        material->SetFloat(kHalfOverCutoff, prototype.inverseAlphaCutoff[i]);
        material->SetMatrix(kBendTree, identity);
        for (int pass = 0; pass < material->GetPassCount(); ++pass)
        {
            if (!CheckShouldRenderPass(pass, *material))
                continue;
            const ShadeForm::ChannelAssigns* channels = material->SetPass(pass, 0, true);
            if (channels != nullptr)
                DrawUtil::DrawMesh(*channels, *mesh, Vector3f(0.0F, 0.0F, 0.0F),
                                   Quaternionf::identity, int(i));
        }
    }
}

// Reads the pitch of the last drawn imposters, so UpdateImposters has to run first. Pitches above
// 90 wrap to negative, 350 becoming -10. The cosine term is 0 for a level view, 0.5 at 60 degrees
// and 1 straight down. The squash term stays at 0.1 below 40 degrees, then eases up to 1 at 90,
// passing 0.5 at 65.
void ImposterRenderTexture::GetBillboardParams(float& cosineTerm, float& squashTerm) const
{
    float degrees = m_AngleX * 180.0F / kPI;
    if (degrees > 90.0F)
        degrees -= 360.0F;
    cosineTerm = 1.0F - std::cos(degrees * kPI / 180.0F);
    const float pitch = std::fabs(degrees);
    squashTerm =
        pitch < 40.0F ? 0.1F : std::max(0.1F, SmoothStep(0.0F, 1.0F, (pitch - 40.0F) / 50.0F));
}
