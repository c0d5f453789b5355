#include "External/shadeform/Library/intchannels.h"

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
    default:
        return false;
    }
}

ChannelAssigns::ChannelAssigns()
    : m_TargetMap(0)
    , m_SourceMap(0)
    , m_DirectlyWired(true)
{
    for (int8_t& channel : m_Channels)
        channel = kShaderChannelNone;
}

void ChannelAssigns::Bind(ShaderChannel source, VertexComponent target)
{
    m_Channels[target] = static_cast<int8_t>(source);
    m_TargetMap |= 1u << target;
    m_SourceMap |= 1u << source;
    if (m_DirectlyWired)
        m_DirectlyWired = IsChannelDirectlyWired(source, target);
}
} // namespace ShadeForm
