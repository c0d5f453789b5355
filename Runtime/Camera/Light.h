#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/ShadowSettings.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/BitField.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>
#include <vector>

class Texture;
class Transform;

// The light component (class 108). While enabled and active it is listed by the level's light
// manager, which hands the lights that touch an object to the fixed-function device; it also
// feeds a halo and a lens flare to their managers. For the device it turns itself into a
// GfxVertexLight record, cached until a change that affects the record (type, colour,
// intensity, spot angle, range, render mode, a load or a move of its transform). The stored
// values are clamped by CheckConsistency only. Main thread only.
class Light : public Behaviour
{
    REGISTER_DERIVED_CLASS(Light, Behaviour)
    DECLARE_OBJECT_SERIALIZE()

public:
    enum RenderMode
    {
        kRenderAuto = 0,
        kRenderImportant = 1,
        kRenderNotImportant = 2,
        kRenderModeCount
    };
    enum Lightmapping
    {
        kLightmappingRealtimeOnly = 0,
        kLightmappingAuto = 1,
        kLightmappingBakedOnly = 2,
    };

    Light(MemLabelId label, ObjectCreationMode mode);
    ~Light() override;

    // Follows the transform.
    static void InitializeClass();
    static void CleanupClass() {}

    void Reset() override;
    // Drops a cookie of the wrong kind for the light type ("Spotlight cookies must be square
    // ..." for a spot cookie that is not square) and clamps range, spot angle, cookie size and
    // the shadow bias, softness and softness fade.
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    // The quadratic attenuation factor of a light of this range: 25 / range².
    static float CalcQuadFac(float range);
    // Falloff over x = squared distance / squared range: 1 / (1 + 25 x), fading linearly to 0
    // from x = 0.64 (80 % of the range) to x = 1, and 0 beyond.
    static float AttenuateNormalized(float x);
    // What the device's attenuation gives at that squared distance, without the fade.
    float AttenuateApprox(float sqrDistance) const;

    // Baked only for an area light; the lightmapping mode when the light was baked into the
    // lightmaps, else realtime only.
    int GetLightmappingForRender() const;
    // A spot needs some range and angle and a point light some range; the others always pass.
    bool IsValidToRender() const;

    int GetType() const { return m_Type; }
    void SetType(int type);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color);
    // In the active colour space, every channel times the intensity.
    const ColorRGBAf& GetFinalColor() const { return m_FinalColor; }
    float GetIntensity() const { return m_Intensity; }
    // Clamped to 0..8.
    void SetIntensity(float intensity);
    float GetRange() const { return m_Range; }
    void SetRange(float range);
    float GetSpotAngle() const { return m_SpotAngle; }
    void SetSpotAngle(float angle);
    float GetCotanHalfSpotAngle() const { return m_CotanHalfSpotAngle; }
    float GetInvCosHalfSpotAngle() const { return m_InvCosHalfSpotAngle; }
    float GetCookieSize() const { return m_CookieSize; }
    void SetCookieSize(float size) { m_CookieSize = size; }
    int GetRenderMode() const { return m_RenderMode; }
    void SetRenderMode(int mode);
    int GetLightmappingMode() const { return m_Lightmapping; }
    void SetLightmappingMode(int mode) { m_Lightmapping = mode; }
    uint32_t GetCullingMask() const { return m_CullingMask.m_Bits; }
    void SetCullingMask(uint32_t mask) { m_CullingMask.m_Bits = mask; }
    bool GetDrawHalo() const { return m_DrawHalo; }
    void SetDrawHalo(bool draw) { m_DrawHalo = draw; }
    bool GetActuallyLightmapped() const { return m_ActuallyLightmapped; }
    void SetActuallyLightmapped(bool baked) { m_ActuallyLightmapped = baked; }
    ShadowSettings& GetShadows() { return m_Shadows; }
    const ShadowSettings& GetShadows() const { return m_Shadows; }
    int GetShadowType() const { return m_Shadows.m_Type; }
    void SetShadows(int type) { m_Shadows.m_Type = type; }
    Texture* GetCookie() const;
    void SetCookie(Texture* cookie);
    PPtr<Flare> GetFlare() const { return m_Flare; }
    void SetFlare(PPtr<Flare> flare);

    // The transform's, read now; the identity without a transform.
    Matrix4x4f GetLocalToWorldMatrixNoScale() const;
    // Cached when the light joins the manager, wakes or moves.
    const Matrix4x4f& GetWorldToLocalMatrix() const { return m_WorldToLocalMatrix; }
    const Vector3f& GetWorldPosition() const { return m_WorldPosition; }
    int GetHaloHandle() const { return m_HaloHandle; }
    int GetFlareHandle() const { return m_FlareHandle; }
    bool IsDeviceLightValid() const { return m_GfxLightValid; }

    // The final colour and the spot values again; then the halo and the flare.
    void Precalc();
    // The record from the transform as it is now.
    void ComputeGfxLight(GfxVertexLight& out) const;
    // Device light `index` from the cached record, computed first when a change cleared it.
    void SetupVertexLight(int index);

    // The halo of a light at this halo strength (0..1).
    ColorRGBA32 CalculateHaloColor(float haloStrength) const;
    float CalculateHaloSize(float haloStrength) const { return haloStrength * m_Range; }
    // Sends the halo and the flare again, or drops them when the light no longer shows them.
    void SetupHalo();
    void SetupFlare();

    ListNode<Light>& GetListNode() { return m_ListNode; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    void TransformChanged();
    static void OnTransformChanged(void* receiver, int messageID, MessageData& data);
    void CacheTransform();
    void UpdateSpotAngleValues();
    Transform* GetTransformPtr() const;
    uint32_t GetLayerMask() const;

    ListNode<Light> m_ListNode;
    Matrix4x4f m_WorldToLocalMatrix;
    Vector3f m_WorldPosition;
    ShadowSettings m_Shadows;
    ColorRGBAf m_Color;
    ColorRGBAf m_FinalColor;
    PPtr<Flare> m_Flare;
    PPtr<Texture> m_Cookie;
    BitField m_CullingMask;
    float m_Intensity;
    float m_Range;
    float m_SpotAngle;
    float m_CookieSize;
    float m_CotanHalfSpotAngle;
    float m_InvCosHalfSpotAngle;
    int m_RenderMode;
    int m_Lightmapping;
    int m_Type;
    bool m_DrawHalo;
    bool m_ActuallyLightmapped;
    int m_HaloHandle;
    int m_FlareHandle;
    GfxVertexLight m_GfxLight;
    bool m_GfxLightValid;
};

template <class TransferFunction>
void Light::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Type, "m_Type");
    transfer.Transfer(m_Color, "m_Color");
    transfer.Transfer(m_Intensity, "m_Intensity");
    transfer.Transfer(m_Range, "m_Range");
    transfer.Transfer(m_SpotAngle, "m_SpotAngle");
    transfer.Transfer(m_CookieSize, "m_CookieSize");
    transfer.Transfer(m_Shadows, "m_Shadows");
    transfer.Transfer(m_Cookie, "m_Cookie");
    transfer.Transfer(m_DrawHalo, "m_DrawHalo");
    transfer.Transfer(m_ActuallyLightmapped, "m_ActuallyLightmapped");
    transfer.Align();
    transfer.Transfer(m_Flare, "m_Flare");
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    transfer.Transfer(m_CullingMask, "m_CullingMask");
    transfer.Transfer(m_Lightmapping, "m_Lightmapping");
}

// Inline: the light culling asks these of every light for every object it draws.
inline float Light::CalcQuadFac(float range)
{
    return 25.0F / (range * range);
}

inline float Light::AttenuateApprox(float sqrDistance) const
{
    return 1.0F / (1.0F + CalcQuadFac(m_Range) * sqrDistance);
}

inline int Light::GetLightmappingForRender() const
{
    if (m_Type == kLightArea)
        return kLightmappingBakedOnly;
    return m_ActuallyLightmapped ? m_Lightmapping : kLightmappingRealtimeOnly;
}

inline bool Light::IsValidToRender() const
{
    const float kMinSpotRange = 0.001F;
    const float kMinSpotAngleToRender = 0.001F;
    const float kMinPointRange = 1e-8F;
    if (m_Type == kLightSpot)
        return m_Range >= kMinSpotRange && m_SpotAngle >= kMinSpotAngleToRender;
    if (m_Type == kLightPoint)
        return m_Range >= kMinPointRange;
    return true;
}

// Sets the device's ambient light from the render settings (r, g and b halved), then device
// lights 0, 1, ... from the lights of the list in order, leaving out null entries and lights
// not valid to render, and switches the rest off. The list is not cut to the device's count.
void SetupVertexLights(const std::vector<Light*>& lights);
