#pragma once

#include "External/shadeform/Library/intchannels.h"
#include "External/shadeform/Library/pass.h"

#include <string>
#include <vector>

class ShaderErrors;

namespace ShadeForm
{
class ParserSubShader;
class PropertySheet;

// One way of drawing a shader: its passes in order (each held with one reference), its tags, its
// level of detail and the lighting paths its passes serve. The pass count is the number of usable
// passes; unsupported shadow passes stay listed past it. Main thread only.
class SubShader
{
public:
    // The lighting paths a sub-shader serves: bit p for path p.
    enum PathMask
    {
        kPathVertexLit = 1,
        kPathVertexLitLightmap = 2,
        kPathForward = 4,
        kPathDeferred = 8
    };

    SubShader() = default;
    ~SubShader();
    SubShader(const SubShader&) = delete;
    SubShader& operator=(const SubShader&) = delete;

    // Whether the device can run the sub-shader with the shader's default properties. Drops the
    // unsupported passes it may run without; a sub-shader left with only shadow passes is
    // supported and says so (GetOnlyShadowPassesLeft).
    bool IsSubShaderSupported(const PropertySheet* defaults);
    // The light modes of the passes, then the path mask and forward-add flags from them, and the
    // names of the properties the passes read.
    void PostLoad();
    // Rebuilds the merged channel needs of the passes and merges them into `out`.
    void CollectChannels(ChannelAssigns& out, const PropertySheet* props);
    // Puts the pass first (retained) and counts it as usable.
    void InsertDefaultPass(Pass* pass);
    // Appends to `target` (retained) every pass whose name is `name`, exactly, in list order.
    void FindNamedPasses(const std::string& name, SubShader& target) const;
    // A copy sharing the same passes; flags and mask wait for its own PostLoad.
    static SubShader* CreateFromSubShader(const SubShader& source);
    // Null when a pass used from another shader gave nothing.
    static SubShader* CreateFromParsedSubShader(const ParserSubShader& parsed,
                                                std::vector<int>& usedShaders,
                                                ShaderErrors& errors);

    // Appends the pass, taking over the caller's reference, and counts it.
    void AddPass(Pass* pass);
    Pass* GetPass(int index) const { return m_Passes[index]; }
    int GetListedPassCount() const { return static_cast<int>(m_Passes.size()); }
    int GetValidPassCount() const { return m_ValidPassCount; }
    const ShaderTagMap& GetTags() const { return m_Tags; }
    // The tag's value id, -1 when the sub-shader lacks the tag.
    int GetTag(int tagID) const;
    void SetTag(int tagID, int valueID) { m_Tags[tagID] = valueID; }
    int GetLOD() const { return m_LOD; }
    void SetLOD(int lod) { m_LOD = lod; }
    int GetPathMask() const { return m_PathMask; }
    bool SupportsPath(int path) const { return (m_PathMask & (1 << path)) != 0; }
    bool GetHasForwardAddPass() const { return m_HasForwardAddPass; }
    bool GetForwardAddSupportsFullShadows() const { return m_ForwardAddSupportsFullShadows; }
    bool GetOnlyShadowPassesLeft() const { return m_OnlyShadowPassesLeft; }
    const ChannelAssigns& GetChannels() const { return m_Channels; }
    // Each once, in pass order; as of the last PostLoad.
    const std::vector<FastPropertyName>& GetPropertyNames() const { return m_PropertyNames; }

private:
    void RemovePass(size_t index);

    std::vector<Pass*> m_Passes;
    int m_ValidPassCount = 0;
    ShaderTagMap m_Tags;
    ChannelAssigns m_Channels;
    std::vector<FastPropertyName> m_PropertyNames;
    int m_LOD = 0;
    int m_PathMask = 0;
    bool m_HasForwardAddPass = false;
    bool m_ForwardAddSupportsFullShadows = false;
    bool m_OnlyShadowPassesLeft = false;
};
} // namespace ShadeForm
