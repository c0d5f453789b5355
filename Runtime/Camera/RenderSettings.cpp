/*
 * Holds a level's fog, ambient, halo, flare and skybox settings and pushes them to where rendering
 * reads them. The fog setters store a value and then push the whole fog state again, to the
 * device's built-in shader parameters and to the global fog mode; the halo and flare setters make
 * the lights set themselves up anew. Loading repeats these pushes, so values read from data take
 * effect without a setter call. Ambient light and the skybox material are instead fetched when
 * needed.
 */
#include "Runtime/Camera/RenderSettings.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

#include "External/shadeform/Library/fastpropertyname.h"
#include "External/shadeform/Library/properties.h"
#include "External/shadeform/Library/shadeform.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/GeneratedTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"
#include "Runtime/Shaders/Material.h"

#include <algorithm>
#include <cmath>
#include <vector>

IMPLEMENT_CLASS_HAS_INIT(RenderSettings)
IMPLEMENT_OBJECT_SERIALIZE(RenderSettings)

namespace
{
const float kDefaultFogStart = 0.0F;
const float kDefaultFogEnd = 300.0F;
const float kDefaultFogDensity = 0.01F;
const int kDefaultFogMode = kFogExp2;

Vector4f Splat4(float value)
{
    return Vector4f(value, value, value, value);
}

// Stored modes outside linear .. exponential squared draw without fog.
FogMode ToFogMode(int mode)
{
    // The mode arrives as a plain int from stored data or SetFogMode, so the range is tested
    // before the cast.
    return mode >= kFogLinear && mode <= kFogExp2 ? static_cast<FogMode>(mode) : kFogDisabled;
}
} // namespace

RenderSettings::RenderSettings(MemLabelId label, ObjectCreationMode mode)
    : LevelGameManager(label, mode)
    , m_AmbientLight(0.2F, 0.2F, 0.2F, 1.0F)
    , m_HaloStrength(0.5F)
    , m_FlareStrength(1.0F)
    , m_Fog(false)
    , m_FogMode(kDefaultFogMode)
    , m_FogColor(0.5F, 0.5F, 0.5F, 1.0F)
    , m_LinearFogStart(kDefaultFogStart)
    , m_LinearFogEnd(kDefaultFogEnd)
    , m_FogDensity(kDefaultFogDensity)
{
}

RenderSettings::~RenderSettings() = default;

void RenderSettings::InitializeClass()
{
    // Lets data that stored the ambient colour as m_Ambient load into m_AmbientLight.
    RegisterAllowNameConversion("RenderSettings", "m_Ambient", "m_AmbientLight");
    // Tools and tests without a device have nothing to make the textures on.
    if (GetGfxDevicePtr() != nullptr)
        builtintex::GenerateBuiltinTextures();
}

void RenderSettings::Reset()
{
    Super::Reset();
    // These repeat the constructor's starting values; a changed default has to be changed in both
    // places.
    m_LinearFogStart = kDefaultFogStart;
    m_LinearFogEnd = kDefaultFogEnd;
    m_FogColor = ColorRGBAf(0.5F, 0.5F, 0.5F, 1.0F);
    m_FogDensity = kDefaultFogDensity;
    m_Fog = false;
    m_FogMode = kDefaultFogMode;
    m_AmbientLight = ColorRGBAf(0.2F, 0.2F, 0.2F, 1.0F);
    m_FlareStrength = 1.0F;
    m_HaloStrength = 0.5F;
}

void RenderSettings::CheckConsistency()
{
    Super::CheckConsistency();
    // Brings values into 0 to 1: a density of 1.5 becomes 1, and a negative one becomes 0.
    m_FogDensity = std::clamp(m_FogDensity, 0.0F, 1.0F);
    m_HaloStrength = std::clamp(m_HaloStrength, 0.0F, 1.0F);
}

void RenderSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    ApplyFog();
    ApplyHaloTexture();
    if (GfxDevice* device = GetGfxDevicePtr())
        device->DisableLights(0);
    // An awake that follows a load from disk leaves the lights alone; any other awake sets up
    // their halos and flares again.
    if ((mode & kDidLoadFromDisk) == 0)
        ApplyFlareAndHaloStrength();
}

// --- setters -------------------------------------------------------------------------------

void RenderSettings::SetUseFog(bool fog)
{
    m_Fog = fog;
    ApplyFog();
}

void RenderSettings::SetFogMode(int mode)
{
    // The number is kept as given, even outside the known modes; ApplyFog maps it to a usable mode
    // when pushing it out.
    m_FogMode = mode;
    ApplyFog();
}

void RenderSettings::SetFogColor(const ColorRGBAf& color)
{
    m_FogColor = color;
    ApplyFog();
}

void RenderSettings::SetFogDensity(float density)
{
    m_FogDensity = density;
    ApplyFog();
}

void RenderSettings::SetLinearFogStart(float start)
{
    m_LinearFogStart = start;
    ApplyFog();
}

void RenderSettings::SetLinearFogEnd(float end)
{
    m_LinearFogEnd = end;
    ApplyFog();
}

void RenderSettings::SetAmbientLight(const ColorRGBAf& color)
{
    m_AmbientLight = color;
    ApplyFog();
}

void RenderSettings::SetHaloStrength(float strength)
{
    m_HaloStrength = strength;
    ApplyFlareAndHaloStrength();
}

void RenderSettings::SetFlareStrength(float strength)
{
    m_FlareStrength = strength;
    ApplyFlareAndHaloStrength();
}

Vektu::Material* RenderSettings::GetSkyboxMaterial() const
{
    return m_SkyboxMaterial;
}

void RenderSettings::SetSkyboxMaterial(Vektu::Material* material)
{
    // Only stored, with nothing pushed out; users read it through GetSkyboxMaterial.
    m_SkyboxMaterial = material;
}

Texture2D* RenderSettings::GetHaloTexture() const
{
    return m_HaloTexture;
}

// --- pushing the values out ------------------------------------------------------------------

void RenderSettings::ApplyFog()
{
    if (GfxDevice* device = GetGfxDevicePtr())
    {
        // Each scalar fills all four components of its vector, so a shader may read it from any of
        // them. The values are written even while fog is off, since the global mode below is what
        // disables it.
        BuiltinShaderParamValues& values = device->GetBuiltinParamValues();
        values.SetVectorParam(kShaderVecVektuFogStart, Splat4(m_LinearFogStart));
        values.SetVectorParam(kShaderVecVektuFogEnd, Splat4(m_LinearFogEnd));
        values.SetVectorParam(kShaderVecVektuFogDensity, Splat4(m_FogDensity));
        const ColorRGBAf color = GammaToActiveColorSpace(m_FogColor);
        values.SetVectorParam(kShaderVecVektuFogColor,
                              Vector4f(color.r, color.g, color.b, color.a));
    }
    // Set outside the device check, so the mode is right even when there is no device.
    ShadeForm::g_GlobalFogMode = m_Fog ? ToFogMode(m_FogMode) : kFogDisabled;
}

void RenderSettings::SetupAmbient() const
{
    // Halves the colour after conversion: the default grey of 0.2, if the conversion leaves it
    // unchanged, reaches the device as 0.1. The colour is read on each call, so a new ambient
    // light shows from the next call on.
    const ColorRGBAf color = GammaToActiveColorSpace(m_AmbientLight) * 0.5F;
    const float ambient[4] = {color.r, color.g, color.b, color.a};
    GetGfxDevice().SetAmbient(ambient);
}

float RenderSettings::CalcFogFactor(float distance) const
{
    if (!m_Fog)
        return 0.0F;
    // Follows the squared exponential curve whatever m_FogMode says, from 0 at no distance towards
    // 1. With a density of 0.01, a distance of 100 gives 1 - exp(-1), about 0.63, and 300 gives
    // nearly 1.
    return 1.0F - std::exp(-(m_FogDensity * m_FogDensity * distance * distance));
}

void RenderSettings::ApplyHaloTexture()
{
    // Without the global property sheet there is nowhere to put the texture, so nothing is done.
    if (ShadeForm::g_GlobalProperties == nullptr)
        return;
    Texture2D* texture = m_HaloTexture;
    if (texture == nullptr)
        texture = builtintex::GetHaloTexture();
    ShadeForm::g_GlobalProperties->SetTexture(ShadeForm::FastPropertyName("_HaloFalloff"), texture);
}

void RenderSettings::ApplyFlareAndHaloStrength()
{
    // The strengths are not passed along to the lights, so the setters store the new value before
    // calling this.
    std::vector<Object*> lights;
    Object::FindObjectsOfType(ClassID(Light), &lights, false);
    for (Object* light : lights)
    {
        static_cast<Light*>(light)->SetupHalo();
        static_cast<Light*>(light)->SetupFlare();
    }
}

RenderSettings* GetRenderSettingsPtr()
{
    Object* settings = GetManagerPtrFromContext(ManagerContext::kRenderSettings);
    // The type is checked before the cast, so a slot that is empty or holds another kind of object
    // gives null.
    return settings != nullptr && settings->IsDerivedFrom(ClassID(RenderSettings))
               ? static_cast<RenderSettings*>(settings)
               : nullptr;
}
