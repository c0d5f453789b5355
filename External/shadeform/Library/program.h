#pragma once

#include "External/shadeform/Library/intchannels.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Threads/ThreadSharedObject.h"

#include <string>
#include <vector>

class GpuProgram;
class ShaderErrors;

namespace ShadeForm
{
class ParserProgram;
class ParserSubProgram;
class PropertySheet;

// The program slots of a pass's render state.
enum ShaderType
{
    kShaderNone = 0,
    kShaderVertex = 1,
    kShaderFragment = 2,
    kShaderTypeCount = 3
};

// One variant of a GPU program, compiled from one program text: its parameters (one set, or one
// per fog mode), the vertex inputs it reads, and the device's program object, which this device
// never makes.
class SubProgram
{
public:
    static const int kFogModeCount = 4;

    // The device makes the program object from the text and may add errors.
    SubProgram(const std::string& source, ShaderErrors& errors);
    ~SubProgram();
    SubProgram(const SubProgram&) = delete;
    SubProgram& operator=(const SubProgram&) = delete;
    // Null for a text no device kind accepts.
    static SubProgram* CreateFromParsedSubProgram(const ParserSubProgram& parsed,
                                                  ShaderErrors& errors);

    // Four parameter sets, one per fog mode, or one shared by all.
    void SetPerFogModeParamsEnabled(bool enabled);
    GpuProgramParameters& GetParams(FogMode fogMode) { return *m_ParamsForFog[fogMode]; }
    ChannelAssigns& GetChannels() { return m_Channels; }
    GpuProgram* GetGpuProgram() const { return m_GpuProgram; }

    void CollectChannels(ChannelAssigns& channels) const { channels.MergeWith(m_Channels); }
    // The inputs a fragment program without a vertex program needs, from the coordinate
    // generation of each texture it samples: sphere and cube modes the normal, object-linear
    // nothing, anything else texture coordinate i for texture i.
    void CollectFragmentChannels(ChannelAssigns& channels, const PropertySheet* props) const;

private:
    void PointParamsForFog();

    std::vector<GpuProgramParameters> m_Params;
    GpuProgramParameters* m_ParamsForFog[kFogModeCount];
    ChannelAssigns m_Channels;
    GpuProgram* m_GpuProgram;
};

// A GPU program of a pass: the variants the device accepted, each with the keyword set it was
// compiled for. Usable only when some variant was offered and none was refused; on this device
// every variant is refused, so every pass that needs a program drops out.
class Program : public ThreadSharedObject
{
public:
    explicit Program(int capacity);
    ~Program() override;
    // Every parsed variant offered with its keyword set.
    static Program* CreateFromParsedProgram(const ParserProgram& parsed, ShaderErrors& errors);

    // Keeps a variant the device can run, else destroys it and remembers the refusal; null is
    // ignored.
    void AddSubProgram(SubProgram* subProgram, ShaderKeywordSet keywords);
    bool IsSupported() const { return m_HasSubPrograms && !m_HasUnsupportedSubProgram; }
    // Whether a kept variant was compiled for one of the shadow keywords.
    void ComputeSupportsShadows();
    bool GetSupportsShadows() const { return m_SupportsShadows; }
    // Called when a render state keeps the program: the shadow support, and every kept variant's
    // inputs merged into the channels.
    void CollectChannelsAndShadows(ChannelAssigns& channels);
    void CollectFragmentChannels(ChannelAssigns& channels, const PropertySheet* props) const;

    int GetSubProgramCount() const { return static_cast<int>(m_SubPrograms.size()); }

private:
    std::vector<SubProgram*> m_SubPrograms;
    std::vector<ShaderKeywordSet> m_KeywordSets;
    bool m_HasSubPrograms;
    bool m_HasUnsupportedSubProgram;
    bool m_SupportsShadows;
};
} // namespace ShadeForm
