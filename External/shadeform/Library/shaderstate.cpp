/*
 * Holds the render state and GPU programs of a shader and sends them to the device. Programs come
 * in through SetProgram, which keeps a reference to each supported one and remembers whether any
 * was refused; IsShaderStateSupported then combines that flag with the device's blending
 * abilities. ApplyShaderState hands over values together with the property sheet, so those that
 * name properties are not resolved here.
 */
#include "External/shadeform/Library/shaderstate.h"

#include "External/shadeform/Library/shadeform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace ShadeForm
{
namespace
{
bool UsesSourceColorFactor(int factor)
{
    return factor == kBlendSrcColor || factor == kBlendOneMinusSrcColor;
}

bool UsesDestinationColorFactor(int factor)
{
    return factor == kBlendDstColor || factor == kBlendOneMinusDstColor;
}

bool IsBlendStateSupported(const GfxBlendState& blend)
{
    // Concerns a factor that reads its own side's colour: kBlendSrcColor as source factor needs
    // the capability, while kBlendDstColor as source factor passes this test.
    if ((UsesSourceColorFactor(blend.srcBlend) || UsesDestinationColorFactor(blend.dstBlend)) &&
        !gGraphicsCaps.hasBothColorBlendFactors)
        return false;
    // Without separate alpha blending, both alpha factors and the alpha operation must equal their
    // colour counterparts.
    if (!gGraphicsCaps.hasSeparateAlphaBlend &&
        (blend.srcBlendAlpha != blend.srcBlend || blend.dstBlendAlpha != blend.dstBlend ||
         blend.blendOpAlpha != blend.blendOp))
        return false;
    // A device without blend operations can still run a state whose two operations are both 0.
    return gGraphicsCaps.hasBlendOperations || (blend.blendOp == 0 && blend.blendOpAlpha == 0);
}
} // namespace

ShaderState::ShaderState()
    : m_BlendState(nullptr)
    , m_DepthState(nullptr)
    , m_RasterState(nullptr)
    , m_Lighting(false)
    , m_AlphaToMask(false)
    , m_Color(0.0F, 0.0F, 0.0F, 1.0F)
    , m_Diffuse(0.0F, 0.0F, 0.0F, 1.0F)
    , m_Ambient(0.0F, 0.0F, 0.0F, 1.0F)
    , m_Specular(0.0F, 0.0F, 0.0F, 1.0F)
    , m_Emission(0.0F, 0.0F, 0.0F, 1.0F)
    , m_SeparateSpecular(false)
    , m_FogStart(0.0F)
    , m_FogEnd(1.0F)
    , m_FogDensity(1.0F)
    , m_FogMode(kFogDisabled)
    , m_ColorMaterial(kColorMaterialNone)
    , m_Programs{}
    , m_HasUnsupportedProgram(false)
{
}

ShaderState::~ShaderState()
{
    for (Program* program : m_Programs)
    {
        // Gives back the references taken by SetProgram; empty slots are null.
        if (program != nullptr)
            program->Release();
    }
}

void ShaderState::ApplyShaderState(const PropertySheet* props) const
{
    GfxDevice& device = GetGfxDevice();
    // A mode of -1 defers to the global fog mode, read at each call, so a change to it takes
    // effect the next time the state is applied.
    const int fogMode = m_FogMode == -1 ? g_GlobalFogMode : m_FogMode;
    if (fogMode == kFogDisabled)
        device.DisableFog();
    else
        device.EnableFog(static_cast<FogMode>(fogMode), m_FogStart, m_FogEnd, m_FogDensity,
                         m_FogColor, props);
    device.SetFFLighting(m_Lighting, m_SeparateSpecular, m_ColorMaterial);
    // The material is sent for a vertex program even with lighting off; with neither, the device
    // keeps the material it had.
    if (m_Lighting || m_Programs[kShaderVertex] != nullptr)
        device.SetMaterial(m_Ambient, m_Diffuse, m_Specular, m_Emission, m_Shininess, props);
    device.SetColor(m_Color, props);
    device.SetBlendState(m_BlendState, m_AlphaRef, props);
    device.SetDepthState(m_DepthState);
    device.SetRasterState(m_RasterState);
}

bool ShaderState::IsShaderStateSupported() const
{
    if (m_HasUnsupportedProgram)
        return false;
    // A state without a blend state has nothing to check and counts as supported.
    return m_BlendState == nullptr || IsBlendStateSupported(m_BlendState->sourceState);
}

void ShaderState::SetProgram(ShaderType type, Program* program, ChannelAssigns& channels)
{
    if (program == nullptr)
        return;
    if (!program->IsSupported())
    {
        // The refused program is not retained and its slot stays as it was. The flag is not
        // cleared by a later supported program, so one refusal marks the whole state as
        // unsupported.
        m_HasUnsupportedProgram = true;
        return;
    }
    if (m_Programs[type] != nullptr)
        m_Programs[type]->Release();
    // This reference is held until the slot is refilled or the state is destroyed.
    program->Retain();
    m_Programs[type] = program;
    program->CollectChannelsAndShadows(channels);
}

void ShaderState::CollectPropertyNames(std::vector<FastPropertyName>& names) const
{
    // Covers the values ApplyShaderState passes along with a sheet; one left out here would be
    // missing from the collected names.
    for (const FloatVal* value : {&m_FogStart, &m_FogEnd, &m_FogDensity})
        value->CollectPropertyNames(names);
    m_FogColor.CollectPropertyNames(names);
    for (const VectorVal* value : {&m_Ambient, &m_Diffuse, &m_Specular, &m_Emission})
        value->CollectPropertyNames(names);
    m_Shininess.CollectPropertyNames(names);
    m_Color.CollectPropertyNames(names);
    m_AlphaRef.CollectPropertyNames(names);
}

bool ShaderState::GetSupportsFullForwardShadows() const
{
    for (const Program* program : m_Programs)
    {
        // One program that supports shadows is enough; with no programs the answer is false.
        if (program != nullptr && program->GetSupportsShadows())
            return true;
    }
    return false;
}
} // namespace ShadeForm
