#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Math/ColorRGBAf.h"

class Texture2D;
namespace Vektu
{
class Material;
}

// The level's lighting environment (class 104, level manager slot 19): fog, ambient light, the
// skybox material, halo and flare strength, the halo texture and a default spot cookie; and the
// owner of the level's light manager, so that the light list lives and dies with the level.
// Fog reaches the device's built-in fog values and the shaders' global fog mode whenever a fog
// setting changes and on awake; ambient light reaches the device when the render loop asks
// (SetupAmbient); halo and flare strength are pushed into every light. Setters store as given;
// CheckConsistency clamps the fog density and halo strength to 0..1. Main thread only.
class RenderSettings : public LevelGameManager
{
    REGISTER_DERIVED_CLASS(RenderSettings, LevelGameManager)
    DECLARE_OBJECT_SERIALIZE()

public:
    RenderSettings(MemLabelId label, ObjectCreationMode mode);
    ~RenderSettings() override;

    // Old records name the ambient colour "m_Ambient". Makes the device's built-in textures (the
    // halo texture among them) when there is a device.
    static void InitializeClass();
    static void CleanupClass() {}

    void Reset() override;
    void CheckConsistency() override;
    // Fog, halo texture, every device light off; and, for settings not just read from their
    // file, the halo and flare strength pushed to the lights.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    LightManager& GetLightManager() { return m_LightManager; }

    bool GetUseFog() const { return m_Fog; }
    void SetUseFog(bool fog);
    // 1 linear, 2 exponential, 3 exponential squared.
    int GetFogMode() const { return m_FogMode; }
    void SetFogMode(int mode);
    const ColorRGBAf& GetFogColor() const { return m_FogColor; }
    void SetFogColor(const ColorRGBAf& color);
    float GetFogDensity() const { return m_FogDensity; }
    void SetFogDensity(float density);
    float GetLinearFogStart() const { return m_LinearFogStart; }
    void SetLinearFogStart(float start);
    float GetLinearFogEnd() const { return m_LinearFogEnd; }
    void SetLinearFogEnd(float end);
    const ColorRGBAf& GetAmbientLight() const { return m_AmbientLight; }
    void SetAmbientLight(const ColorRGBAf& color);
    float GetHaloStrength() const { return m_HaloStrength; }
    void SetHaloStrength(float strength);
    float GetFlareStrength() const { return m_FlareStrength; }
    void SetFlareStrength(float strength);
    // The level's sky, or null for none.
    Vektu::Material* GetSkyboxMaterial() const;
    void SetSkyboxMaterial(Vektu::Material* material);
    Texture2D* GetHaloTexture() const;
    PPtr<Texture2D> GetSpotCookie() const { return m_SpotCookie; }

    void ApplyFog();
    // The device's ambient: the ambient light in the active colour space, all four channels
    // halved.
    void SetupAmbient() const;
    // 1 - e^-(density² distance²) with fog on, whatever the mode; 0 with fog off.
    float CalcFogFactor(float distance) const;
    // "_HaloFalloff" on the global sheet: the halo texture, or the built-in one.
    void ApplyHaloTexture();
    // Every light sends its halo and flare again.
    void ApplyFlareAndHaloStrength();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    LightManager m_LightManager;
    ColorRGBAf m_AmbientLight;
    float m_HaloStrength;
    float m_FlareStrength;
    bool m_Fog;
    int m_FogMode;
    ColorRGBAf m_FogColor;
    float m_LinearFogStart;
    float m_LinearFogEnd;
    float m_FogDensity;
    PPtr<Texture2D> m_SpotCookie;
    PPtr<Texture2D> m_HaloTexture;
    PPtr<Vektu::Material> m_SkyboxMaterial;
};

template <class TransferFunction>
void RenderSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Fog, "m_Fog");
    transfer.Align();
    transfer.Transfer(m_FogColor, "m_FogColor");
    transfer.Transfer(m_FogMode, "m_FogMode");
    transfer.Transfer(m_FogDensity, "m_FogDensity");
    transfer.Transfer(m_LinearFogStart, "m_LinearFogStart");
    transfer.Transfer(m_LinearFogEnd, "m_LinearFogEnd");
    transfer.Transfer(m_AmbientLight, "m_AmbientLight");
    transfer.Transfer(m_SkyboxMaterial, "m_SkyboxMaterial");
    transfer.Transfer(m_HaloStrength, "m_HaloStrength");
    transfer.Transfer(m_FlareStrength, "m_FlareStrength");
    transfer.Transfer(m_HaloTexture, "m_HaloTexture");
    transfer.Transfer(m_SpotCookie, "m_SpotCookie");
    Super::Transfer(transfer);
}

// The current level's settings; null while the level has none.
RenderSettings* GetRenderSettingsPtr();
