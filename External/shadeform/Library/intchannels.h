#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

// The vertex inputs of the device that a pass can feed; fixed-function passes bind only the
// vertex, colour, normal and texture-coordinate inputs. The generic texture coordinate stands for
// every texture stage.
enum VertexComponent
{
    kVertexCompNone = -1,
    kVertexCompVertex = 1,
    kVertexCompColor = 2,
    kVertexCompNormal = 3,
    kVertexCompTexCoord = 4,
    kVertexCompTexCoord0 = 5,
    kVertexCompTexCoord1,
    kVertexCompTexCoord2,
    kVertexCompTexCoord3,
    kVertexCompTexCoord4,
    kVertexCompTexCoord5,
    kVertexCompTexCoord6,
    kVertexCompTexCoord7,
    kVertexCompCount = 29
};

namespace ShadeForm
{
class ParserBindChannels;

// Whether the channel is the one that naturally feeds the component (VERTEX the vertex, NORMAL
// the normal, COLOR the colour, TEXCOORD and TEXCOORD1 the first two texture coordinates, TANGENT
// the third).
bool IsChannelDirectlyWired(ShaderChannel channel, VertexComponent component);

// The shader language's names of the channels, indexed by ShaderChannel: "VERTEX", "NORMAL",
// "COLOR", "TEXCOORD", "TEXCOORD1", "TANGENT".
extern const char* const kShaderChannelName[kShaderChannelCount];
// The channel whose name equals the name upper-cased; kShaderChannelNone for any other name.
ShaderChannel GetShaderChannelFromName(const char* name);

// Which shader channel of a mesh feeds which vertex input of the device: a mask of the bound
// inputs (bit v for component v), a mask of the channels read, and the channel of each input.
// Directly wired while every bound input has its natural channel.
class ChannelAssigns
{
public:
    ChannelAssigns();

    void Bind(ShaderChannel source, VertexComponent target);
    // The input is no longer fed; the channel stays in the source mask.
    void Unbind(VertexComponent target);
    // Binds, in component order, every input the other has bound.
    void MergeWith(const ChannelAssigns& other);
    // The parsed bindings as they are: each input's channel (or none) and both masks.
    void FromParsedChannels(const ParserBindChannels& parsed);

    uint32_t GetTargetMap() const { return m_TargetMap; }
    uint32_t GetSourceMap() const { return m_SourceMap; }
    ShaderChannel GetSourceForTarget(VertexComponent target) const
    {
        return static_cast<ShaderChannel>(m_Channels[target]);
    }
    bool IsDirectlyWired() const { return m_DirectlyWired; }

private:
    void RecalculateIsDirectlyWired();

    uint32_t m_TargetMap;
    uint32_t m_SourceMap;
    int8_t m_Channels[kVertexCompCount];
    bool m_DirectlyWired;
};

// What texture i of a pass or program reads for its coordinate generation: sphere and cube modes
// the normal, object-linear nothing, any other mode its texture coordinates (nothing for a
// texture past the last input).
void BindChannelsForTexGen(ChannelAssigns& channels, TexGenMode texGen, int textureIndex);
} // namespace ShadeForm
