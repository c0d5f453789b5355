/*
 * Records which mesh channel feeds each vertex input, from single bindings, parsed bindings or a
 * texture's coordinate generation. Bind and Unbind change one input and update the masks and the
 * directly wired flag with it, while FromParsedChannels replaces the whole state. MergeWith is
 * built on Bind, so it adds to what is there and overwrites inputs that both sides bind.
 */
#include "External/shadeform/Library/intchannels.h"

#include "External/shadeform/Library/SFParserData.h"
#include "Runtime/Utilities/Word.h"

namespace ShadeForm
{
bool IsChannelDirectlyWired(ShaderChannel channel, VertexComponent component)
{
    switch (channel)
    {
    case kShaderChannelVertex:
        return component == kVertexCompVertex;
    case kShaderChannelNormal:
        return component == kVertexCompNormal;
    case kShaderChannelColor:
        return component == kVertexCompColor;
    case kShaderChannelTexCoord0:
        return component == kVertexCompTexCoord0;
    case kShaderChannelTexCoord1:
        return component == kVertexCompTexCoord1;
    case kShaderChannelTangent:
        return component == kVertexCompTexCoord2;
    // The generic kVertexCompTexCoord has no natural channel, so binding it clears the directly
    // wired flag.
    default:
        return false;
    }
}

const char* const kShaderChannelName[kShaderChannelCount] = {"VERTEX",   "NORMAL",    "COLOR",
                                                             "TEXCOORD", "TEXCOORD1", "TANGENT"};

ShaderChannel GetShaderChannelFromName(const char* name)
{
    if (name == nullptr)
        return kShaderChannelNone;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        if (StrICmp(name, kShaderChannelName[channel]) == 0)
            return static_cast<ShaderChannel>(channel);
    }
    return kShaderChannelNone;
}

ChannelAssigns::ChannelAssigns()
    : m_TargetMap(0)
    , m_SourceMap(0)
    , m_DirectlyWired(true)
{
    for (int8_t& channel : m_Channels)
        channel = kShaderChannelNone;
}

// The target is both an array index and a shift count, so kVertexCompNone (-1) must not be passed.
// Binding an input again replaces its channel but leaves the old channel's bit in the source mask.
void ChannelAssigns::Bind(ShaderChannel source, VertexComponent target)
{
    m_Channels[target] = static_cast<int8_t>(source);
    m_TargetMap |= 1u << target;
    m_SourceMap |= 1u << source;
    if (m_DirectlyWired)
        m_DirectlyWired = IsChannelDirectlyWired(source, target);
}

void ChannelAssigns::Unbind(VertexComponent target)
{
    m_TargetMap &= ~(1u << target);
    m_Channels[target] = kShaderChannelNone;
    // The input just removed may have been the only unnatural one, so the flag has to be worked
    // out afresh from those left.
    RecalculateIsDirectlyWired();
}

void ChannelAssigns::MergeWith(const ChannelAssigns& other)
{
    for (int component = 0; component < kVertexCompCount; ++component)
    {
        // The other's source mask is not copied: a channel that stayed in it after an Unbind does
        // not carry over.
        if (other.m_TargetMap & (1u << component))
            Bind(static_cast<ShaderChannel>(other.m_Channels[component]),
                 static_cast<VertexComponent>(component));
    }
}

void ChannelAssigns::FromParsedChannels(const ParserBindChannels& parsed)
{
    for (int component = 0; component < kVertexCompCount; ++component)
        m_Channels[component] =
            static_cast<int8_t>(parsed.GetSource(static_cast<VertexComponent>(component)));
    m_TargetMap = parsed.GetTargetMask();
    m_SourceMap = parsed.GetSourceMask();
    // Comes last because it reads the target mask and the channels set above.
    RecalculateIsDirectlyWired();
}

void ChannelAssigns::RecalculateIsDirectlyWired()
{
    m_DirectlyWired = true;
    for (int component = 0; component < kVertexCompCount; ++component)
    {
        if ((m_TargetMap & (1u << component)) &&
            !IsChannelDirectlyWired(static_cast<ShaderChannel>(m_Channels[component]),
                                    static_cast<VertexComponent>(component)))
        {
            m_DirectlyWired = false;
            return;
        }
    }
}

void BindChannelsForTexGen(ChannelAssigns& channels, TexGenMode texGen, int textureIndex)
{
    switch (texGen)
    {
    case kTexGenSphereMap:
    case kTexGenCubeReflect:
    case kTexGenCubeNormal:
        channels.Bind(kShaderChannelNormal, kVertexCompNormal);
        break;
    case kTexGenObject:
        break;
    default:
        // Every texture reads the first texture coordinate channel, but into its own input:
        // texture 2 binds input 5 + 2 = 7. The upper bound keeps the index inside m_Channels.
        if (textureIndex >= 0 && kVertexCompTexCoord0 + textureIndex < kVertexCompCount)
            channels.Bind(kShaderChannelTexCoord0,
                          static_cast<VertexComponent>(kVertexCompTexCoord0 + textureIndex));
        break;
    }
}
} // namespace ShadeForm
