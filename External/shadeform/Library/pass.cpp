/*
 * Applies one pass to the device and works out beforehand what it needs: device support, light
 * mode, property names and vertex channels. IsPassSupported also creates the texture combiners
 * that ApplyPass later sets, so it has to succeed before a normal pass is applied.
 * CollectPassChannels completes the declared bindings in place, and ApplyPass returns that same
 * object to its caller. A grab pass has no combiners or channels to hand over.
 */
#include "External/shadeform/Library/pass.h"

#include "External/shadeform/Library/properties.h"
#include "External/shadeform/Library/shaderprops.h"
#include "External/shadeform/Library/shadertags.h"
#include "External/shadeform/Library/texenv.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace ShadeForm
{
// The position of a name is its light mode number, so the order must follow the pass type
// enumeration.
const char* const kPassLightModeTypeNames[kPassTypeCount] = {
    "ALWAYS",     "VERTEX",      "VERTEXLM",     "VERTEXLMRGBM", "FORWARDBASE",
    "FORWARDADD", "PREPASSBASE", "PREPASSFINAL", "SHADOWCASTER", "SHADOWCOLLECTOR"};

// The creator holds the first reference; the Release that drops the count to 0 deletes the pass.
Pass::Pass(PassType type)
    : m_Type(type)
    , m_TextureCombiners(nullptr)
    , m_RefCount(1)
    , m_Options(0)
{
}

Pass::~Pass()
{
    if (m_TextureCombiners != nullptr)
        GetGfxDevice().DeleteTextureCombiners(m_TextureCombiners);
}

void Pass::Release()
{
    if (--m_RefCount == 0)
        delete this;
}

int Pass::GetTag(int tagID) const
{
    const ShaderTagMap::const_iterator found = m_Tags.find(tagID);
    return found != m_Tags.end() ? found->second : -1;
}

// Null means that the pass supplies no channels to draw with.
const ChannelAssigns* Pass::ApplyPass(const PropertySheet* props)
{
    switch (m_Type)
    {
    case kPassNormal:
        m_State.ApplyShaderState(props);
        GetGfxDevice().SetTextureCombiners(m_TextureCombiners, props);
        return &m_Channels;
    case kPassGrab:
        ApplyGrabPass();
        return nullptr;
    default:
        return nullptr;
    }
}

bool Pass::IsPassSupported(const PropertySheet* defaults)
{
    if (m_Type == kPassGrab)
        return RenderTexture::IsEnabled() && gGraphicsCaps.npotLevel > 0;
    if (m_Type != kPassNormal)
        return false;
    // Without fixed-function hardware both stages need a program; having just one is not enough.
    if (!gGraphicsCaps.hasFixedFunction && (m_State.GetProgram(kShaderVertex) == nullptr ||
                                            m_State.GetProgram(kShaderFragment) == nullptr))
        return false;
    if (!m_State.IsShaderStateSupported())
        return false;
    // Existing combiners are kept, so asking again does not create a second set and lose the
    // first.
    return m_TextureCombiners != nullptr || CreateTextureCombiners(defaults);
}

bool Pass::CreateTextureCombiners(const PropertySheet* defaults)
{
    // The channels are read as they stand, possibly before BuildDefaultChannels has run. The
    // colour input it would add depends on m_ColorMaterial, which is therefore tested here
    // directly.
    const bool usesVertexColorOrLighting =
        m_State.m_Lighting || m_State.GetProgram(kShaderVertex) != nullptr ||
        (m_Channels.GetTargetMap() & (1u << kVertexCompColor)) != 0 ||
        m_State.m_ColorMaterial != kColorMaterialNone;
    m_TextureCombiners = GetGfxDevice().CreateTextureCombiners(
        static_cast<int>(m_TextureBindings.size()), m_TextureBindings.data(), defaults,
        usesVertexColorOrLighting, m_State.m_SeparateSpecular);
    return m_TextureCombiners != nullptr;
}

// Packs the light mode above kLightModeShift and the option flags below it. "ForwardBase" matches
// entry 4, giving 4 << kLightModeShift.
void Pass::SetupPassOptions()
{
    const int lightModeTag = GetTag(GetShaderTagID("LIGHTMODE"));
    int lightMode = m_State.m_Lighting ? kPassVertex : kPassAlways;
    if (lightModeTag != -1)
    {
        const std::string& value = GetShaderTagName(lightModeTag);
        // A tag overrides the guess made from lighting, so an unknown value leaves even a lit pass
        // at kPassAlways, after the error is reported.
        lightMode = kPassAlways;
        int type = 0;
        while (type < kPassTypeCount && StrICmp(value, kPassLightModeTypeNames[type]) != 0)
            ++type;
        if (type < kPassTypeCount)
            lightMode = type;
        else
            ErrorString("Invalid lightMode: " + value);
    }
    int options = 0;
    const int requireOptions = GetTag(GetShaderTagID("REQUIREOPTIONS"));
    // A substring search in upper case, so the option is found in any case and among others in the
    // same value.
    if (requireOptions != -1 &&
        ToUpper(GetShaderTagName(requireOptions)).find("SOFTVEGETATION") != std::string::npos)
        options |= kSoftVegetationOption;
    m_Options = lightMode << kLightModeShift | options;
}

void Pass::CollectPropertyNames(std::vector<FastPropertyName>& names) const
{
    m_State.CollectPropertyNames(names);
    for (const TextureBinding& binding : m_TextureBindings)
    {
        AddSheetPropertyName(binding.textureName, names);
        AddSheetPropertyName(binding.matrixName, names);
        if (binding.hasConstantColor)
            binding.constantColor.CollectPropertyNames(names);
    }
}

// Leaves m_Channels ready for ApplyPass. A pass with no bindings gets defaults; one with a vertex
// program only loses the generic texture coordinate; a fixed-function one has that coordinate
// spread over its textures. Running it again changes nothing more in the last two cases.
void Pass::CollectPassChannels(ChannelAssigns& out, const PropertySheet* props)
{
    const bool hasVertexProgram = m_State.GetProgram(kShaderVertex) != nullptr;
    if (m_Channels.GetTargetMap() == 0)
        BuildDefaultChannels(props);
    else if (hasVertexProgram)
        m_Channels.Unbind(kVertexCompTexCoord);
    else
    {
        // Read before the Unbind below erases it, and used only if the generic input is bound.
        const ShaderChannel generic = m_Channels.GetSourceForTarget(kVertexCompTexCoord);
        if ((m_Channels.GetTargetMap() & (1u << kVertexCompTexCoord)) != 0)
        {
            for (size_t i = 0; i < m_TextureBindings.size(); ++i)
            {
                const PropertySheet::TextureProperty* own =
                    props != nullptr ? props->GetTextureProperty(m_TextureBindings[i].textureName)
                                     : nullptr;
                // If TEXCOORD1 feeds the generic input and textures 0 and 1 generate no
                // coordinates, inputs 5 and 6 both get TEXCOORD1. A texture without a texEnv in
                // the sheet is passed over, as are all of them when the sheet is null.
                if (own != nullptr && own->texEnv != nullptr &&
                    own->texEnv->GetTexGen() == kTexGenNone &&
                    kVertexCompTexCoord0 + i < static_cast<size_t>(kVertexCompCount))
                    m_Channels.Bind(generic,
                                    static_cast<VertexComponent>(kVertexCompTexCoord0 + i));
            }
            m_Channels.Unbind(kVertexCompTexCoord);
        }
        // The position is bound even when the declared bindings leave it out.
        m_Channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    }
    out.MergeWith(m_Channels);
}

void Pass::BuildDefaultChannels(const PropertySheet* props)
{
    m_Channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    if (m_State.m_Lighting)
        m_Channels.Bind(kShaderChannelNormal, kVertexCompNormal);
    if (m_State.m_ColorMaterial != kColorMaterialNone)
        m_Channels.Bind(kShaderChannelColor, kVertexCompColor);
    for (size_t i = 0; i < m_TextureBindings.size(); ++i)
    {
        TextureDimension dimension;
        TexGenMode texGen;
        shaderprops::GetTexEnvInfo(props, m_TextureBindings[i].textureName, dimension, texGen);
        // The texture's place in the list picks its input, so a skipped texture does not move the
        // later ones.
        BindChannelsForTexGen(m_Channels, texGen, static_cast<int>(i));
    }
    const Program* fragment = m_State.GetProgram(kShaderFragment);
    // A fragment program on its own depends on the fixed-function vertex stage for its inputs, so
    // its needs are added to those of the textures.
    if (fragment != nullptr && m_State.GetProgram(kShaderVertex) == nullptr)
        fragment->CollectFragmentChannels(m_Channels, props);
}
} // namespace ShadeForm
