/*
 * Decides which passes of a sub-shader the device keeps, and derives from them the lighting paths,
 * property names and vertex channels. The pass list and the usable-pass count change together, and
 * each listed pass holds one reference that the destructor gives back. Support is judged on the
 * list as it stands, and PostLoad then describes the passes still in it.
 */
#include "External/shadeform/Library/subshader.h"

#include "External/shadeform/Library/shadertags.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace ShadeForm
{
namespace
{
bool IsShadowPass(const Pass& pass, int lightModeTag, int casterValue, int collectorValue)
{
    const int value = pass.GetTag(lightModeTag);
    return value != -1 && (value == casterValue || value == collectorValue);
}
} // namespace

SubShader::~SubShader()
{
    for (Pass* pass : m_Passes)
        pass->Release();
}

void SubShader::AddPass(Pass* pass)
{
    m_Passes.push_back(pass);
    ++m_ValidPassCount;
}

// Later passes move down one place, so a caller walking by index must not advance after this.
void SubShader::RemovePass(size_t index)
{
    m_Passes[index]->Release();
    m_Passes.erase(m_Passes.begin() + static_cast<std::ptrdiff_t>(index));
    --m_ValidPassCount;
}

int SubShader::GetTag(int tagID) const
{
    const ShaderTagMap::const_iterator found = m_Tags.find(tagID);
    return found != m_Tags.end() ? found->second : -1;
}

bool SubShader::IsSubShaderSupported(const PropertySheet* defaults)
{
    const int lightModeTag = GetShaderTagID("LIGHTMODE");
    const int casterValue = GetShaderTagID("SHADOWCASTER");
    const int collectorValue = GetShaderTagID("SHADOWCOLLECTOR");
    const int rgbmValue = GetShaderTagID("VertexLMRGBM");
    bool removedUnsupported = false;
    size_t index = 0;
    while (index < m_Passes.size())
    {
        Pass& pass = *m_Passes[index];
        if (pass.IsPassSupported(defaults))
            ++index;
        else if (IsShadowPass(pass, lightModeTag, casterValue, collectorValue))
        {
            // The pass stays in the list and only leaves the count, so the index has to move on.
            --m_ValidPassCount;
            ++index;
        }
        else if (gGraphicsCaps.hasFixedFunction)
        {
            // With fixed function, a failed VertexLMRGBM pass is dropped without consequence, and
            // any other failed pass outside the shadow ones rejects the sub-shader.
            if (pass.GetTag(lightModeTag) != rgbmValue)
                return false;
            RemovePass(index);
        }
        else
        {
            RemovePass(index);
            removedUnsupported = true;
        }
    }
    if (!removedUnsupported)
        return true;
    if (m_Passes.empty())
        return false;
    // Once a pass was dropped here, only shadow passes may remain. A failed forward pass beside a
    // shadow caster leaves a supported, shadow-only sub-shader; a further usable colour pass makes
    // the result false.
    for (const Pass* pass : m_Passes)
    {
        if (!IsShadowPass(*pass, lightModeTag, casterValue, collectorValue))
            return false;
    }
    m_OnlyShadowPassesLeft = true;
    return true;
}

void SubShader::PostLoad()
{
    m_PathMask = 0;
    m_ForwardAddSupportsFullShadows = false;
    m_PropertyNames.clear();
    bool hasAlwaysPass = false;
    for (Pass* pass : m_Passes)
    {
        pass->SetupPassOptions();
        pass->CollectPropertyNames(m_PropertyNames);
        switch (pass->GetLightMode())
        {
        case kPassVertex:
            m_PathMask |= kPathVertexLit;
            break;
        case kPassVertexLM:
        case kPassVertexLMRGBM:
            m_PathMask |= kPathVertexLitLightmap;
            break;
        case kPassPrePassBase:
        case kPassPrePassFinal:
            m_PathMask |= kPathDeferred;
            break;
        case kPassForwardBase:
            m_PathMask |= kPathForward;
            break;
        case kPassForwardAdd:
            m_HasForwardAddPass = true;
            // One forward-add pass with full shadow support is enough to set the flag.
            m_ForwardAddSupportsFullShadows =
                m_ForwardAddSupportsFullShadows || pass->GetState().GetSupportsFullForwardShadows();
            break;
        case kPassAlways:
            hasAlwaysPass = true;
            break;
        default:
            break;
        }
    }
    // Always passes count only when no other pass named a path: alone they give 1 | 4 = 5, but
    // beside a forward base pass the mask stays 4.
    if (m_PathMask == 0 && hasAlwaysPass)
        m_PathMask = kPathVertexLit | kPathForward;
}

void SubShader::CollectChannels(ChannelAssigns& out, const PropertySheet* props)
{
    // Starting from empty keeps needs of earlier calls from piling up in the stored channels.
    m_Channels = ChannelAssigns();
    for (Pass* pass : m_Passes)
        pass->CollectPassChannels(m_Channels, props);
    out.MergeWith(m_Channels);
}

void SubShader::InsertDefaultPass(Pass* pass)
{
    pass->Retain();
    m_Passes.insert(m_Passes.begin(), pass);
    ++m_ValidPassCount;
}

void SubShader::FindNamedPasses(const std::string& name, SubShader& target) const
{
    for (Pass* pass : m_Passes)
    {
        if (pass->GetName() != name)
            continue;
        // AddPass takes over a reference, so one is added for the target first. The target must be
        // another sub-shader, since appending to the list being walked would invalidate the loop.
        pass->Retain();
        target.AddPass(pass);
    }
}

SubShader* SubShader::CreateFromSubShader(const SubShader& source)
{
    SubShader* copy = new SubShader();
    copy->m_Passes = source.m_Passes;
    for (Pass* pass : copy->m_Passes)
        pass->Retain();
    // Counts every listed pass, even those the source found unusable, because the copy's own
    // support check subtracts them again. The caller owns the returned object.
    copy->m_ValidPassCount = static_cast<int>(source.m_Passes.size());
    copy->m_Tags = source.m_Tags;
    copy->m_Channels = source.m_Channels;
    copy->m_LOD = source.m_LOD;
    return copy;
}
} // namespace ShadeForm
