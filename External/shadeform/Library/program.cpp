/*
 * Keeps the compiled variants of a GPU program and gathers what a pass must know about them. Each
 * variant's program object comes from the device; Program then keeps the variant or destroys it as
 * it is added. Channel and shadow queries look at kept variants only, so they belong after the
 * last AddSubProgram.
 */
#include "External/shadeform/Library/program.h"

#include "External/shadeform/Library/shaderprops.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"

namespace ShadeForm
{
SubProgram::SubProgram(const std::string& source, ShaderErrors& errors)
    : m_Params(1)
    , m_GpuProgram(nullptr)
{
    // Done before the device call, which receives this object and must find GetParams usable.
    PointParamsForFog();
    m_GpuProgram = GetGfxDevice().CreateGpuProgram(this, source, errors);
}

SubProgram::~SubProgram()
{
    delete m_GpuProgram;
}

void SubProgram::SetPerFogModeParamsEnabled(bool enabled)
{
    // Resizing can move the parameter sets in memory, so the fog pointers have to be rebuilt
    // straight after.
    m_Params.resize(enabled ? kFogModeCount : 1);
    PointParamsForFog();
}

void SubProgram::PointParamsForFog()
{
    // With one set all four fog modes point at set 0; with four, fog mode 2 points at set 2.
    for (int fog = 0; fog < kFogModeCount; ++fog)
        m_ParamsForFog[fog] = &m_Params[m_Params.size() == 1 ? 0 : fog];
}

void SubProgram::CollectFragmentChannels(ChannelAssigns& channels, const PropertySheet* props) const
{
    const std::vector<GpuProgramParameters::TextureParameter>& textures =
        m_Params[0].GetTextureParams();
    for (size_t i = 0; i < textures.size(); ++i)
    {
        TextureDimension dimension;
        TexGenMode texGen;
        shaderprops::GetTexEnvInfo(props, textures[i].name, dimension, texGen);
        BindChannelsForTexGen(channels, texGen, static_cast<int>(i));
    }
}

Program::Program(int capacity)
    : m_HasSubPrograms(false)
    , m_HasUnsupportedSubProgram(false)
    , m_SupportsShadows(false)
{
    m_SubPrograms.reserve(capacity);
    m_KeywordSets.reserve(capacity);
}

Program::~Program()
{
    for (SubProgram* subProgram : m_SubPrograms)
        GetGfxDevice().DestroySubProgram(subProgram);
}

void Program::AddSubProgram(SubProgram* subProgram, ShaderKeywordSet keywords)
{
    if (subProgram == nullptr)
        return;
    m_HasSubPrograms = true;
    const GpuProgram* gpuProgram = subProgram->GetGpuProgram();
    if (gpuProgram == nullptr || !gpuProgram->IsSupported())
    {
        // The flag is never cleared: one refusal makes IsSupported false even if other variants
        // were kept.
        m_HasUnsupportedSubProgram = true;
        GetGfxDevice().DestroySubProgram(subProgram);
        return;
    }
    // Both vectors grow together, so index i names a variant and its keyword set.
    m_SubPrograms.push_back(subProgram);
    m_KeywordSets.push_back(keywords);
}

void Program::ComputeSupportsShadows()
{
    static const int kShadowKeywords[] = {keywords::Create("SHADOWS_DEPTH"),
                                          keywords::Create("SHADOWS_SCREEN"),
                                          keywords::Create("SHADOWS_CUBE")};
    m_SupportsShadows = false;
    for (const ShaderKeywordSet& set : m_KeywordSets)
    {
        for (int keyword : kShadowKeywords)
            m_SupportsShadows = m_SupportsShadows || set.IsEnabled(keyword);
    }
}

void Program::CollectChannelsAndShadows(ChannelAssigns& channels)
{
    // Recomputed from the keyword sets held now; variants added later aren't counted until the
    // next call.
    ComputeSupportsShadows();
    for (const SubProgram* subProgram : m_SubPrograms)
        subProgram->CollectChannels(channels);
}

void Program::CollectFragmentChannels(ChannelAssigns& channels, const PropertySheet* props) const
{
    for (const SubProgram* subProgram : m_SubPrograms)
        subProgram->CollectFragmentChannels(channels, props);
}
} // namespace ShadeForm
