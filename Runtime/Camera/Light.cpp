/*
 * Holds a light's settings and keeps what is derived from them up to date: spot factors, final
 * colour, the light record for the graphics device, and the light's entries in the halo and flare
 * managers. AddToManager caches the transform, joins the light manager and creates halo and flare;
 * RemoveFromManager undoes this. Precalc is the common refresh after a change, while the device
 * record is only marked invalid and rebuilt when SetupVertexLight next needs it. SetupVertexLights
 * sends the ambient colour and a whole list of lights to the device.
 */
#include "Runtime/Camera/Light.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/FlareManager.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/ScalarMath.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS_HAS_INIT(Light)
IMPLEMENT_OBJECT_SERIALIZE(Light)

namespace
{
const float kMaxIntensity = 8.0F;
const float kMinSpotAngle = 1.0F;
const float kMaxSpotAngle = 179.0F;
// Colliders on layers 1 and 2 do not hide a flare.
const uint32_t kFlareIgnoreLayers = 6;
// The two managers mark a missing entry differently, 0 for halos and -1 for flares, so the handles
// must be tested against their own constant.
const int kNoHalo = 0;
const int kLightWithoutFlare = -1;

float HaloStrength()
{
    // Without render settings the strength is 0, which makes the halo colour black.
    const RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? settings->GetHaloStrength() : 0.0F;
}

float FlareStrength()
{
    const RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? settings->GetFlareStrength() : 0.0F;
}
} // namespace

Light::Light(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
    , m_ListNode(this)
    , m_WorldToLocalMatrix(Matrix4x4f::identity)
    , m_WorldPosition(0.0F, 0.0F, 0.0F)
    , m_Color(1.0F, 1.0F, 1.0F, 1.0F)
    , m_FinalColor(1.0F, 1.0F, 1.0F, 1.0F)
    , m_CullingMask(~0U)
    , m_Intensity(1.0F)
    , m_Range(10.0F)
    , m_SpotAngle(30.0F)
    , m_CookieSize(10.0F)
    , m_CotanHalfSpotAngle(0.0F)
    , m_InvCosHalfSpotAngle(0.0F)
    , m_RenderMode(kRenderAuto)
    , m_Lightmapping(kLightmappingAuto)
    , m_Type(kLightPoint)
    , m_DrawHalo(false)
    , m_ActuallyLightmapped(false)
    , m_HaloHandle(kNoHalo)
    , m_FlareHandle(kLightWithoutFlare)
    , m_GfxLightValid(false)
{
    // Replaces the two zeros above with the factors for 30 degrees, about 3.73 and 1.035.
    UpdateSpotAngleValues();
}

Light::~Light() = default;

void Light::InitializeClass()
{
    Vektu::GameObject::RegisterMessageHandler(ClassID(Light), kTransformChanged,
                                              &Light::OnTransformChanged, ClassID(int));
    RegisterShadowKeywords();
}

void Light::OnTransformChanged(void* receiver, int, MessageData&)
{
    static_cast<Light*>(static_cast<Object*>(receiver))->TransformChanged();
}

void Light::Reset()
{
    Super::Reset();
    m_Shadows.Reset();
    m_Color = ColorRGBAf(1.0F, 1.0F, 1.0F, 1.0F);
    m_Intensity = 1.0F;
    m_Range = 10.0F;
    m_SpotAngle = 30.0F;
    // Needed because the angle was set directly. The final colour and the device record are not
    // refreshed here; AwakeFromLoad does that.
    UpdateSpotAngleValues();
    m_CookieSize = 10.0F;
    m_Lightmapping = kLightmappingAuto;
    m_RenderMode = kRenderAuto;
    m_DrawHalo = false;
    m_Type = kLightPoint;
    m_CullingMask.m_Bits = ~0U;
}

void Light::CheckConsistency()
{
    Super::CheckConsistency();
    if (Texture* cookie = m_Cookie)
    {
        const bool cubemap = cookie->IsDerivedFrom(ClassID(Cubemap));
        // A point light needs a cubemap and every other type a texture that is not one; a mismatch
        // drops the cookie. A 256 by 128 cookie passes for a directional light but is dropped with
        // an error for a spot light.
        if (cubemap != (m_Type == kLightPoint))
            m_Cookie = PPtr<Texture>();
        else if (m_Type == kLightSpot && cookie->GetDataWidth() != cookie->GetDataHeight())
        {
            ErrorString("Spotlight cookies must be square (width and height must be equal)");
            m_Cookie = PPtr<Texture>();
        }
    }
    m_Range = std::max(m_Range, 0.0F);
    // Keeps the half angle between 0.5 and 89.5 degrees, so neither the sine nor the cosine that
    // UpdateSpotAngleValues divides by reaches zero.
    m_SpotAngle = std::max(std::min(m_SpotAngle, kMaxSpotAngle), kMinSpotAngle);
    m_CookieSize = std::max(m_CookieSize, 0.0F);
    m_Shadows.m_Bias = std::clamp(m_Shadows.m_Bias, 0.0F, 10.0F);
    m_Shadows.m_Softness = std::clamp(m_Shadows.m_Softness, 1.0F, 8.0F);
    m_Shadows.m_SoftnessFade = std::clamp(m_Shadows.m_SoftnessFade, 0.1F, 5.0F);
}

void Light::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // A light changed in place gets no new AddToManager call from here, so its cached matrix and
    // position are renewed before halo and flare use them.
    if ((mode & kDidLoadFromDisk) == 0 && IsActive() && GetEnabled())
    {
        CacheTransform();
        SetupHalo();
        SetupFlare();
    }
    m_GfxLightValid = false;
    // Must come last: the flare set up above was still sent with the old final colour, and this
    // computes the new one and sends halo and flare again.
    Precalc();
}

void Light::AddToManager()
{
    // Comes first because halo and flare fall back on the cached position when there is no
    // transform.
    CacheTransform();
    if (LightManager* manager = GetLightManagerPtr())
        manager->AddLight(this);
    SetupHalo();
    SetupFlare();
}

void Light::RemoveFromManager()
{
    // Each part is tested on its own, so a second call, or a call for a light that was never
    // added, changes nothing.
    if (m_ListNode.IsInList())
        if (LightManager* manager = GetLightManagerPtr())
            manager->RemoveLight(this);
    // A light whose manager went first is still unlinked.
    m_ListNode.RemoveFromList();
    if (m_HaloHandle != kNoHalo)
    {
        if (HaloManager* halos = GetHaloManagerPtr())
            halos->DeleteHalo(m_HaloHandle);
        // Cleared even when the halo manager is already gone, so that a later SetupHalo asks for a
        // new halo instead of using a stale handle.
        m_HaloHandle = kNoHalo;
    }
    if (m_FlareHandle != kLightWithoutFlare)
    {
        FlareManager::Get().DeleteFlare(m_FlareHandle);
        m_FlareHandle = kLightWithoutFlare;
    }
}

void Light::TransformChanged()
{
    // An unregistered light skips this work, since AddToManager caches the transform anyway.
    // Precalc makes halo and flare follow the move.
    if (IsAddedToManager())
    {
        CacheTransform();
        Precalc();
    }
    // The device record holds the world position and direction, so it is outdated after any move,
    // registered or not.
    m_GfxLightValid = false;
}

void Light::CacheTransform()
{
    if (const Transform* transform = GetTransformPtr())
    {
        // Without scale, lengths in the light's space stay in world units and can be compared with
        // the range. If there is no transform, the earlier values are kept.
        m_WorldToLocalMatrix = transform->GetWorldToLocalMatrixNoScale();
        m_WorldPosition = transform->GetPosition();
    }
}

Transform* Light::GetTransformPtr() const
{
    const Vektu::GameObject* gameObject = GetGameObject();
    // Null without a game object or a transform; callers have to provide a fallback, as the matrix
    // getter below does with the identity.
    return gameObject != nullptr ? gameObject->QueryComponentT<Transform>() : nullptr;
}

Matrix4x4f Light::GetLocalToWorldMatrixNoScale() const
{
    const Transform* transform = GetTransformPtr();
    return transform != nullptr ? transform->GetLocalToWorldMatrixNoScale() : Matrix4x4f::identity;
}

uint32_t Light::GetLayerMask() const
{
    const Vektu::GameObject* gameObject = GetGameObject();
    // Layer 8 gives 256; without a game object the light counts as being on layer 0.
    return 1U << (gameObject != nullptr ? gameObject->GetLayer() : 0);
}

// --- falloff -------------------------------------------------------------------------------

float Light::AttenuateNormalized(float x)
{
    // 0.8 * 0.8 and 0.64 - 1 as single-precision products.
    const float kFadeStart = 0.64000005F;
    // Negative so that the factor falls from 1 at the fade start to 0 at x = 1, which avoids a
    // jump at either end. The input is the squared distance as a fraction of the squared range, so
    // the fade covers the last fifth of the range. At x = 0.82 the factor is 0.18 / -0.36 + 1 =
    // 0.5.
    const float kFadeSpan = -0.35999995F;
    const float attenuation = 1.0F / (1.0F + CalcQuadFac(1.0F) * x);
    if (x < kFadeStart)
        return attenuation;
    if (x <= 1.0F)
        return attenuation * ((x - kFadeStart) / kFadeSpan + 1.0F);
    return 0.0F;
}

// --- setters -------------------------------------------------------------------------------

void Light::SetType(int type)
{
    m_Type = type;
    m_GfxLightValid = false;
    // The flare has to be sent again because a directional light passes a direction where the
    // other types pass a position.
    Precalc();
}

void Light::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    m_GfxLightValid = false;
    Precalc();
}

void Light::SetIntensity(float intensity)
{
    // An intensity of 12 is stored as 8 and a negative one as 0.
    m_Intensity = std::clamp(intensity, 0.0F, kMaxIntensity);
    m_GfxLightValid = false;
    Precalc();
}

void Light::SetRange(float range)
{
    m_Range = range;
    m_GfxLightValid = false;
}

void Light::SetRenderMode(int mode)
{
    m_RenderMode = mode;
    m_GfxLightValid = false;
}

void Light::SetSpotAngle(float angle)
{
    m_SpotAngle = angle;
    // Clamps the angle before Precalc derives the spot factors from it; 200 becomes 179.
    CheckConsistency();
    m_GfxLightValid = false;
    Precalc();
}

Texture* Light::GetCookie() const
{
    return m_Cookie;
}

void Light::SetCookie(Texture* cookie)
{
    const PPtr<Texture> reference(cookie);
    if (reference == m_Cookie)
        return;
    m_Cookie = reference;
    // May drop the new cookie at once if it does not suit the light's type, so GetCookie can
    // return null after a non-null texture was set.
    CheckConsistency();
    Precalc();
}

void Light::SetFlare(PPtr<Flare> flare)
{
    if (flare == m_Flare)
        return;
    m_Flare = flare;
    // An inactive or disabled light only stores the reference; its flare is created when it is
    // added to the manager.
    if (IsActive() && GetEnabled())
        SetupFlare();
}

// --- derived values ------------------------------------------------------------------------

void Light::UpdateSpotAngleValues()
{
    // Both factors use half the full cone angle: 90 degrees give a cotangent of 1 and an inverse
    // cosine of about 1.414. The angle must lie strictly between 0 and 180 degrees.
    const float half = Deg2Rad(m_SpotAngle * 0.5F);
    const float cosine = std::cos(half);
    m_CotanHalfSpotAngle = cosine / std::sin(half);
    m_InvCosHalfSpotAngle = 1.0F / cosine;
}

void Light::Precalc()
{
    // Computed before SetupFlare, which sends this colour. The intensity is applied after the
    // colour space conversion, so it scales the converted colour.
    m_FinalColor = GammaToActiveColorSpace(m_Color) * m_Intensity;
    UpdateSpotAngleValues();
    SetupHalo();
    SetupFlare();
}

void Light::ComputeGfxLight(GfxVertexLight& out) const
{
    out.type = m_Type;
    const Transform* transform = GetTransformPtr();
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f::zero;
    const Vector3f forward =
        transform != nullptr ? transform->TransformDirection(Vector3f::zAxis) : Vector3f::zAxis;
    // The fourth component of the position tells the kinds apart: 1 for a point in space, 0 for a
    // directional light, whose forward axis is stored there instead. Only a spot light has a cone;
    // point and directional lights pass -1 as the angle. A directional light has no falloff, hence
    // the attenuation of 0. An area light sets only type, colour and range and leaves the other
    // fields as they were.
    switch (m_Type)
    {
    case kLightSpot:
        out.position = Vector4f(position, 1.0F);
        out.spotDirection = Vector4f(forward, 0.0F);
        out.spotAngle = m_SpotAngle;
        out.quadAtten = CalcQuadFac(m_Range);
        break;
    case kLightDirectional:
        out.position = Vector4f(forward, 0.0F);
        out.spotDirection = Vector4f(1.0F, 0.0F, 0.0F, 0.0F);
        out.spotAngle = -1.0F;
        out.quadAtten = 0.0F;
        break;
    case kLightPoint:
        out.position = Vector4f(position, 1.0F);
        out.spotDirection = Vector4f(1.0F, 0.0F, 0.0F, 0.0F);
        out.spotAngle = -1.0F;
        out.quadAtten = CalcQuadFac(m_Range);
        break;
    case kLightArea:
        break;
    default:
        ErrorStringObjectID("Unsupported light type", GetInstanceID());
        break;
    }
    out.color = Vector4f(m_FinalColor.r, m_FinalColor.g, m_FinalColor.b, m_FinalColor.a);
    out.range = m_Range;
}

void Light::SetupVertexLight(int index)
{
    // Whoever changes a value that ComputeGfxLight reads must clear this flag, or the device keeps
    // receiving the old record.
    if (!m_GfxLightValid)
    {
        ComputeGfxLight(m_GfxLight);
        m_GfxLightValid = true;
    }
    GetGfxDevice().SetLight(index, m_GfxLight);
}

// --- halo and flare ------------------------------------------------------------------------

ColorRGBA32 Light::CalculateHaloColor(float haloStrength) const
{
    // Starts from the set colour, not the final one, so no colour space conversion is applied.
    // Strength 0.5, intensity 1 and alpha 0.5 give a factor of 0.25, which turns a red of 1 into
    // 0.25.
    const float k = haloStrength * m_Intensity * m_Color.a;
    return ColorRGBA32(ColorRGBAf(m_Color.r * k, m_Color.g * k, m_Color.b * k, m_Color.a * k));
}

void Light::SetupHalo()
{
    HaloManager* halos = GetHaloManagerPtr();
    if (halos == nullptr)
        return;
    if (m_DrawHalo && IsActive() && GetEnabled())
    {
        // The halo is made on first need and its handle reused, so this method can be called after
        // every change.
        if (m_HaloHandle == kNoHalo)
            m_HaloHandle = halos->AddHalo();
        // The manager gave no halo; the handle stays 0 and the next call tries again.
        if (m_HaloHandle == kNoHalo)
            return;
        const float strength = HaloStrength();
        const Transform* transform = GetTransformPtr();
        halos->UpdateHalo(
            m_HaloHandle, transform != nullptr ? transform->GetPosition() : m_WorldPosition,
            CalculateHaloColor(strength), CalculateHaloSize(strength), GetLayerMask());
    }
    else if (m_HaloHandle != kNoHalo)
    {
        // Reached when the halo is switched off or the light is inactive or disabled.
        halos->DeleteHalo(m_HaloHandle);
        m_HaloHandle = kNoHalo;
    }
}

void Light::SetupFlare()
{
    FlareManager& flares = FlareManager::Get();
    Flare* flare = ResolveFlare(m_Flare);
    // A missing flare asset counts like a disabled light: an existing entry is deleted below.
    if (flare != nullptr && IsActive() && GetEnabled())
    {
        const Transform* transform = GetTransformPtr();
        const bool infinite = m_Type == kLightDirectional;
        Vector3f position = m_WorldPosition;
        if (transform != nullptr)
            position = infinite ? transform->TransformDirection(Vector3f::zAxis)
                                : transform->GetPosition();
        if (m_FlareHandle == kLightWithoutFlare)
            m_FlareHandle = flares.AddFlare();
        // The light's own intensity reaches the flare through the final colour; the brightness
        // argument carries only the scene's flare strength.
        flares.UpdateFlare(m_FlareHandle, flare, position, infinite, FlareStrength(), m_FinalColor,
                           GetLayerMask(), kFlareIgnoreLayers);
    }
    else if (m_FlareHandle != kLightWithoutFlare)
    {
        flares.DeleteFlare(m_FlareHandle);
        m_FlareHandle = kLightWithoutFlare;
    }
}

// --- device set-up of a list ---------------------------------------------------------------

void SetupVertexLights(const std::vector<Light*>& lights)
{
    GfxDevice& device = GetGfxDevice();
    if (const RenderSettings* settings = GetRenderSettingsPtr())
    {
        const ColorRGBAf ambient = GammaToActiveColorSpace(settings->GetAmbientLight());
        // Red, green and blue are halved but alpha is not: an ambient red of 0.4 is sent as 0.2.
        // Without render settings no ambient colour is sent and the device keeps its current one.
        const float color[4] = {ambient.r * 0.5F, ambient.g * 0.5F, ambient.b * 0.5F, ambient.a};
        device.SetAmbient(color);
    }
    int count = 0;
    for (Light* light : lights)
    {
        // A light of no range would reach the device with an infinite attenuation factor.
        if (light == nullptr || !light->IsValidToRender())
            continue;
        // The index advances only for lights that are sent, so the slots have no gaps: of three
        // lights with the second skipped, the others take 0 and 1.
        light->SetupVertexLight(count++);
    }
    // Switches off the slots from the count on, so lights of an earlier, longer list do not stay
    // lit. An empty list disables them all.
    device.DisableLights(count);
}
